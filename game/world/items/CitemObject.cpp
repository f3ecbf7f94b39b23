// Items on the play field: made from the item pool with their kind and a
// random fall, scattered when several drop together; they fall (or follow a
// move behaviour) until the ship comes within 64 pixels on both axes, then
// home in on it, one axis at a time, faster every frame.
#include "game/world/items/CitemObject.h"

#include "engine/log.h"
#include "engine/random.h"
#include "game/world/CgameWorld.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/objects/objectPools.h"
#include "game/world/ship/CvanshipObject.h"

#include <cstdlib>

namespace {

// Homing leaves an axis alone within this many pixels of the ship.
constexpr int32_t kDeadZone = 3;
constexpr float kHomeSpeedStep = 0.1f;

} // namespace

CitemObject::CitemObject(int32_t px, int32_t py, int32_t kind, int32_t count) {
    moveBehavior = nullptr;
    attracted = false;
    id = -1;
    homeSpeed = 2.0f;
    impl = CgameWorld::instance().createItemImpl(kind);
    if (!impl)
        logPrint("ERROR::WORLD::an item of kind %d, which is no kind: it is inert\n", kind);
    x = px;
    y = py;
    // In this order: the speed, then its growth, then the growth's.
    fallSpeed = randomFloat(-1.5f, -0.2f);
    fallAccel = randomFloat(0.01f, 0.02f);
    fallJerk = randomFloat(0.00004f, 0.0002f);
    if (count != 1) {
        const int32_t n = count < 0 ? (count < -maxScatterCount ? maxScatterCount : -count)
                                    : (count > maxScatterCount ? maxScatterCount : count);
        x += randomInt(-4 * n, 4 * n);
        y += randomInt(-4 * n, 4 * n);
    }
}

CitemObject::~CitemObject() {
    if (impl) {
        delete impl->getDraw();
        impl->draw = nullptr;
        delete impl;
        impl = nullptr;
    }
    delete moveBehavior;
    moveBehavior = nullptr;
}

void CitemObject::update() {
    const CvanshipObject* ship = CgameWorld::instance().ship;
    int32_t dx = 100, dy = 100; // without a ship: outside the attraction
    if (ship) {
        dx = wholePixel(ship->x - x);
        dy = wholePixel(ship->y - y);
    } else {
        attracted = false;
    }
    if (attracted) {
        if (dx > kDeadZone)
            x += homeSpeed;
        else if (dx < -kDeadZone)
            x -= homeSpeed;
        if (dy > kDeadZone)
            y += homeSpeed;
        else if (dy < -kDeadZone)
            y -= homeSpeed;
        homeSpeed += kHomeSpeedStep;
        return;
    }
    // Drawn in from the next frame; this frame still moves as before. An
    // item that cannot be collected (no kind, or no draw) is not drawn in:
    // it falls until it is culled.
    if (dx >= -attractRange && dx <= attractRange && dy >= -attractRange && dy <= attractRange && getCollision())
        attracted = true;
    if (moveBehavior) {
        moveBehavior->update();
        return;
    }
    fallAccel += fallJerk;
    fallSpeed += fallAccel;
    y += fallSpeed;
}

void CitemObject::draw() {
    if (!impl)
        return;
    if (Cdraw* d = impl->getDraw())
        d->draw(static_cast<float>(x), static_cast<float>(y));
}

void CitemObject::setMoveBehavior(ImoveBehavior* behavior) {
    delete moveBehavior;
    moveBehavior = behavior;
    if (behavior) {
        behavior->setOwner(this);
        behavior->start(0);
    }
}

const CcdShape* CitemObject::getCollision() {
    if (!impl)
        return nullptr;
    const Cdraw* d = impl->getDraw();
    return d ? d->getShape() : nullptr;
}

void CitemObject::collect(CgameWorld& world) {
    if (impl)
        impl->apply(world);
}

void* CitemObject::operator new(size_t size) noexcept { return itemPool.take(size); }

void CitemObject::operator delete(void* p) noexcept { itemPool.give(p); }
