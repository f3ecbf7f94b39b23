#include "engine/CcdShape.h"

#include <cmath>

namespace {

// The distance measure of every test: |v| truncated toward zero to a whole
// number. Kept in floating point so that any value (also one far outside the
// integer range) is well defined; for the values that occur it equals the
// integer it stands for.
float wholeDistance(float v) { return std::fabs(std::trunc(v)); }

cdRect moved(const cdRect& r, float dx, float dy) { return cdRect{r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy}; }

cdBall moved(const cdBall& b, float dx, float dy) { return cdBall{b.x + dx, b.y + dy, b.radius}; }

// Twice the distance of the centres, truncated, against the sum of the sizes;
// strict, so rectangles that only touch do not hit.
bool rectRect(const cdRect& a, const cdRect& b) {
    return wholeDistance((a.x1 + a.x2) - b.x1 - b.x2) < (a.x2 - a.x1) + (b.x2 - b.x1) &&
           wholeDistance((a.y1 + a.y2) - b.y1 - b.y2) < (a.y2 - a.y1) + (b.y2 - b.y1);
}

// The centre near exactly one edge of a pair, and within the rectangle's
// extent along that edge widened by the radius.
bool ballRect(const cdBall& b, const cdRect& r) {
    const float rad = static_cast<float>(b.radius);
    const bool nearTop = wholeDistance(b.y - r.y1) <= rad;
    const bool nearBottom = wholeDistance(b.y - r.y2) <= rad;
    const bool nearLeft = wholeDistance(b.x - r.x1) <= rad;
    const bool nearRight = wholeDistance(b.x - r.x2) <= rad;
    const bool withinX = r.x1 - rad <= b.x && b.x <= r.x2 + rad;
    const bool withinY = r.y1 - rad <= b.y && b.y <= r.y2 + rad;
    if (nearBottom && !nearTop && withinX)
        return true;
    if (nearTop && !nearBottom && withinX)
        return true;
    if (nearRight && !nearLeft && withinY)
        return true;
    return nearLeft && !nearRight && withinY;
}

// A square test on the centres, inclusive.
bool ballBall(const cdBall& a, const cdBall& b) {
    const float reach = static_cast<float>(a.radius) + static_cast<float>(b.radius);
    return wholeDistance(b.x - a.x) <= reach && wholeDistance(b.y - a.y) <= reach;
}

} // namespace

void CcdShape::addRect(float x1, float y1, float x2, float y2) { rects.push_back(cdRect{x1, y1, x2, y2}); }

void CcdShape::addBall(float x, float y, int32_t radius) { balls.push_back(cdBall{x, y, radius}); }

bool CcdShape::hitRect(const cdRect& r, float dx, float dy) const {
    for (const cdRect& own : rects)
        if (rectRect(moved(own, dx, dy), r))
            return true;
    for (const cdBall& own : balls)
        if (ballRect(moved(own, dx, dy), r))
            return true;
    return false;
}

bool CcdShape::hitBall(const cdBall& b, float dx, float dy) const {
    for (const cdRect& own : rects)
        if (ballRect(b, moved(own, dx, dy)))
            return true;
    for (const cdBall& own : balls)
        if (ballBall(moved(own, dx, dy), b))
            return true;
    return false;
}

bool CcdShape::hit(const CcdShape& other, float otherX, float otherY, float x, float y) const {
    for (const cdBall& own : balls)
        if (other.hitBall(moved(own, x, y), otherX, otherY))
            return true;
    for (const cdRect& own : rects)
        if (other.hitRect(moved(own, x, y), otherX, otherY))
            return true;
    return false;
}
