#pragma once
// A wait move (type 3): each node holds the owner where it is for a number
// of frames, showing the node's state, then starts the next node. Node keys
// of the move file: "state", "tick" (frames; 1 or less lasts one frame) and
// "next_node" (-1 ends the move). A wait move ends by staying done; it never
// calls the owner's stopMove.
#include "game/world/moves/CnodeMove.h"

struct waitMoveNode {
    int32_t state = -1;
    int32_t tick = -1;
    int32_t next = -1;
};

class CwaitMoveBehavior : public CnodeMove<waitMoveNode, CwaitMoveBehavior> {
public:
    CwaitMoveBehavior(const char* file, int32_t id) : CnodeMove(file, id, moveTypeWait) {}

    void start(int32_t node) override;
    void update() override;
    bool isDone() const { return phase_ == phase::done; }

    static void readNode(CiniReader& ini, const char* section, waitMoveNode& n);

private:
    int32_t ticks_ = 0;
};
