#pragma once
// Placeholder until the move behaviours land.
#include <cstdint>

class CgameObject;

class ImoveBehavior {
public:
    virtual ~ImoveBehavior() = default;
    virtual void start(int32_t node) = 0;
    virtual void update() = 0;
    virtual void copyFrom(ImoveBehavior* prototype) = 0;
    void setOwner(CgameObject* o) { owner = o; }
    int32_t getId() const { return id; }
    int32_t getType() const { return type; }
    int32_t id = 0;
    int32_t type = 0;
    CgameObject* owner = nullptr;
};
