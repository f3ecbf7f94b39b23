#include "engine/cdBox.h"

#include "engine/CcdShape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kWiden = 1.0f;

bool bounded(float v) { return std::fabs(v) <= cdBox::maxExtent; } // false for a NaN

} // namespace

cdBox cdBox::of(const CcdShape& shape) {
    cdBox box; // empty
    auto take = [&box](float left, float top, float right, float bottom) {
        box.x1 = std::min(box.x1, left - kWiden);
        box.y1 = std::min(box.y1, top - kWiden);
        box.x2 = std::max(box.x2, right + kWiden);
        box.y2 = std::max(box.y2, bottom + kWiden);
    };
    for (const cdRect& r : shape.rects) {
        if (!bounded(r.x1) || !bounded(r.y1) || !bounded(r.x2) || !bounded(r.y2))
            return everywhere();
        // A rectangle given right to left or bottom to top reaches no
        // farther than its corners.
        take(std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2));
    }
    for (const cdBall& b : shape.balls) {
        // A negative radius meets nothing; its size bounds it all the same.
        const float rad = std::fabs(static_cast<float>(b.radius));
        if (!bounded(b.x) || !bounded(b.y) || !bounded(rad))
            return everywhere();
        take(b.x - rad, b.y - rad, b.x + rad, b.y + rad);
    }
    return box;
}
