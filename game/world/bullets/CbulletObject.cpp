// Bullets: construction on a whole pattern or a child's actions, the frame's
// turn and step, drawing, and the bullet pool's allocation functions.
#include "game/world/bullets/CbulletObject.h"

#include "game/world/CgameWorld.h"
#include "game/world/bullets/patterns/bulletPattern.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/objects/objectPools.h"
#include "game/world/ship/CvanshipObject.h"

#include <cmath>

namespace {

// The ship's weapon-2 shots: they follow the ship instead of their pattern.
bool followsShip(int32_t drawId) { return drawId >= 8 && drawId <= 11; }

} // namespace

CbulletObject::CbulletObject(CgameWorld& world, bulletPattern* whole, const Cdraw* draw, int32_t did, double px,
                             double py, double dir, double spd, bool isPlayer, int32_t s, int32_t dmg, float r) {
    // The fields are set before the runner is built, because the builder is handed this bullet.
    setUp(px, py, dir, spd, draw, did, isPlayer, s, dmg, r);
    runner = buildBulletRunner(runnerStorage_, world, whole ? whole->parser : nullptr, *this, r);
    pattern = whole;
}

CbulletObject::CbulletObject(CgameWorld& world, BulletMLState* actions, const CbulletObject& parent, double dir,
                             double spd) {
    // Passes the parent's definition rather than its draw instance, so the child gets a draw of
    // its own slot. The owner enemy is not copied: setUp clears it.
    setUp(parent.x, parent.y, dir, spd, parent.drawDefinition, parent.drawId, parent.player, parent.seq,
          parent.damage, parent.rank);
    runner = buildBulletRunner(runnerStorage_, world, actions, *this, parent.rank);
    pattern = parent.pattern;
}

CbulletObject::~CbulletObject() {
    // The runner lives in this object's storage, so it is destroyed here, before that storage goes
    // back to the pool.
    dropRunner();
    if (drawInstance)
        drawInstance->reset();
    drawInstance = nullptr;
    shape_ = nullptr;
}

void CbulletObject::setUp(double px, double py, double dir, double spd, const Cdraw* definition, int32_t did,
                          bool isPlayer, int32_t s, int32_t dmg, float r) {
    id = -1;
    x = px;
    y = py;
    direction = dir;
    speed = spd;
    // Needs direction and speed already set.
    refreshStep();
    drawInstance = nullptr;
    shape_ = nullptr;
    box_ = cdBox{};
    drawDefinition = definition;
    // When this gives null, the bullet stays undrawn with no shape and an empty box, yet keeps its
    // definition for its children.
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
        destroyBulletRunner(*runner);
        // Clearing the pointer lets the destructor call this again after update has already
        // dropped the runner.
        runner = nullptr;
    }
}

void CbulletObject::refreshStep() {
    stepDirection_ = direction;
    stepSpeed_ = speed;
    // Angle 0 points up the screen: at speed 2 it gives stepX_ 0 and stepY_ 2, and step() then
    // lowers y by 2.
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
    // stepY_ is kept positive upward, so the sign is turned for callers.
    return -stepY_;
}

void CbulletObject::step() {
    if (direction != stepDirection_ || speed != stepSpeed_)
        refreshStep();
    y -= stepY_;
    x += stepX_;
}

void CbulletObject::update() {
    // This comes before the ship test, so a weapon-2 shot without a runner does not move either.
    if (!runner)
        return;
    if (followsShip_) {
        // Without a ship the shot keeps its x and still rises.
        if (const CvanshipObject* ship = CgameWorld::instance().ship)
            x = ship->x;
        y -= 10.0;
        return;
    }
    if (!runBulletTurn(*runner)) {
        // A pattern that failed leaves the field like one that vanished:
        // out of its list now, this frame's step still made.
        vanishBullet(*runner);
        // Must follow vanishBullet, which needs the runner. Later frames then return at the top of
        // update.
        dropRunner();
    }
    step();
}

void CbulletObject::draw() {
    if (drawInstance)
        drawInstance->draw(static_cast<float>(x), static_cast<float>(y));
}

const CcdShape* CbulletObject::getCollision() { return shape_; }

// Being noexcept, a null from the pool makes the new expression yield null without running a
// constructor.
void* CbulletObject::operator new(size_t size) noexcept { return bulletPool.take(size); }

void CbulletObject::operator delete(void* p) noexcept { bulletPool.give(p); }
