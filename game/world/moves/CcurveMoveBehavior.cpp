// The curve move: an angle stepped in f32 and turned back into a position
// through the slope of the radius, on the side of the centre the owner is on.
#include "game/world/moves/CcurveMoveBehavior.h"

#include "engine/ini.h"
#include "game/world/objects/CgameObject.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// Closer than this to a quarter turn the slope is too steep to follow: the
// last one stands.
constexpr float kSteep = 0.00005f;
} // namespace

void CcurveMoveBehavior::readNode(CiniReader& ini, const char* section, curveMoveNode& n) {
    n.state = ini.readInt(section, "state", -1);
    n.centerX = ini.readFloat(section, "centerX", -1.0f);
    n.centerY = ini.readFloat(section, "centerY", -1.0f);
    n.speed = ini.readFloat(section, "speed", -1.0f);
    n.accSpeed = ini.readFloat(section, "accSpeed", -1.0f);
    n.tick = ini.readInt(section, "tick", -1);
}

void CcurveMoveBehavior::start(int32_t node) {
    if (!enter(node))
        return;
    curveMoveNode& n = nodes_[node];
    const double x = owner_->x, y = owner_->y;
    // Straight above or below the centre the slope has no value: the centre
    // moves a little to the right, for good in this instance.
    if (n.centerX - x == 0.0)
        n.centerX += 0.1f;
    const double dx = x - n.centerX, dy = y - n.centerY;
    slope_ = static_cast<float>(dy / dx);
    angle_ = std::atan(slope_);
    radius_ = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    leftSide_ = n.centerX > x;
    if ((n.speed > 0.0f && n.accSpeed < 0.0f) || (n.speed < 0.0f && n.accSpeed > 0.0f))
        n.accSpeed = -n.accSpeed;
    owner_->state = n.state;
    angularSpeed_ = n.speed;
    ticks_ = 0;
    phase_ = phase::running;
}

void CcurveMoveBehavior::update() {
    if (phase_ == phase::ending) {
        phase_ = phase::done;
        return;
    }
    if (phase_ != phase::running || !owner_)
        return;
    const curveMoveNode& n = nodes_[current_];
    const double y = owner_->y;
    angle_ += angularSpeed_;
    angularSpeed_ += n.accSpeed;
    if (angle_ <= -kPi)
        angle_ += kPi;
    else if (angle_ >= kPi)
        angle_ -= kPi;
    if (std::fabs(angle_ - kHalfPi) >= kSteep)
        slope_ = std::tan(angle_);
    // Past the bottom or the top of the circle the slope changes sign: the
    // owner crosses to the other half.
    const bool turned = (n.speed > 0.0f && angle_ >= kHalfPi) || (n.speed < 0.0f && angle_ <= -kHalfPi);
    if (turned && n.centerY < y)
        leftSide_ = n.speed > 0.0f;
    else if (turned && n.centerY > y)
        leftSide_ = n.speed < 0.0f;
    const float d = radius_ / std::sqrt(slope_ * slope_ + 1.0f);
    owner_->x = leftSide_ ? n.centerX - d : n.centerX + d;
    owner_->y = n.centerY + (owner_->x - n.centerX) * slope_;
    ticks_ += 1;
    if (ticks_ < n.tick)
        return;
    phase_ = phase::done;
    current_ = n.next;
    if (current_ != -1)
        start(current_);
}
