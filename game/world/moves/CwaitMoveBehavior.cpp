// The wait move: frames counted per node; the owner's position is never
// touched.
#include "game/world/moves/CwaitMoveBehavior.h"

#include "engine/ini.h"
#include "game/world/moves/moveFile.h"
#include "game/world/objects/CgameObject.h"

CwaitMoveBehavior::CwaitMoveBehavior(const char* file, int32_t id)
    : ImoveBehavior(id, moveTypeWait), fileName_(file ? file : "") {
    if (fileName_.empty())
        return;
    const char* f = fileName_.c_str();
    nodeCount_ = moveFileNodeCount(f);
    for (int32_t i = 0; i < nodeCount_; ++i) {
        const moveNodeSection s(i);
        waitMoveNode& n = nodes_[i];
        n.state = iniReadInt(f, s.name, "state", -1);
        n.tick = iniReadInt(f, s.name, "tick", -1);
        n.next = moveFileNext(f, s, nodeCount_);
    }
}

void CwaitMoveBehavior::copyFrom(const ImoveBehavior* prototype) {
    const auto* p = dynamic_cast<const CwaitMoveBehavior*>(prototype);
    if (!p || p == this)
        return;
    fileName_ = p->fileName_;
    for (int32_t i = 0; i < moveMaxNodes; ++i)
        nodes_[i] = p->nodes_[i];
    nodeCount_ = p->nodeCount_;
    current_ = 0;
    phase_ = phase::idle;
}

void CwaitMoveBehavior::start(int32_t node) {
    if (!owner_)
        return;
    if (node < 0 || node >= nodeCount_) {
        current_ = -1;
        phase_ = phase::ending;
        return;
    }
    current_ = node;
    owner_->state = nodes_[node].state;
    ticks_ = 0;
    phase_ = phase::running;
}

void CwaitMoveBehavior::update() {
    if (phase_ == phase::ending) {
        phase_ = phase::done;
        return;
    }
    if (phase_ != phase::running || !owner_)
        return;
    const waitMoveNode& n = nodes_[current_];
    ticks_ += 1;
    if (ticks_ < n.tick)
        return;
    phase_ = phase::done;
    current_ = n.next;
    if (current_ != -1)
        start(current_);
}
