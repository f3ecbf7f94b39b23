// The world's list passes, run once per running frame in the order enemy
// bullets, enemies, shots, effects, items: each updates its objects, tests
// them against what they can touch, and culls what has left the field. Also
// the combo timer, the bomb's two operations, the remove operations and the
// score.
//
// Every pass visits the objects by position in list order, each object that
// is in the list when the pass reaches it exactly once; objects appended
// during the pass are visited in it (up to maxBirthsPerPass of them, so that
// bullets that breed on their first turn cannot hold the frame for ever),
// and when an object leaves the list in its visit the pass goes on with the
// one that followed it. An object that has left its list is never culled:
// its deletion is the queued command's.
//
// The shot pass finds the first enemy in list order that a shot meets
// without trying every enemy, by the world's enemy grid (enemyGrid.h).
#include "game/world/CgameWorld.h"

#include "engine/CcdShape.h"
#include "engine/cdBox.h"
#include "engine/random.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/ship/CvanshipObject.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kCullMargin = 64.0f;
constexpr int32_t kSparkFrames = 20;
constexpr int32_t kSparkDraw = 21;

} // namespace

cdBox CgameWorld::shipReach() const {
    const CcdShape* shape = ship ? ship->getCollision() : nullptr;
    return shape ? cdBox::of(*shape).at(static_cast<float>(ship->x), static_cast<float>(ship->y)) : cdBox{};
}

CgameWorld::cullBox CgameWorld::cullBounds() const {
    return cullBox{playRect[0] - kCullMargin, playRect[1] - kCullMargin, playRect[2] + kCullMargin,
                   playRect[3] + kCullMargin};
}

bool CgameWorld::meets(CgameObject* a, CgameObject* b) {
    const CcdShape* sa = a->getCollision();
    const CcdShape* sb = b->getCollision();
    if (!sa || !sb)
        return false;
    return sa->hit(*sb, static_cast<float>(b->x), static_cast<float>(b->y), static_cast<float>(a->x),
                   static_cast<float>(a->y));
}

void CgameWorld::addScore(int64_t points) {
    const int64_t s = static_cast<int64_t>(play.score) + points;
    play.score = s > INT32_MAX ? INT32_MAX : (s < INT32_MIN ? INT32_MIN : static_cast<int32_t>(s));
}

void CgameWorld::updateEnemyBullets() {
    bool shipHit = false; // at most one free bullet hits the ship a frame
    const cdBox reach = shipReach();
    const cullBox cull = cullBounds();
    enemyBullets.pass([&](CbulletObject* b) {
        b->update();
        if (!shipHit && ship && b->mayReach(reach) && meets(b, ship)) {
            // Removed even when the ship is invincible and the hit does nothing.
            ship->hit(*this);
            shipHit = true;
            removeEnemyBullet(b);
            return;
        }
        if (enemyBullets.contains(b) && !cull.inside(b)) {
            enemyBullets.remove(b);
            delete b;
        }
    });
}

void CgameWorld::updateEnemies() {
    const cullBox cull = cullBounds();
    enemies.pass([&](CenemyObject* e) {
        e->update(); // also its attached bullets
        // The body stops the ship; it does no damage.
        if (ship && meets(e, ship))
            ship->stop();
        // Culled without being killed: no score, no die events, no items.
        if (enemies.contains(e) && !cull.inside(e)) {
            enemies.remove(e);
            unindexEnemy(e);
            delete e;
        }
    });
}

void CgameWorld::updateShots() {
    enemies.compact();
    shotGrid.build(enemies);
    const cullBox cull = cullBounds();
    shots.pass([&](CbulletObject* s) {
        s->update();
        if (s->noHit)
            return; // neither hit tests nor culling
        const int32_t hit = shotGrid.firstHit(s, enemies);
        if (hit >= 0) {
            CenemyObject* e = enemies.at(static_cast<size_t>(hit));
            e->hit(*this, s->damage);
            // The spark: the y offset is drawn first, then the x offset.
            const int32_t dy = randomInt(-12, 0);
            const int32_t dx = randomInt(-12, 12);
            if (effectRoom())
                addEffect(new CeffectObject(s->x + dx, s->y + dy, kSparkFrames, kSparkDraw, 0));
            removeShot(s);
            return;
        }
        if (shots.contains(s) && !cull.inside(s)) {
            shots.remove(s);
            delete s;
        }
    });
}

void CgameWorld::updateEffects() {
    const cullBox cull = cullBounds();
    effects.pass([&](CeffectObject* e) {
        e->update();
        if (e->dead || !cull.inside(e)) {
            effects.remove(e);
            delete e;
        }
    });
}

void CgameWorld::updateItems() {
    const cullBox cull = cullBounds();
    items.pass([&](CitemObject* it) {
        // Collected before it moves in its frame; an item without a shape
        // (no kind, or no draw) is never collected.
        if (ship && meets(it, ship)) {
            it->collect(*this);
            removeItem(it);
        }
        it->update(); // a collected item too: it lives on out of the list
        if (items.contains(it) && !cull.inside(it)) {
            items.remove(it);
            delete it;
        }
    });
}

void CgameWorld::updateCombo() {
    if (play.comboTimer != 0 && --play.comboTimer == 0)
        play.combo = 0;
}

void CgameWorld::damageAllEnemies(int32_t damage) {
    // A killed enemy leaves a hole: the walk goes on with the one after it.
    for (size_t i = 0; i < enemies.slots(); ++i)
        if (CenemyObject* e = enemies.at(i))
            e->hit(*this, damage);
}

void CgameWorld::bulletsToItems() {
    for (size_t i = 0; i < enemyBullets.slots(); ++i) {
        CbulletObject* b = enemyBullets.at(i);
        if (!b)
            continue;
        if (CitemObject* item = new CitemObject(wholePixel(b->x), wholePixel(b->y), item500G, 1))
            addItem(item);
        enemyBullets.remove(b);
        delete b;
    }
    enemyBullets.compact();
}

void CgameWorld::removeShot(CbulletObject* shot) {
    if (shots.remove(shot))
        postDelete(shot);
}

void CgameWorld::removeEnemyBullet(CbulletObject* bullet) {
    if (enemyBullets.remove(bullet))
        postDelete(bullet);
}

void CgameWorld::removeItem(CitemObject* item) {
    if (items.remove(item))
        postDelete(item);
}

void CgameWorld::removeEnemy(CenemyObject* enemy) {
    if (enemies.remove(enemy)) {
        unindexEnemy(enemy);
        postDelete(enemy);
    }
}
