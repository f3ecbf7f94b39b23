#pragma once
// Collision shapes: a set of axis-aligned rectangles and balls in an object's
// own pixel space (relative to its position, y down), tested against another
// set when the two objects stand at given positions.
//
// The tests truncate distances to whole pixels, and a ball meets a rectangle
// only near one of its edges: a small ball deep inside a large rectangle, or
// a large ball over a small rectangle, does not hit. Ball against ball is a
// square test, not a circle. The game's collision tuning relies on exactly
// this behaviour.
#include <cstdint>
#include <vector>

// Left, top, right, bottom; callers give x1 below x2 and y1 below y2.
struct cdRect {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

struct cdBall {
    float x = 0.0f; // centre
    float y = 0.0f;
    int32_t radius = 0;
};

class CcdShape {
public:
    CcdShape() = default;

    void addRect(float x1, float y1, float x2, float y2);
    void addBall(float x, float y, int32_t radius);

    // Whether any member of this set, moved by (dx, dy), hits r / b where it lies.
    bool hitRect(const cdRect& r, float dx, float dy) const;
    bool hitBall(const cdBall& b, float dx, float dy) const;
    // Whether this set, moved by (x, y), hits other, moved by (otherX, otherY).
    // This set's balls are tried first, then its rectangles; the first hit ends
    // the test.
    bool hit(const CcdShape& other, float otherX, float otherY, float x, float y) const;

    std::vector<cdRect> rects;
    std::vector<cdBall> balls;
};
