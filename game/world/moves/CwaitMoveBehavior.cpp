// The wait move: frames counted per node; the owner's position is never
// touched.
#include "game/world/moves/CwaitMoveBehavior.h"

#include "engine/ini.h"
#include "game/world/objects/CgameObject.h"

// Holds the owner in one state per node by counting updates. The start method zeroes the counter
// and sets the phase to running; update counts up to the node's tick, then calls start for the
// following node until the link is -1.
void CwaitMoveBehavior::readNode(CiniReader& ini, const char* section, waitMoveNode& n) {
    n.state = ini.readInt(section, "state", -1);
    n.tick = ini.readInt(section, "tick", -1);
}

void CwaitMoveBehavior::start(int32_t node) {
    if (!enter(node))
        return;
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
    // Done comes first, so a next of -1 leaves the move ended, while start sets running again for
    // a real node. With tick 3, two updates return above and the third gets here.
    phase_ = phase::done;
    current_ = n.next;
    if (current_ != -1)
        start(current_);
}
