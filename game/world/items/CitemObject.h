#pragma once
// A pick-up on the play field: points, weapon power, a bomb or a life. It
// rises a little, then falls faster and faster; within 64 pixels of the ship
// on both axes it homes in on it. The world's item pass collects it when its
// shape meets the ship's.
//
// Items take their storage from the item pool.
#include "game/world/objects/CgameObject.h"

#include <cstddef>
#include <cstdint>

class IitemImpl;

class CitemObject final : public CgameObject {
public:
    CitemObject() = default;
    // count: the number of items dropped together; other than 1, the item
    // is scattered around (x, y).
    CitemObject(int32_t x, int32_t y, int32_t kind, int32_t count);
    ~CitemObject() override;

    void update() override;
    void draw() override;
    void setMoveBehavior(ImoveBehavior* behavior) override;
    const CcdShape* getCollision() override;
    void collect();

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    IitemImpl* impl = nullptr;            // owned
    ImoveBehavior* moveBehavior = nullptr; // owned
    float fallSpeed = 0.0f;
    float fallAccel = 0.0f;
    float fallJerk = 0.0f;
    bool attracted = false;
    float homeSpeed = 2.0f;
};
