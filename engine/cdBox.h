#pragma once
// The reach of a collision shape: a box in the shape's own coordinates
// around all its parts, widened so that two shapes whose boxes do not
// overlap, each placed at its object's position, cannot meet by
// CcdShape::hit. It is the cheap first test of a pair, before the exact one;
// the shape's owner keeps it beside the shape (a shape holds only its parts).
//
// The exact tests truncate distances to whole pixels, so a hit reaches
// |d| < R + 1 between balls and |2 d| < wA + wB + 1 between rectangles (and
// as far around a ball near a rectangle's edge): every box is widened by a
// pixel on each side, twice what those need, which also covers the rounding
// of the float sums both tests make, as long as the parts and the positions
// stay within maxExtent. A shape beyond it, or not finite, reaches
// everywhere, and so does any box placed at a position beyond it: the exact
// test decides those. An empty shape's box is empty and meets nothing.
#include <limits>

class CcdShape;

struct cdBox {
    // The largest coordinate, radius or position the box test decides on.
    static constexpr float maxExtent = 65536.0f;
    static constexpr float inf = std::numeric_limits<float>::infinity();

    // Left, top, right, bottom; the default is empty.
    float x1 = inf, y1 = inf, x2 = -inf, y2 = -inf;

    static cdBox of(const CcdShape& shape);
    static cdBox everywhere() { return cdBox{-inf, -inf, inf, inf}; }

    bool empty() const { return !(x1 <= x2 && y1 <= y2); }
    // This box placed at (x, y).
    cdBox at(float x, float y) const {
        if (!(x > -maxExtent && x < maxExtent && y > -maxExtent && y < maxExtent))
            return everywhere();
        return cdBox{x1 + x, y1 + y, x2 + x, y2 + y};
    }
    // Whether two placed boxes overlap (edges touching count).
    bool overlaps(const cdBox& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
    // False only when this shape at (x, y) and the other's at (otherX,
    // otherY) cannot meet; true when they may (the exact test decides).
    bool mayMeet(float x, float y, const cdBox& other, float otherX, float otherY) const {
        return !empty() && !other.empty() && mayMeetPlaced(x, y, other.at(otherX, otherY));
    }
    // The same against a box placed already (a pass places the ship's once
    // for all its bullets). Cheap: an empty box here is not told apart (it
    // is left to the exact test only where a position is beyond maxExtent).
    bool mayMeetPlaced(float x, float y, const cdBox& placed) const {
        if (x1 + x <= placed.x2 && placed.x1 <= x2 + x && y1 + y <= placed.y2 && placed.y1 <= y2 + y)
            return true;
        return !(x > -maxExtent && x < maxExtent && y > -maxExtent && y < maxExtent);
    }
};
