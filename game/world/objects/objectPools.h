#pragma once
// The three object pools, built before the program's entry in the order
// bullets, straight shots, items, and destroyed after it returns.
#include "game/world/objects/CobjectPool.h"

class CgameObject;
class Cdraw;

constexpr int32_t objectPoolCapacity = 4000;

extern CobjectPool bulletPool; // CbulletObject
extern CobjectPool shotPool;   // CshotObject
extern CobjectPool itemPool;   // CitemObject

// The draw instance of a bullet or shot, kept by its pool slot apart from
// the object: a frame's pass over thousands of bullets never draws, so it
// reads only the bullets' own few cache lines. None for an object in no
// slot of the bullet or shot pool.
Cdraw* pooledDraw(const void* object);

// False for a pooled object that is not in use (already deleted); true for
// a live pooled object and for every object that is not pooled.
bool objectIsLive(const CgameObject* object);
