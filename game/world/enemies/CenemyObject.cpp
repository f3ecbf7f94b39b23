// Enemies: their movement (a move behaviour or a linear mover), the bullets
// that hang on them (carried, run, tested against the ship and culled by the
// enemy), hits with their score, tint and combo, the kill with its die
// events, and the deletion that turns a killed enemy's bullets into items.
#include "game/world/enemies/CenemyObject.h"

#include "engine/cdBox.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/moves/ClinearMove.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/ship/CvanshipObject.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kComboFrames = 50;
constexpr int32_t kHitScore = 10;
constexpr int32_t kDieEffectFrames = 70;

// The hit tint for the hit points left: trunc(hp / maxHp x 10), in floating
// point, held to the tint's range before it becomes an integer.
int32_t tintFor(int32_t hp, int32_t maxHp) {
    const double level = std::trunc(static_cast<double>(hp) / static_cast<double>(maxHp) * 10.0);
    if (!(level > 0.0))
        return 0;
    return level >= Cdraw::maxTintLevel ? Cdraw::maxTintLevel : static_cast<int32_t>(level);
}

int32_t clampToInt32(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

} // namespace

CenemyObject::CenemyObject(int32_t px, int32_t py, int32_t drawId, int32_t seq) {
    x = px;
    y = py;
    id = -1;
    // No definition under drawId: no draw, so no shape and no tint; the
    // enemy still flies, fires and can be culled, but nothing hits it.
    drawInstance = CgameWorld::instance().createDrawInstance(drawId);
    if (seq != 0 && drawInstance)
        drawInstance->setSeq(seq);
    state = 0;
    currentSeq = 0;
    killed = false;
    boss = false;
    score = 200;
}

CenemyObject::~CenemyObject() {
    CgameWorld& world = CgameWorld::instance();
    if (indexed)
        world.unindexEnemy(this);
    if (boss)
        world.clearBoss();
    // A killed enemy leaves a 500-point item where each of its bullets
    // stopped; culled or cleared, its bullets just go.
    if (killed)
        bullets.forEach([&world](CbulletObject* b) {
            if (CitemObject* item = new CitemObject(wholePixel(b->x), wholePixel(b->y), item500G, 1))
                world.addItem(item);
        });
    bullets.deleteAll();
    bullets.shrink();
    delete drawInstance;
    drawInstance = nullptr;
    delete moveBehavior;
    moveBehavior = nullptr;
    delete simpleMove;
    simpleMove = nullptr;
    dieEvents.clear();
    dieEvents.shrink_to_fit();
}

void CenemyObject::update() {
    prevX = static_cast<float>(x);
    prevY = static_cast<float>(y);
    if (simpleMove)
        simpleMove->update();
    else if (moveBehavior && !moveStopped)
        moveBehavior->update();

    CgameWorld& world = CgameWorld::instance();
    CvanshipObject* ship = world.ship;
    const double carryX = x - static_cast<double>(prevX);
    const double carryY = y - static_cast<double>(prevY);
    bool struck = false; // one of this enemy's bullets has hit the ship this frame
    const cdBox shipReach = world.shipReach();
    const CgameWorld::cullBox cull = world.cullBounds();

    // One pass (see CobjectList::pass): children attached during the walk
    // are visited in it, up to the bound of births; a bullet that left the
    // list (its own vanish) leaves a hole and the walk goes on with the next.
    bullets.pass([&](CbulletObject* b) {
        b->x += carryX;
        b->y += carryY;
        b->update();
        if (!struck && ship && b->mayReach(shipReach) && CgameWorld::meets(b, ship)) {
            ship->hit(world);
            struck = true;
            removeBullet(b); // nothing when it vanished in its update already
            return;
        }
        // A bullet that vanished in its own update has its deletion queued:
        // it is not culled.
        if (bullets.contains(b) && !cull.inside(b)) {
            bullets.remove(b);
            delete b;
        }
    });
}

void CenemyObject::draw() {
    if (!drawInstance)
        return;
    if (state != currentSeq) {
        currentSeq = state;
        drawInstance->setSeq(state);
    }
    drawInstance->draw(static_cast<float>(x), static_cast<float>(y));
}

void CenemyObject::setMoveBehavior(ImoveBehavior* behavior) {
    delete moveBehavior;
    moveBehavior = behavior;
    if (behavior) {
        behavior->setOwner(this);
        behavior->start(0);
        moveStopped = false;
    } else {
        moveStopped = true;
    }
    // A new behaviour, or none, cancels a linear move.
    delete simpleMove;
    simpleMove = nullptr;
}

const CcdShape* CenemyObject::getCollision() { return drawInstance ? drawInstance->getShape() : nullptr; }

const cdBox& CenemyObject::getBox() const {
    static const cdBox none;
    return drawInstance ? drawInstance->getBox() : none;
}

void CenemyObject::setSimpleMove(float vx, float vy, float ax, float ay) {
    delete simpleMove;
    simpleMove = new ClinearMove(vx, vy, ax, ay);
    simpleMove->setOwner(this);
}

bool CenemyObject::hit(CgameWorld& world, int32_t damage) {
    if (killed)
        return false;
    hp = clampToInt32(static_cast<int64_t>(hp) - damage);
    if (hp > 0) {
        world.addScore(kHitScore);
        world.play.comboTimer = kComboFrames;
        if (drawInstance)
            drawInstance->setTintLevel(tintFor(hp, maxHp));
        return false;
    }
    CsoundBank::instance()->playEnemyExplode();
    // The combo bonus counts the kills before this one.
    world.addScore(static_cast<int64_t>(world.play.combo) * 100 + score);
    if (world.play.combo < INT32_MAX)
        ++world.play.combo;
    world.play.comboTimer = kComboFrames;
    world.removeEnemy(this);
    killed = true;
    runDieEvents(world);
    return true;
}

void CenemyObject::addDieEvent(int32_t type, int32_t p1, int32_t p2) { dieEvents.push_back(dieEvent{type, p1, p2}); }

void CenemyObject::runDieEvents(CgameWorld& world) {
    for (size_t i = 0; i < dieEvents.size(); ++i) {
        const dieEvent ev = dieEvents[i];
        switch (ev.type) {
        case dieEffect:
            if (world.effectRoom())
                world.addEffect(new CeffectObject(x, y, kDieEffectFrames, ev.p1, 0));
            break;
        case dieDropItems: {
            // Each item scatters by the number dropped together; a drop larger
            // than the pool can give stops at the first item it cannot give.
            const int32_t px = wholePixel(x), py = wholePixel(y);
            for (int32_t k = 0; k < ev.p2; ++k) {
                CitemObject* item = new CitemObject(px, py, ev.p1, ev.p2);
                if (!item) {
                    CgameWorld::logOnce(world.reports.itemPoolEmpty,
                                        "ERROR::WORLD::enemy %d drops %d items, the item pool gave %d (logged once a "
                                        "stage)\n",
                                        id, ev.p2, k);
                    break;
                }
                world.addItem(item);
            }
            break;
        }
        case dieStageClear:
            world.postCommand(stageClear, 0);
            world.bossExplosion(wholePixel(x), wholePixel(y));
            break;
        default: break; // 2 and every other type: nothing
        }
    }
    dieEvents.clear();
}

void CenemyObject::addBullet(CbulletObject* bullet) { bullets.add(bullet); }

void CenemyObject::removeBullet(CbulletObject* bullet) {
    if (bullets.remove(bullet))
        CgameWorld::instance().postDelete(bullet);
}

void CenemyObject::drawBullets() {
    bullets.forEach([](CbulletObject* b) { b->draw(); });
}
