#pragma once
// The three object pools, built before the program's entry in the order
// bullets, straight shots, items, and destroyed after it returns.
#include "game/world/objects/CobjectPool.h"

class CgameObject;

constexpr int32_t objectPoolCapacity = 4000;

extern CobjectPool bulletPool; // CbulletObject
extern CobjectPool shotPool;   // CshotObject
extern CobjectPool itemPool;   // CitemObject

// False for a pooled object that is not in use (already deleted); true for
// a live pooled object and for every object that is not pooled.
bool objectIsLive(const CgameObject* object);
