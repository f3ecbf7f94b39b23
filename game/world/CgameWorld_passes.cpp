// The world's list passes, run once per running frame in the order enemy
// bullets, enemies, shots, effects, items: each updates its objects, tests
// them against what they can touch, and culls what has left the field. Also
// the combo timer, the bomb's two operations and the remove operations.
//
// Every pass visits the objects by position in list order, each object that
// is in the list when the pass reaches it exactly once; objects appended
// during the pass are visited in it, and when an object leaves the list in
// its visit the pass goes on with the one that followed it. An object that
// has left its list is never culled: its deletion is the queued command's.
#include "game/world/CgameWorld.h"

#include "engine/CcdShape.h"
#include "engine/random.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/ship/CvanshipObject.h"

#include <cmath>

namespace {

constexpr float kCullMargin = 64.0f;

// Whether two objects' shapes meet where they stand; an object without a
// shape meets nothing.
bool meets(CgameObject* a, CgameObject* b) {
    const CcdShape* sa = a->getCollision();
    const CcdShape* sb = b->getCollision();
    if (!sa || !sb)
        return false;
    return sa->hit(*sb, static_cast<float>(b->x), static_cast<float>(b->y), static_cast<float>(a->x),
                   static_cast<float>(a->y));
}

} // namespace

bool CgameWorld::insideCullBounds(const CgameObject* o) const {
    return playRect[0] - kCullMargin < o->x && o->x < playRect[2] + kCullMargin && playRect[1] - kCullMargin < o->y &&
           o->y < playRect[3] + kCullMargin;
}

void CgameWorld::updateEnemyBullets() {
    enemyBullets.compact();
    bool shipHit = false;
    for (size_t i = 0; i < enemyBullets.slots(); ++i) {
        CbulletObject* b = enemyBullets.at(i);
        if (!b)
            continue;
        b->update();
        if (ship && !shipHit && meets(b, ship)) {
            ship->hit();
            shipHit = true;
            removeEnemyBullet(b);
            continue;
        }
        if (enemyBullets.contains(b) && !insideCullBounds(b)) {
            enemyBullets.remove(b);
            delete b;
        }
    }
}

void CgameWorld::updateEnemies() {
    enemies.compact();
    for (size_t i = 0; i < enemies.slots(); ++i) {
        CenemyObject* e = enemies.at(i);
        if (!e)
            continue;
        e->update();
        if (ship && meets(e, ship))
            ship->stop();
        if (enemies.contains(e) && !insideCullBounds(e)) {
            enemies.remove(e);
            delete e;
        }
    }
}

void CgameWorld::updateShots() {
    shots.compact();
    enemies.compact();
    for (size_t i = 0; i < shots.slots(); ++i) {
        CbulletObject* s = shots.at(i);
        if (!s)
            continue;
        s->update();
        if (s->noHit)
            continue;
        bool hitOne = false;
        for (size_t k = 0; k < enemies.slots(); ++k) {
            CenemyObject* e = enemies.at(k);
            if (!e || !meets(s, e))
                continue;
            e->hit(s->damage);
            // The y offset is drawn first, then the x offset.
            const int32_t dy = randomInt(-12, 0);
            const int32_t dx = randomInt(-12, 12);
            addEffect(new CeffectObject(s->x + dx, s->y + dy, 20, 21, 0));
            removeShot(s);
            hitOne = true;
            break;
        }
        if (!hitOne && shots.contains(s) && !insideCullBounds(s)) {
            shots.remove(s);
            delete s;
        }
    }
}

void CgameWorld::updateEffects() {
    effects.compact();
    for (size_t i = 0; i < effects.slots(); ++i) {
        CeffectObject* e = effects.at(i);
        if (!e)
            continue;
        e->update();
        if (e->dead || !insideCullBounds(e)) {
            effects.remove(e);
            delete e;
        }
    }
}

void CgameWorld::updateItems() {
    items.compact();
    for (size_t i = 0; i < items.slots(); ++i) {
        CitemObject* it = items.at(i);
        if (!it)
            continue;
        if (ship && meets(it, ship)) {
            it->collect();
            removeItem(it);
        }
        it->update();
        if (items.contains(it) && !insideCullBounds(it)) {
            items.remove(it);
            delete it;
        }
    }
}

void CgameWorld::updateCombo() {
    if (comboTimer != 0 && --comboTimer == 0)
        combo = 0;
}

void CgameWorld::damageAllEnemies(int32_t damage) {
    enemies.compact();
    for (size_t i = 0; i < enemies.slots(); ++i)
        if (CenemyObject* e = enemies.at(i))
            e->hit(damage);
}

void CgameWorld::bulletsToItems() {
    enemyBullets.compact();
    for (size_t i = 0; i < enemyBullets.slots(); ++i) {
        CbulletObject* b = enemyBullets.at(i);
        if (!b)
            continue;
        if (CitemObject* item = new CitemObject(static_cast<int32_t>(std::trunc(b->x)),
                                                static_cast<int32_t>(std::trunc(b->y)), 0, 1))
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
    if (enemies.remove(enemy))
        postDelete(enemy);
}
