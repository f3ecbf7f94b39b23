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
// without trying every enemy: the enemies' bounding boxes are sorted into a
// coarse grid over the cull bounds once per pass (the enemies do not move
// during it), and a shot tries only the enemies of the cells its own box
// covers, in list order, with the exact shape test.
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

// ---- the shot pass's broad phase

// Cells of 32 pixels over the cull bounds; anything beyond them falls into
// the cells at the edge.
constexpr float kCell = 32.0f;
constexpr float kGridLeft = -64.0f, kGridTop = -64.0f;
constexpr int32_t kGridColumns = 18, kGridRows = 23; // 576 by 736 pixels
constexpr int32_t kGridCells = kGridColumns * kGridRows;

int32_t cellOf(float v, float origin, int32_t count) {
    const float c = std::floor((v - origin) / kCell);
    if (!(c >= 0.0f))
        return 0;
    return c >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(c);
}

struct cellSpan {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1; // empty when x1 < x0
};

cellSpan cellsOf(const cdBox& b) {
    return cellSpan{cellOf(b.x1, kGridLeft, kGridColumns), cellOf(b.y1, kGridTop, kGridRows),
                    cellOf(b.x2, kGridLeft, kGridColumns), cellOf(b.y2, kGridTop, kGridRows)};
}

// The enemies of one shot pass, by cell. The storage stays from pass to
// pass, so steady play does not allocate.
class enemyGrid {
public:
    void build(const CobjectList<CenemyObject>& enemies) {
        count_ = enemies.slots();
        boxes_.resize(count_);
        spans_.resize(count_);
        start_.assign(kGridCells + 1, 0);
        for (size_t i = 0; i < count_; ++i) {
            spans_[i] = cellSpan{};
            CenemyObject* e = enemies.at(i);
            if (!e)
                continue;
            const cdBox& reach = e->getBox();
            if (reach.empty())
                continue;
            boxes_[i] = reach.at(static_cast<float>(e->x), static_cast<float>(e->y));
            spans_[i] = cellsOf(boxes_[i]);
            forCells(spans_[i], [this](int32_t c) { ++start_[static_cast<size_t>(c) + 1]; });
        }
        for (int32_t c = 0; c < kGridCells; ++c)
            start_[static_cast<size_t>(c) + 1] += start_[static_cast<size_t>(c)];
        entries_.resize(static_cast<size_t>(start_[kGridCells]));
        fill_.assign(start_.begin(), start_.end() - 1);
        // In list order, so every cell holds its enemies in list order.
        for (size_t i = 0; i < count_; ++i)
            forCells(spans_[i], [this, i](int32_t c) {
                entries_[static_cast<size_t>(fill_[static_cast<size_t>(c)]++)] = static_cast<int32_t>(i);
            });
    }

    // The slot of the first enemy in list order, still in the list, that
    // the shot meets; -1 for none.
    int32_t firstHit(CbulletObject* shot, const CobjectList<CenemyObject>& enemies) const {
        if (shot->getBox().empty())
            return -1;
        const cdBox sb = shot->getBox().at(static_cast<float>(shot->x), static_cast<float>(shot->y));
        int32_t best = INT32_MAX;
        forCells(cellsOf(sb), [&](int32_t c) {
            for (int32_t k = start_[static_cast<size_t>(c)]; k < start_[static_cast<size_t>(c) + 1]; ++k) {
                const int32_t i = entries_[static_cast<size_t>(k)];
                if (i >= best)
                    break;
                CenemyObject* e = enemies.at(static_cast<size_t>(i));
                if (e && sb.overlaps(boxes_[static_cast<size_t>(i)]) && CgameWorld::meets(shot, e)) {
                    best = i;
                    break;
                }
            }
        });
        // Enemies that joined the list after the grid was built (none do in
        // the game's own passes) are tried one by one.
        for (size_t i = count_; i < enemies.slots() && static_cast<int32_t>(i) < best; ++i)
            if (CenemyObject* e = enemies.at(i); e && CgameWorld::meets(shot, e)) {
                best = static_cast<int32_t>(i);
                break;
            }
        return best == INT32_MAX ? -1 : best;
    }

private:
    template <class F>
    static void forCells(const cellSpan& s, F f) {
        for (int32_t y = s.y0; y <= s.y1; ++y)
            for (int32_t x = s.x0; x <= s.x1; ++x)
                f(y * kGridColumns + x);
    }

    size_t count_ = 0;
    std::vector<cdBox> boxes_;
    std::vector<cellSpan> spans_;
    std::vector<int32_t> start_; // per cell, its first entry; then the end
    std::vector<int32_t> fill_;
    std::vector<int32_t> entries_;
};

enemyGrid g_enemyGrid;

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
            ship->hit();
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
    g_enemyGrid.build(enemies);
    const cullBox cull = cullBounds();
    shots.pass([&](CbulletObject* s) {
        s->update();
        if (s->noHit)
            return; // neither hit tests nor culling
        const int32_t hit = g_enemyGrid.firstHit(s, enemies);
        if (hit >= 0) {
            CenemyObject* e = enemies.at(static_cast<size_t>(hit));
            e->hit(s->damage);
            // The spark: the y offset is drawn first, then the x offset.
            const int32_t dy = randomInt(-12, 0);
            const int32_t dx = randomInt(-12, 12);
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
            it->collect();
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
            e->hit(damage);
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
