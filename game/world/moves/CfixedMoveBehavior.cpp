// The fixed move: per-axis acceleration toward a destination, in f32 steps
// added to the owner's f64 position.
#include "game/world/moves/CfixedMoveBehavior.h"

#include "engine/ini.h"
#include "game/world/moves/moveFile.h"
#include "game/world/objects/CgameObject.h"

CfixedMoveBehavior::CfixedMoveBehavior(const char* file, int32_t id)
    : ImoveBehavior(id, moveTypeFixed), fileName_(file ? file : "") {
    if (fileName_.empty())
        return;
    const char* f = fileName_.c_str();
    nodeCount_ = moveFileNodeCount(f);
    for (int32_t i = 0; i < nodeCount_; ++i) {
        const moveNodeSection s(i);
        fixedMoveNode& n = nodes_[i];
        n.state = iniReadInt(f, s.name, "state", -1);
        n.destX = iniReadFloat(f, s.name, "destX", -1.0f);
        n.destY = iniReadFloat(f, s.name, "destY", -1.0f);
        n.speedX = iniReadFloat(f, s.name, "speedX", -1.0f);
        n.speedY = iniReadFloat(f, s.name, "speedY", -1.0f);
        n.accX = iniReadFloat(f, s.name, "accX", -1.0f);
        n.accY = iniReadFloat(f, s.name, "accY", -1.0f);
        n.next = moveFileNext(f, s, nodeCount_);
    }
}

void CfixedMoveBehavior::copyFrom(const ImoveBehavior* prototype) {
    const auto* p = dynamic_cast<const CfixedMoveBehavior*>(prototype);
    if (!p || p == this)
        return;
    fileName_ = p->fileName_;
    for (int32_t i = 0; i < moveMaxNodes; ++i)
        nodes_[i] = p->nodes_[i];
    nodeCount_ = p->nodeCount_;
    current_ = 0;
    phase_ = phase::idle;
}

void CfixedMoveBehavior::start(int32_t node) {
    if (!owner_)
        return;
    if (node < 0 || node >= nodeCount_) {
        // Nothing to read: the move ends in its next update.
        current_ = -1;
        phase_ = phase::ending;
        return;
    }
    movingRight_ = movingDown_ = xArrived_ = yArrived_ = false;
    current_ = node;
    fixedMoveNode& n = nodes_[node];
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
    if (phase_ == phase::ending) {
        phase_ = phase::ended;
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
        phase_ = phase::ended;
        owner_->stopMove();
        return;
    }
    start(current_);
}
