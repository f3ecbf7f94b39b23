// For now an enemy stands, draws and carries its bullets; its movement,
// hits, die events and scoring come with the enemies' own work.
#include "game/world/enemies/CenemyObject.h"

#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/Cdraw.h"

CenemyObject::CenemyObject(int32_t px, int32_t py, int32_t drawId, int32_t seq) {
    x = px;
    y = py;
    id = -1;
    drawInstance = CgameWorld::instance().createDrawInstance(drawId);
    if (seq != 0 && drawInstance)
        drawInstance->setSeq(seq);
}

CenemyObject::~CenemyObject() {
    if (boss)
        CgameWorld::instance().clearBoss();
    bullets.deleteAll();
    delete drawInstance;
    drawInstance = nullptr;
    delete moveBehavior;
    moveBehavior = nullptr;
}

void CenemyObject::update() {}

void CenemyObject::draw() {
    if (drawInstance)
        drawInstance->draw(static_cast<float>(x), static_cast<float>(y));
}

void CenemyObject::setMoveBehavior(ImoveBehavior* behavior) {
    delete moveBehavior;
    moveBehavior = behavior;
    moveStopped = behavior == nullptr;
}

const CcdShape* CenemyObject::getCollision() { return drawInstance ? drawInstance->getShape() : nullptr; }

void CenemyObject::setSimpleMove(float, float, float, float) {}

bool CenemyObject::hit(int32_t damage) {
    hp -= damage;
    return false;
}

void CenemyObject::addDieEvent(int32_t type, int32_t p1, int32_t p2) { dieEvents.push_back(dieEvent{type, p1, p2}); }

void CenemyObject::runDieEvents() { dieEvents.clear(); }

void CenemyObject::addBullet(CbulletObject* bullet) { bullets.add(bullet); }

void CenemyObject::removeBullet(CbulletObject* bullet) {
    if (bullets.remove(bullet))
        CgameWorld::instance().postDelete(bullet);
}

void CenemyObject::drawBullets() {
    bullets.forEach([](CbulletObject* b) { b->draw(); });
}
