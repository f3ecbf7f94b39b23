#include "game/world/bullets/CbulletObject.h"

#include "game/world/CgameWorld.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/objects/objectPools.h"

#include <cmath>

CbulletObject::CbulletObject(BulletMLParser* pattern, double px, double py, double dir, double spd, int32_t did,
                             bool isPlayer, int32_t s, int32_t dmg, float r) {
    (void)pattern;
    setUp(px, py, dir, spd, did, isPlayer, s, dmg, r);
}

CbulletObject::CbulletObject(BulletMLState* pattern, double px, double py, double dir, double spd, int32_t did,
                             bool isPlayer, int32_t s, int32_t dmg, float r) {
    (void)pattern;
    setUp(px, py, dir, spd, did, isPlayer, s, dmg, r);
}

void CbulletObject::setUp(double px, double py, double dir, double spd, int32_t did, bool isPlayer, int32_t s,
                          int32_t dmg, float r) {
    id = -1;
    x = px;
    y = py;
    direction = dir;
    speed = spd;
    drawInstance = CgameWorld::instance().createDrawInstance(did);
    drawId = did;
    player = isPlayer;
    seq = s;
    damage = dmg;
    rank = r;
    noHit = false;
    ownerEnemy = nullptr;
    if (seq != 0 && drawInstance)
        drawInstance->setSeq(seq);
}

CbulletObject::~CbulletObject() {
    delete drawInstance;
    drawInstance = nullptr;
}

void CbulletObject::update() {
    y -= std::cos(direction) * speed;
    x += std::sin(direction) * speed;
}

void CbulletObject::draw() {
    if (drawInstance)
        drawInstance->draw(static_cast<float>(x), static_cast<float>(y));
}

const CcdShape* CbulletObject::getCollision() { return drawInstance ? drawInstance->getShape() : nullptr; }

void CbulletObject::setOwnerEnemy(CenemyObject* enemy) { ownerEnemy = enemy; }

void* CbulletObject::operator new(size_t size) noexcept { return bulletPool.take(size); }

void CbulletObject::operator delete(void* p) noexcept { bulletPool.give(p); }
