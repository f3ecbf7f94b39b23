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
#include "game/world/moves/ImoveBehavior.h"

#include <string>

struct fixedMoveNode {
    int32_t state = -1;
    float destX = -1.0f, destY = -1.0f;
    float speedX = -1.0f, speedY = -1.0f;
    float accX = -1.0f, accY = -1.0f;
    int32_t next = -1;
};

class CfixedMoveBehavior : public ImoveBehavior {
public:
    // Loads the file unless its name is empty (an instance, which then copies
    // its definition).
    CfixedMoveBehavior(const char* file, int32_t id);

    void start(int32_t node) override;
    void update() override;
    void copyFrom(const ImoveBehavior* prototype) override;

    const std::string& getFileName() const { return fileName_; }
    int32_t getNodeCount() const { return nodeCount_; }
    // Entries 0 to moveMaxNodes - 1; a start flips the signs of its speeds.
    const fixedMoveNode& getNode(int32_t n) const { return nodes_[n]; }
    int32_t getCurrentNode() const { return current_; }
    // The chain has ended and stopMove has been called.
    bool hasEnded() const { return phase_ == phase::ended; }

private:
    enum class phase : uint8_t { idle, running, ending, ended };

    std::string fileName_;
    fixedMoveNode nodes_[moveMaxNodes];
    int32_t nodeCount_ = 0;
    int32_t current_ = 0;
    phase phase_ = phase::idle;
    bool movingRight_ = false, movingDown_ = false;
    bool xArrived_ = false, yArrived_ = false;
    float vx_ = 0.0f, vy_ = 0.0f, ax_ = 0.0f, ay_ = 0.0f;
};
