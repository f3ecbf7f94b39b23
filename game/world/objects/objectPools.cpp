#include "game/world/objects/objectPools.h"

#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/items/CitemObject.h"

// One translation unit, so the three are built in this order and destroyed
// in the reverse one.
CobjectPool bulletPool("bullet", sizeof(CbulletObject), alignof(CbulletObject), objectPoolCapacity,
                       poolDestroyer<CbulletObject>());
CobjectPool shotPool("shot", sizeof(CshotObject), alignof(CshotObject), objectPoolCapacity,
                     poolDestroyer<CshotObject>());
CobjectPool itemPool("item", sizeof(CitemObject), alignof(CitemObject), objectPoolCapacity,
                     poolDestroyer<CitemObject>());

bool objectIsLive(const CgameObject* object) {
    for (const CobjectPool* pool : {&bulletPool, &shotPool, &itemPool})
        if (pool->owns(object))
            return pool->isLive(object);
    return true;
}
