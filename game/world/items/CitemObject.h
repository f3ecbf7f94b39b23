#pragma once
// A pick-up on the play field: points, weapon power, a bomb or a life. It
// rises a little, then falls faster and faster; within 64 pixels of the ship
// on both axes it homes in on it, faster every frame. The world's item pass
// collects it when its shape meets the ship's.
//
// Items take their storage from the item pool.
#include "game/world/items/IitemImpl.h"
#include "game/world/objects/CgameObject.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

class CgameWorld;

class CitemObject final : public CgameObject {
public:
    // The number dropped together that the scatter counts with at most: the
    // pool cannot give more items at once.
    static constexpr int32_t maxScatterCount = 4000;
    // Within this many pixels of the ship on both axes an item is drawn in.
    static constexpr int32_t attractRange = 64;

    CitemObject() = default;
    // count: the number of items dropped together; other than 1, the item
    // is scattered by up to 4 x count pixels on each axis around (x, y). A
    // kind outside 0 to 6 makes an inert item (logged): it is not drawn,
    // never drawn in nor collected, it only falls until it is culled; so
    // does an item whose kind's draw the stage did not declare.
    CitemObject(int32_t x, int32_t y, int32_t kind, int32_t count);
    ~CitemObject() override;

    void update() override;
    void draw() override;
    void setMoveBehavior(ImoveBehavior* behavior) override;
    // The shape of the kind's draw; none without a kind or a draw.
    const CcdShape* getCollision() override;
    // What the kind does when the ship picks the item up, then its sound.
    void collect(CgameWorld& world);

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    IitemImpl* impl = nullptr;            // owned
    ImoveBehavior* moveBehavior = nullptr; // owned
    float fallSpeed = 0.0f;               // pixels a frame, negative upward
    float fallAccel = 0.0f;
    float fallJerk = 0.0f;
    bool attracted = false;
    float homeSpeed = 2.0f;
};

// A position truncated toward zero to a whole pixel, held within the range
// of an i32 (none of a NaN: 0).
inline int32_t wholePixel(double v) {
    if (std::isnan(v))
        return 0;
    const double t = std::trunc(v);
    if (t >= 2147483647.0)
        return INT32_MAX;
    if (t <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(t);
}
