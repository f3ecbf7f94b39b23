// Bullets: construction on a whole pattern or a child's actions, the frame's
// turn and step, drawing, and the bullet pool's allocation functions.
#include "game/world/bullets/CbulletObject.h"

#include "engine/log.h"
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CMyBulletCommand.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/objects/objectPools.h"
#include "game/world/ship/CvanshipObject.h"

#include <cmath>
#include <exception>
#include <new>

static_assert(sizeof(CMyBulletCommand) <= CbulletObject::runnerRoom, "the runner fits inside the bullet");
static_assert(alignof(CMyBulletCommand) <= 8, "the runner's room is aligned for it");

namespace {

// The ship's weapon-2 shots: they follow the ship instead of their pattern.
bool followsShip(int32_t drawId) { return drawId >= 8 && drawId <= 11; }

// Builds a runner in place; none when the library refused (logged).
template <class Pattern>
CMyBulletCommand* buildRunner(void* room, Pattern* pattern, CbulletObject* bullet, float rank) {
    if (!pattern)
        return nullptr;
    try {
        return new (room) CMyBulletCommand(pattern, bullet, rank);
    } catch (const std::exception& e) {
        logPrint("ERROR::WORLD::a BulletML runner cannot be built: %s\n", e.what());
    } catch (...) {
        logPrint("ERROR::WORLD::a BulletML runner cannot be built\n");
    }
    return nullptr;
}

} // namespace

CbulletObject::CbulletObject(BulletMLParser* whole, double px, double py, double dir, double spd, int32_t did,
                             bool isPlayer, int32_t s, int32_t dmg, float r) {
    setUp(px, py, dir, spd, did, isPlayer, s, dmg, r);
    runner = buildRunner(runnerStorage_, whole, this, r);
    pattern = whole;
}

CbulletObject::CbulletObject(BulletMLState* actions, double px, double py, double dir, double spd, int32_t did,
                             bool isPlayer, int32_t s, int32_t dmg, float r) {
    setUp(px, py, dir, spd, did, isPlayer, s, dmg, r);
    runner = buildRunner(runnerStorage_, actions, this, r);
}

CbulletObject::~CbulletObject() {
    dropRunner();
    if (drawInstance)
        drawInstance->reset();
    drawInstance = nullptr;
    shape_ = nullptr;
}

CbulletObject* CbulletObject::fromPattern(int32_t patternId, double px, double py, double dir, double spd,
                                          int32_t did, bool isPlayer, int32_t s, int32_t dmg, float r) {
    BulletMLParser* parser = CgameWorld::instance().findBulletMLOrReport(patternId);
    if (!parser)
        return nullptr;
    CbulletObject* b = new CbulletObject(parser, px, py, dir, spd, did, isPlayer, s, dmg, r);
    if (b && !b->runner) {
        delete b;
        return nullptr;
    }
    return b;
}

void CbulletObject::setUp(double px, double py, double dir, double spd, int32_t did, bool isPlayer, int32_t s,
                          int32_t dmg, float r) {
    id = -1;
    x = px;
    y = py;
    direction = dir;
    speed = spd;
    refreshStep();
    drawInstance = nullptr;
    shape_ = nullptr;
    box_ = cdBox{};
    const Cdraw* definition = CgameWorld::instance().findDrawDefinition(did);
    Cdraw* own = definition ? pooledDraw(this) : nullptr;
    if (own) {
        own->instanceFrom(*definition);
        drawInstance = own;
        shape_ = own->getShape();
        box_ = own->getBox();
    }
    drawId = did;
    followsShip_ = followsShip(did);
    player = isPlayer;
    seq = s;
    damage = dmg;
    rank = r;
    noHit = false;
    ownerEnemy = nullptr;
    if (seq != 0 && drawInstance)
        drawInstance->setSeq(seq);
}

void CbulletObject::dropRunner() {
    if (runner) {
        runner->~CMyBulletCommand();
        runner = nullptr;
    }
}

void CbulletObject::refreshStep() {
    stepDirection_ = direction;
    stepSpeed_ = speed;
    stepX_ = std::sin(direction) * speed;
    stepY_ = std::cos(direction) * speed;
}

double CbulletObject::speedX() {
    // A NaN never equals itself, so it is worked out again every time.
    if (direction != stepDirection_ || speed != stepSpeed_)
        refreshStep();
    return stepX_;
}

double CbulletObject::speedY() {
    if (direction != stepDirection_ || speed != stepSpeed_)
        refreshStep();
    return -stepY_;
}

void CbulletObject::step() {
    if (direction != stepDirection_ || speed != stepSpeed_)
        refreshStep();
    y -= stepY_;
    x += stepX_;
}

void CbulletObject::update() {
    if (!runner)
        return;
    if (followsShip_) {
        if (const CvanshipObject* ship = CgameWorld::instance().ship)
            x = ship->x;
        y -= 10.0;
        return;
    }
    if (!runner->runTurn()) {
        // A pattern that failed leaves the field like one that vanished:
        // out of its list now, this frame's step still made.
        runner->vanish();
        dropRunner();
    }
    step();
}

void CbulletObject::draw() {
    if (drawInstance)
        drawInstance->draw(static_cast<float>(x), static_cast<float>(y));
}

const CcdShape* CbulletObject::getCollision() { return shape_; }

void CbulletObject::setOwnerEnemy(CenemyObject* enemy) {
    ownerEnemy = enemy;
    if (runner)
        runner->setOwnerEnemy(enemy);
}

void* CbulletObject::operator new(size_t size) noexcept { return bulletPool.take(size); }

void CbulletObject::operator delete(void* p) noexcept { bulletPool.give(p); }
