// The world's list passes: the cull edges of every list, the ship struck
// once a frame by free bullets, shots that hit the first enemy in list order
// (also through the grid the shot pass sorts the enemies into), removals in
// the middle of a pass, the spark, items collected before they move, the
// bomb's two operations, and the score and combo they all make.
#include "engine/random.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/items/IitemImpl.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/objects/objectPools.h"
#include "platform/profile.h"
#include "tests/support/scratch.h"
#include "tests/world/play_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tbxtest;

namespace {

// A bullet that, in its first update, fires a child that moves: into the
// enemy it hangs on, or free.
class ForkingBullet : public CbulletObject {
public:
    ForkingBullet(double px, double py) {
        setUp(px, py, 0.0, 0.0, CgameWorld::instance().findDrawDefinition(bulletDraw), bulletDraw, false, 0, 1, 1.0f);
    }
    void update() override {
        if (id == 1) // forked already (the id is free on a bullet)
            return;
        id = 1;
        child = new CshotObject(x, y, 0.0, 1.0, CgameWorld::instance().findDrawDefinition(bulletDraw), 0, 1);
        if (CenemyObject* e = getOwnerEnemy()) {
            child->setOwnerEnemy(e);
            e->addBullet(child);
        } else {
            CgameWorld::instance().addEnemyBullet(child);
        }
    }
    static CshotObject* child;
};
CshotObject* ForkingBullet::child = nullptr;
static_assert(sizeof(ForkingBullet) == sizeof(CbulletObject), "fits a bullet slot");

class Collisions : public PlayTest {
protected:
    // An item that stands where it is put until it is drawn in.
    CitemObject* still(double x, double y, int32_t kind = item500G) {
        CitemObject* it = new CitemObject(0, 0, kind, 1);
        it->x = x;
        it->y = y;
        it->fallSpeed = it->fallAccel = it->fallJerk = 0.0f;
        world->addItem(it);
        return it;
    }
};

// The cull bounds: strictly inside -64 < x < 512 and -64 < y < 664.
struct CullCase {
    double x, y;
    bool kept;
};
const CullCase kCullCases[] = {
    {-64.0, 300.0, false}, {-63.99, 300.0, true}, {512.0, 300.0, false}, {511.99, 300.0, true},
    {200.0, -64.0, false}, {200.0, -63.99, true}, {200.0, 664.0, false}, {200.0, 663.99, true},
};

} // namespace

TEST_F(Collisions, EveryListCullsAtTheSameEdgesAndDeletesAtOnce) {
    placeShip(-1000.0, -1000.0); // touches nothing
    for (const CullCase& c : kCullCases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        CshotObject* bullet = straight(c.x, c.y, bulletDraw);
        world->addEnemyBullet(bullet);
        CshotObject* shot = straight(c.x, c.y, shotDraw);
        world->addShot(shot);
        CitemObject* item = still(c.x, c.y);
        world->createEnemy(1, 999, 0, -1, 0, 0, 10); // no shape: the shot passes it
        CenemyObject* e = world->findEnemy(1);
        e->x = c.x;
        e->y = c.y;
        const int32_t shots = shotPool.liveCount(), items = itemPool.liveCount();
        world->updateEnemyBullets();
        world->updateEnemies();
        world->updateShots();
        world->updateItems();
        // A culled object is gone: only a live one is looked for in its list.
        EXPECT_EQ(shotPool.isLive(bullet) && world->enemyBullets.contains(bullet), c.kept);
        EXPECT_EQ(shotPool.isLive(shot) && world->shots.contains(shot), c.kept);
        EXPECT_EQ(itemPool.isLive(item) && world->items.contains(item), c.kept);
        EXPECT_EQ(world->findEnemy(1) != nullptr, c.kept);
        EXPECT_EQ(shotPool.liveCount(), shots - (c.kept ? 0 : 2)); // not through the queue
        EXPECT_EQ(itemPool.liveCount(), items - (c.kept ? 0 : 1));
        EXPECT_TRUE(world->commands.empty());
        world->enemyBullets.deleteAll();
        world->shots.deleteAll();
        world->items.deleteAll();
        world->enemies.deleteAll();
    }
}

TEST_F(Collisions, TheFirstOfTwoFreeBulletsOnTheShipHitsTheSecondWaitsAFrame) {
    RecordingShip* ship = recordingShip();
    ship->flight.invincible = 1000; // the hit does nothing, the bullet still goes
    CshotObject* first = straight(224.0, 560.0, bulletDraw);
    CshotObject* second = straight(225.0, 561.0, bulletDraw);
    world->addEnemyBullet(first);
    world->addEnemyBullet(second);
    frame();
    EXPECT_EQ(ship->hits, 1);
    EXPECT_FALSE(world->enemyBullets.contains(first));
    EXPECT_TRUE(world->enemyBullets.contains(second));
    frame();
    EXPECT_EQ(ship->hits, 2);
    EXPECT_TRUE(world->enemyBullets.empty());
}

TEST_F(Collisions, ARemovalOrACullInTheMiddleOfAPassStillVisitsTheNext) {
    RecordingShip* ship = recordingShip();
    ship->flight.invincible = 1000;
    // Bullets: the middle one hits the ship, then one that is culled, then one that moves.
    CshotObject* before = straight(100.0, 100.0, bulletDraw, 0.0, 1.0);
    CshotObject* onShip = straight(224.0, 560.0, bulletDraw, 0.0, 1.0);
    CshotObject* away = straight(100.0, -100.0, bulletDraw, 0.0, 1.0);
    CshotObject* after = straight(120.0, 100.0, bulletDraw, 0.0, 1.0);
    for (CshotObject* b : {before, onShip, away, after})
        world->addEnemyBullet(b);
    // Items: the first is collected, the second moves on.
    CitemObject* taken = still(224.0, 560.0);
    CitemObject* next = still(100.0, 300.0);
    next->fallSpeed = 2.0f;
    frame();
    EXPECT_DOUBLE_EQ(before->y, 99.0);
    EXPECT_DOUBLE_EQ(after->y, 99.0);
    EXPECT_EQ(world->enemyBullets.count(), 2u);
    EXPECT_FALSE(world->items.contains(taken));
    EXPECT_DOUBLE_EQ(next->y, 302.0);
}

TEST_F(Collisions, AChildFiredDuringAPassIsVisitedInIt) {
    ForkingBullet* free = new ForkingBullet(100.0, 100.0);
    world->addEnemyBullet(free);
    frame();
    ASSERT_NE(ForkingBullet::child, nullptr);
    EXPECT_DOUBLE_EQ(ForkingBullet::child->y, 99.0);

    CenemyObject* e = enemy(1, 300, 100, 10);
    ForkingBullet* attached = new ForkingBullet(300.0, 120.0);
    attached->setOwnerEnemy(e);
    e->addBullet(attached);
    world->setEnemySimpleMove(1, 2.0f, 0.0f, 0.0f, 0.0f);
    frame();
    ASSERT_TRUE(e->bullets.contains(ForkingBullet::child));
    EXPECT_DOUBLE_EQ(ForkingBullet::child->y, 119.0); // its own step
    // Made where its carried parent stood, then carried in its own visit too.
    EXPECT_DOUBLE_EQ(ForkingBullet::child->x, 304.0);
}

TEST_F(Collisions, AShotHitsTheFirstEnemyInTheListThatItMeetsAndOnlyThatOne) {
    // The first in the list lies to the right of the second, both under the shot.
    CenemyObject* first = enemy(1, 212, 300, 100);
    CenemyObject* second = enemy(2, 196, 300, 100);
    world->addShot(straight(204.0, 300.0, shotDraw, 0.0, 0.0, 7));
    frame();
    EXPECT_EQ(first->hp, 93);
    EXPECT_EQ(second->hp, 100);
    EXPECT_TRUE(world->shots.empty()); // removed, deleted next frame
    EXPECT_EQ(world->play.score, 10);
}

TEST_F(Collisions, TwoShotsOnOneDyingEnemyTheSecondFindsTheNextOrFliesOn) {
    CenemyObject* dying = enemy(1, 200, 300, 5);
    CenemyObject* behind = enemy(2, 200, 300, 100);
    CshotObject* a = straight(200.0, 300.0, shotDraw, 0.0, 0.0, 5);
    CshotObject* b = straight(200.0, 300.0, shotDraw, 0.0, 0.0, 5);
    world->addShot(a);
    world->addShot(b);
    world->updateShots();
    EXPECT_TRUE(dying->killed);
    EXPECT_EQ(behind->hp, 95);
    EXPECT_FALSE(world->shots.contains(b));
    EXPECT_EQ(world->play.score, 200 + 10);

    CenemyObject* alone = enemy(3, 100, 100, 5);
    CshotObject* c = straight(100.0, 100.0, shotDraw, 0.0, 0.0, 5);
    CshotObject* d = straight(100.0, 100.0, shotDraw, 0.0, 0.0, 5);
    world->addShot(c);
    world->addShot(d);
    world->updateShots();
    EXPECT_TRUE(alone->killed);
    EXPECT_TRUE(world->shots.contains(d)); // nothing left to hit: it flies on
}

TEST_F(Collisions, AShotWithoutHitsIsNeverTestedNorCulled) {
    enemy(1, 200, 300, 100);
    CshotObject* through = straight(200.0, 300.0, shotDraw);
    through->noHit = true;
    CshotObject* far = straight(900.0, 300.0, shotDraw);
    far->noHit = true;
    world->addShot(through);
    world->addShot(far);
    frames(2);
    EXPECT_EQ(world->findEnemy(1)->hp, 100);
    EXPECT_TRUE(world->shots.contains(far));
}

TEST_F(Collisions, TheSparkDrawsItsYOffsetFirstThenItsX) {
    enemy(1, 200, 300, 100);
    CshotObject* s = straight(200.0, 310.0, shotDraw, 0.0, 3.0);
    world->addShot(s);
    randomSeed(12345);
    const int32_t dy = randomInt(-12, 0);
    const int32_t dx = randomInt(-12, 12);
    ASSERT_NE(dx, dy);
    randomSeed(12345);
    world->updateShots();
    ASSERT_EQ(world->effects.count(), 1u);
    const CeffectObject* spark = world->effects.at(0);
    EXPECT_DOUBLE_EQ(spark->x, 200.0 + dx);
    EXPECT_DOUBLE_EQ(spark->y, 307.0 + dy); // where the shot was after its move
    EXPECT_EQ(spark->lifetime, 20);
    EXPECT_EQ(spark->drawInstance->getId(), 21);
}

TEST_F(Collisions, TheEnemyBodyStopsTheShipAndDoesNoHarm) {
    RecordingShip* ship = recordingShip();
    enemy(1, 230, 560, 10);
    frame();
    EXPECT_EQ(ship->stops, 1);
    EXPECT_EQ(ship->hits, 0);
}

TEST_F(Collisions, ItemsAreCollectedBeforeTheyMoveAndStillMoveInThatFrame) {
    RecordingShip* ship = recordingShip();
    // On the ship now, and carried off by its own fall in the same pass.
    CitemObject* leaving = still(224.0, 560.0, item1000G);
    leaving->fallSpeed = 40.0f;
    // Carried onto the ship by its fall: collected only in the next frame.
    CitemObject* arriving = still(224.0, 540.0, item2000G);
    arriving->fallSpeed = 20.0f;
    world->play.combo = 3;
    world->play.comboTimer = 7;
    world->play.score = 0;
    world->updateItems();
    EXPECT_EQ(world->play.score, 1000);
    EXPECT_DOUBLE_EQ(leaving->y, 600.0); // its update ran
    EXPECT_FALSE(world->items.contains(leaving));
    EXPECT_TRUE(world->items.contains(arriving));
    EXPECT_DOUBLE_EQ(arriving->y, 560.0);
    world->updateItems();
    EXPECT_EQ(world->play.score, 3000);
    EXPECT_EQ(world->play.combo, 3); // points leave the combo alone
    EXPECT_EQ(world->play.comboTimer, 7);
    EXPECT_EQ(ship->hits, 0);
}

TEST_F(Collisions, EachKindOfItemDoesItsOwnThing) {
    RecordingShip* ship = recordingShip();
    struct Case {
        int32_t kind;
        int32_t score;
    };
    world->play.score = 0;
    for (const Case c : {Case{item500G, 500}, Case{item1000G, 1500}, Case{item2000G, 3500}, Case{itemSmallP, 3500},
                         Case{itemBigP, 3500}, Case{itemBomb, 3500}, Case{itemLife, 3500}}) {
        EXPECT_EQ(world->findDrawDefinition(80 + c.kind) != nullptr, true);
        CitemObject* it = still(224.0, 560.0, c.kind);
        EXPECT_EQ(it->impl->getDraw()->getId(), 80 + c.kind);
        world->updateItems();
        EXPECT_EQ(world->play.score, c.score) << c.kind;
    }
    EXPECT_EQ(ship->powers, (std::vector<int32_t>{10, 100}));
    EXPECT_EQ(ship->bombUps, 1);
    EXPECT_EQ(ship->lifeUps, 1);
}

TEST_F(Collisions, ABombHitsEveryEnemyOnceAndTurnsFreeBulletsIntoItems) {
    for (int32_t i = 0; i < 5; ++i)
        enemy(i, 50 + 60 * i, 100, i % 2 == 0 ? 555 : 556); // every other one survives
    world->play.score = 0;
    world->damageAllEnemies(555);
    EXPECT_EQ(world->enemies.count(), 2u);
    EXPECT_EQ(world->findEnemy(1)->hp, 1);
    EXPECT_EQ(world->findEnemy(3)->hp, 1);
    // Kills at combo 0, 1, 2 and two hits.
    EXPECT_EQ(world->play.score, 200 + 300 + 400 + 10 + 10);
    EXPECT_EQ(world->play.combo, 3);

    CenemyObject* holder = world->findEnemy(1);
    CbulletObject* attached = attach(holder, 0, 20);
    const double xs[] = {10.7, -3.7, 300.2}, ys[] = {20.9, 40.5, -0.5};
    for (int i = 0; i < 3; ++i)
        world->addEnemyBullet(straight(xs[i], ys[i], bulletDraw));
    const int32_t items = itemPool.liveCount();
    world->bulletsToItems();
    EXPECT_TRUE(world->enemyBullets.empty());
    EXPECT_TRUE(holder->bullets.contains(attached));
    ASSERT_EQ(itemPool.liveCount(), items + 3);
    ASSERT_EQ(world->items.count(), 3u);
    const double tx[] = {10.0, -3.0, 300.0}, ty[] = {20.0, 40.0, 0.0}; // toward zero
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(world->items.at(i)->x, tx[i]);
        EXPECT_EQ(world->items.at(i)->y, ty[i]);
        EXPECT_EQ(world->items.at(i)->impl->getDraw()->getId(), 80);
    }
}

TEST_F(Collisions, TheComboLapsesFortyNineFramesAfterTheKill) {
    enemy(1, 200, 300, 1);
    world->addShot(straight(200.0, 300.0, shotDraw));
    frame(); // the kill, then the frame's combo step
    EXPECT_EQ(world->play.combo, 1);
    EXPECT_EQ(world->play.comboTimer, 49);
    frames(48);
    EXPECT_EQ(world->play.combo, 1);
    EXPECT_EQ(world->play.comboTimer, 1);
    frame();
    EXPECT_EQ(world->play.combo, 0);
    EXPECT_EQ(world->play.comboTimer, 0);
}

// The shot pass tries only the enemies near a shot: whatever the shapes and
// places, every shot hits what trying every enemy in list order would hit.
TEST_F(Collisions, TheShotGridHitsWhatTryingEveryEnemyWouldHit) {
    writeFile("ball.ini", "[global]\nani=0\ntexture=square.png\nstateNum=1\n[state0]\nx=0\ny=0\nwidth=16\n"
                          "height=16\nhotPointX=8\nhotPointY=8\nframe=1\nfps=10\nloop=1\nballNum=2\n"
                          "ball0posx=0\nball0posy=0\nball0radius=20\nball1posx=30\nball1posy=-5\nball1radius=3\n");
    writeFile("wide.ini", "[global]\nani=0\ntexture=square.png\nstateNum=1\n[state0]\nx=0\ny=0\nwidth=16\n"
                          "height=16\nhotPointX=8\nhotPointY=8\nframe=1\nfps=10\nloop=1\nrectNum=1\n"
                          "rect0x1=-300\nrect0x2=300\nrect0y1=-2\nrect0y2=2\n");
    writeFile("shotball.ini", "[global]\nani=0\ntexture=square.png\nstateNum=1\n[state0]\nx=0\ny=0\nwidth=4\n"
                              "height=4\nhotPointX=2\nhotPointY=2\nframe=1\nfps=10\nloop=1\nballNum=1\n"
                              "ball0posx=0\nball0posy=0\nball0radius=2\n");
    plat::profileCacheClear();
    world->createDraw(70, "ball.ini");
    world->createDraw(71, "wide.ini");
    world->createDraw(72, "shotball.ini");
    const int32_t enemyDraws[] = {enemyDraw, bigEnemyDraw, 70, 71, 999};
    const int32_t shotDraws[] = {shotDraw, 72, bigEnemyDraw};
    placeShip(-1000.0, -1000.0);
    randomSeed(7);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        world->enemies.forEach([this](CenemyObject* e) { world->removeEnemy(e); });
        world->enemies.compact();
        std::vector<CenemyObject*> es;
        for (int i = 0; i < 60; ++i) {
            CenemyObject* e = enemy(i, randomInt(-60, 508), randomInt(-60, 660), 1000000,
                                    enemyDraws[randomInt(0, 4)]);
            e->x += randomInt(0, 99) / 100.0;
            es.push_back(e);
        }
        std::vector<CshotObject*> ss;
        std::vector<int> expected(es.size(), 0);
        for (int i = 0; i < 400 + 8 * static_cast<int>(es.size()); ++i) {
            double x = randomInt(-70, 520) + randomInt(0, 99) / 100.0, y = randomInt(-70, 670);
            if (i >= 400) {
                // Grazing an enemy's edge, where a pixel decides.
                const CenemyObject* near = es[static_cast<size_t>(i - 400) / 8];
                const double reach = randomInt(0, 1) ? 18.0 : 50.0;
                const double off = reach + randomInt(-200, 200) / 100.0;
                const int side = (i - 400) % 4;
                x = near->x + (side == 0 ? off : side == 1 ? -off : randomInt(-20, 20));
                y = near->y + (side == 2 ? off : side == 3 ? -off : randomInt(-20, 20));
            }
            CshotObject* s = straight(x, y, shotDraws[randomInt(0, 2)]);
            ss.push_back(s);
            world->addShot(s);
            for (size_t k = 0; k < es.size(); ++k)
                if (CgameWorld::meets(s, es[k])) {
                    ++expected[k];
                    break;
                }
        }
        world->updateShots();
        int hits = 0;
        for (size_t k = 0; k < es.size(); ++k) {
            EXPECT_EQ(1000000 - es[k]->hp, expected[k]) << "enemy " << k;
            hits += expected[k];
        }
        EXPECT_GT(hits, 20);
        world->shots.forEach([this](CbulletObject* s) { world->removeShot(s); });
        world->processCommands();
    }
}

// With the game's own ship (its power rules are its own; on a branch where
// the ship does not count power yet there is nothing to see).
TEST_F(Collisions, APowerItemAtFourHundredPointsScoresTwentyTimesItsPoints) {
    delete world->ship;
    world->ship = world->createShip(0);
    world->ship->addPower(*world, 10);
    if (world->ship->powerPoints[world->ship->weapon] == 0)
        GTEST_SKIP() << "the ship does not count power";
    world->ship->x = 224.0;
    world->ship->y = 560.0;
    world->ship->powerPoints[world->ship->weapon] = 400;
    world->play.score = 0;
    still(224.0, 560.0, itemSmallP);
    world->updateItems();
    EXPECT_EQ(world->play.score, 200);
    still(224.0, 560.0, itemBigP);
    world->updateItems();
    EXPECT_EQ(world->play.score, 2200);
}

