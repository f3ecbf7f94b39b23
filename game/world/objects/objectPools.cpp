#include "game/world/objects/objectPools.h"

#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/objects/Cdraw.h"

#include <memory>

namespace {

// Built before the pools and destroyed after them: a bullet still live at
// exit lets go of its draw when its pool destroys it.
const std::unique_ptr<Cdraw[]> g_bulletDraws(new Cdraw[objectPoolCapacity]);
const std::unique_ptr<Cdraw[]> g_shotDraws(new Cdraw[objectPoolCapacity]);

} // namespace

// One translation unit, so the three are built in this order and destroyed
// in the reverse one.
CobjectPool bulletPool("bullet", sizeof(CbulletObject), alignof(CbulletObject), objectPoolCapacity,
                       poolDestroyer<CbulletObject>());
CobjectPool shotPool("shot", sizeof(CshotObject), alignof(CshotObject), objectPoolCapacity,
                     poolDestroyer<CshotObject>());
CobjectPool itemPool("item", sizeof(CitemObject), alignof(CitemObject), objectPoolCapacity,
                     poolDestroyer<CitemObject>());

Cdraw* pooledDraw(const void* object) {
    if (const int32_t i = bulletPool.indexOf(object); i >= 0)
        return &g_bulletDraws[static_cast<size_t>(i)];
    if (const int32_t i = shotPool.indexOf(object); i >= 0)
        return &g_shotDraws[static_cast<size_t>(i)];
    return nullptr;
}

bool objectIsLive(const CgameObject* object) {
    for (const CobjectPool* pool : {&bulletPool, &shotPool, &itemPool})
        if (pool->owns(object))
            return pool->isLive(object);
    return true;
}
