// The fixed move: per-axis acceleration toward a destination, in f32 steps
// added to the owner's f64 position.
#include "game/world/moves/CfixedMoveBehavior.h"

#include "engine/ini.h"
#include "game/world/objects/CgameObject.h"

// An absent key reads as -1. The link to the next node is not read here: the base constructor sets
// it after this call.
void CfixedMoveBehavior::readNode(CiniReader& ini, const char* section, fixedMoveNode& n) {
    n.state = ini.readInt(section, "state", -1);
    n.destX = ini.readFloat(section, "destX", -1.0f);
    n.destY = ini.readFloat(section, "destY", -1.0f);
    n.speedX = ini.readFloat(section, "speedX", -1.0f);
    n.speedY = ini.readFloat(section, "speedY", -1.0f);
    n.accX = ini.readFloat(section, "accX", -1.0f);
    n.accY = ini.readFloat(section, "accY", -1.0f);
}

void CfixedMoveBehavior::start(int32_t node) {
    if (!enter(node))
        return;
    movingRight_ = movingDown_ = xArrived_ = yArrived_ = false;
    fixedMoveNode& n = nodes_[node];
    // The side is chosen from where the owner is now. From x = 100 to destX = 40 with speedX 3 and
    // accX 0.5, vx_ becomes -3 and ax_ -0.5. A destination equal to the position takes the else
    // branch.
    if (n.destX > owner_->x) {
        movingRight_ = true;
        if (n.speedX < 0.0f)
            n.speedX = -n.speedX;
        ax_ = n.accX;
    } else {
        ax_ = -n.accX;
        if (n.speedX > 0.0f)
            n.speedX = -n.speedX;
    }
    if (n.destY > owner_->y) {
        movingDown_ = true;
        if (n.speedY < 0.0f)
            n.speedY = -n.speedY;
        ay_ = n.accY;
    } else {
        ay_ = -n.accY;
        if (n.speedY > 0.0f)
            n.speedY = -n.speedY;
    }
    owner_->state = n.state;
    vx_ = n.speedX;
    vy_ = n.speedY;
    phase_ = phase::running;
}

void CfixedMoveBehavior::update() {
    // Reached when enter was given a node the move does not have: the owner is still told to stop,
    // one update later.
    if (phase_ == phase::ending) {
        phase_ = phase::done;
        if (owner_)
            owner_->stopMove();
        return;
    }
    if (phase_ != phase::running || !owner_)
        return;
    const fixedMoveNode& n = nodes_[current_];
    if (!xArrived_) {
        owner_->x += vx_;
        vx_ += ax_;
    }
    if (!yArrived_) {
        owner_->y += vy_;
        vy_ += ay_;
    }
    // A step past the destination is pulled back onto it: 98 + 5 = 103 becomes 100 for destX 100.
    // An axis that has arrived passes this test again without harm.
    if ((movingRight_ && n.destX <= owner_->x) || (!movingRight_ && n.destX >= owner_->x)) {
        owner_->x = n.destX;
        xArrived_ = true;
    }
    if ((movingDown_ && n.destY <= owner_->y) || (!movingDown_ && n.destY >= owner_->y)) {
        owner_->y = n.destY;
        yArrived_ = true;
    }
    if (!xArrived_ || !yArrived_)
        return;
    current_ = n.next;
    if (current_ == -1) {
        // Ended before the owner hears of it: its stopMove may drop this move.
        phase_ = phase::done;
        owner_->stopMove();
        return;
    }
    // Only sets the next node up; its first step comes with the next update.
    start(current_);
}
