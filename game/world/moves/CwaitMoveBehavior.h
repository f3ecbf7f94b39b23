#pragma once
// A wait move (type 3): each node holds the owner where it is for a number
// of frames, showing the node's state, then starts the next node. Node keys
// of the move file: "state", "tick" (frames; 1 or less lasts one frame) and
// "next_node" (-1 ends the move). A wait move ends by staying done; it never
// calls the owner's stopMove.
#include "game/world/moves/ImoveBehavior.h"

#include <string>

struct waitMoveNode {
    int32_t state = -1;
    int32_t tick = -1;
    int32_t next = -1;
};

class CwaitMoveBehavior : public ImoveBehavior {
public:
    CwaitMoveBehavior(const char* file, int32_t id);

    void start(int32_t node) override;
    void update() override;
    void copyFrom(const ImoveBehavior* prototype) override;

    const std::string& getFileName() const { return fileName_; }
    int32_t getNodeCount() const { return nodeCount_; }
    const waitMoveNode& getNode(int32_t n) const { return nodes_[n]; }
    int32_t getCurrentNode() const { return current_; }
    bool isDone() const { return phase_ == phase::done; }

private:
    enum class phase : uint8_t { idle, running, ending, done };

    std::string fileName_;
    waitMoveNode nodes_[moveMaxNodes];
    int32_t nodeCount_ = 0;
    int32_t current_ = 0;
    phase phase_ = phase::idle;
    int32_t ticks_ = 0;
};
