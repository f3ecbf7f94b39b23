// For now an item falls and draws; its kinds, attraction and homing come
// with the items' own work.
#include "game/world/items/CitemObject.h"

#include "game/world/CgameWorld.h"
#include "game/world/items/IitemImpl.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/objects/objectPools.h"

CitemObject::CitemObject(int32_t px, int32_t py, int32_t kind, int32_t count) {
    (void)count;
    id = -1;
    impl = CgameWorld::instance().createItemImpl(kind);
    x = px;
    y = py;
    fallSpeed = 1.0f;
}

CitemObject::~CitemObject() {
    if (impl) {
        delete impl->getDraw();
        delete impl;
        impl = nullptr;
    }
    delete moveBehavior;
    moveBehavior = nullptr;
}

void CitemObject::update() { y += fallSpeed; }

void CitemObject::draw() {
    if (impl && impl->getDraw())
        impl->getDraw()->draw(static_cast<float>(x), static_cast<float>(y));
}

void CitemObject::setMoveBehavior(ImoveBehavior* behavior) {
    delete moveBehavior;
    moveBehavior = behavior;
}

const CcdShape* CitemObject::getCollision() { return impl && impl->getDraw() ? impl->getDraw()->getShape() : nullptr; }

void CitemObject::collect() {
    if (impl)
        impl->apply();
}

void* CitemObject::operator new(size_t size) noexcept { return itemPool.take(size); }

void CitemObject::operator delete(void* p) noexcept { itemPool.give(p); }
