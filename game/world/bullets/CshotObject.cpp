// Straight shots: made by a pattern's simple fire, moved one step a frame,
// taken from and given back to the shot pool.
#include "game/world/bullets/CshotObject.h"

#include "game/world/objects/Cdraw.h"
#include "game/world/objects/objectPools.h"

CshotObject::CshotObject(double px, double py, double dir, double spd, const Cdraw* draw, int32_t s, int32_t dmg) {
    setUp(px, py, dir, spd, draw, draw ? draw->getId() : -1, false, s, dmg, 1.0f);
}

void CshotObject::update() { step(); }

void* CshotObject::operator new(size_t size) noexcept { return shotPool.take(size); }

void CshotObject::operator delete(void* p) noexcept { shotPool.give(p); }
