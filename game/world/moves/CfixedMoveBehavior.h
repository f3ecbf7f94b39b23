#pragma once
// A fixed move (type 1): each node is a straight, accelerated move along the
// two axes at once to a destination; an axis that reaches its destination
// stops there, and when both have, the next node starts in the same update.
// At the end of the chain the owner's stopMove is called once.
//
// Node keys of the move file: "state", "destX", "destY", "speedX", "speedY",
// "accX", "accY" (only the size of a speed counts: its sign is set toward the
// destination; an acceleration is along the direction of travel, so a
// negative one brakes) and "next_node" (-1 ends the move).
#include "game/world/moves/CnodeMove.h"

struct fixedMoveNode {
    int32_t state = -1;
    float destX = -1.0f, destY = -1.0f;
    float speedX = -1.0f, speedY = -1.0f;
    float accX = -1.0f, accY = -1.0f;
    int32_t next = -1;
};

// A start flips the signs of its node's speeds.
class CfixedMoveBehavior : public CnodeMove<fixedMoveNode, CfixedMoveBehavior> {
public:
    CfixedMoveBehavior(const char* file, int32_t id) : CnodeMove(file, id, moveTypeFixed) {}

    void start(int32_t node) override;
    void update() override;
    // The chain has ended and stopMove has been called.
    bool hasEnded() const { return phase_ == phase::done; }

    static void readNode(CiniReader& ini, const char* section, fixedMoveNode& n);

private:
    bool movingRight_ = false, movingDown_ = false;
    bool xArrived_ = false, yArrived_ = false;
    float vx_ = 0.0f, vy_ = 0.0f, ax_ = 0.0f, ay_ = 0.0f;
};
