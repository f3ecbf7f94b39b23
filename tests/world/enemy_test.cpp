// Enemies in play: hits, tint, kill score and combo; the die events; the
// bullets they carry (moved with them, tested against the ship one hit an
// enemy a frame, culled, and turned into items when a killed enemy goes);
// their movement; an enemy without a draw; the boss mark.
#include "engine/Csprite.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/objects/objectPools.h"
#include "platform/profile.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tests/world/play_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tbxtest;

namespace {

// A bullet whose update vanishes it (as its pattern would) and then moves it
// sideways by its speed; no bigger than a pooled bullet.
class VanishingBullet : public CbulletObject {
public:
    VanishingBullet(double px, double py, double dx) {
        setUp(px, py, 0.0, dx, CgameWorld::instance().findDrawDefinition(bulletDraw), bulletDraw, false, 0, 1, 1.0f);
    }
    void update() override {
        ++updates;
        if (CenemyObject* e = getOwnerEnemy())
            e->removeBullet(this);
        x += speed;
    }
    static int updates;
};
int VanishingBullet::updates = 0;
static_assert(sizeof(VanishingBullet) == sizeof(CbulletObject), "fits a bullet slot");

size_t deletesQueuedFor(const CgameWorld& w, const void* object) {
    size_t n = 0;
    for (const worldCommand& c : w.commands)
        if (c.code == deleteObject && c.arg == reinterpret_cast<uintptr_t>(object))
            ++n;
    return n;
}

class Enemies : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        VanishingBullet::updates = 0;
    }
    // A move file, as the stage script would load it under id.
    void move(int32_t id, const std::string& text) {
        const std::string name = "move" + std::to_string(id) + ".ini";
        tbxtest::writeFile(name, text);
        plat::profileCacheClear();
        world->createMove(id, name.c_str());
    }
};

} // namespace

TEST_F(Enemies, AHitScoresTenAndTintsByTheHitPointsLeftAndTheKillScoresWithTheCombo) {
    struct Case {
        int32_t damage, tint;
    };
    for (const Case c : {Case{10, 6}, Case{1, 9}, Case{28, 0}, Case{29, 0}}) {
        CenemyObject* e = enemy(1, 100, 100, 30);
        world->play.score = 0;
        world->play.comboTimer = 3;
        EXPECT_FALSE(e->hit(*world, c.damage)) << c.damage;
        EXPECT_EQ(e->hp, 30 - c.damage);
        EXPECT_EQ(world->play.score, 10);
        EXPECT_EQ(world->play.comboTimer, 50);
        EXPECT_EQ(world->play.combo, 0);
        EXPECT_EQ(e->drawInstance->getTintLevel(), c.tint) << c.damage;
        world->removeEnemy(e);
    }

    CenemyObject* e = enemy(2, 100, 100, 30);
    world->play.score = 1000;
    world->play.combo = 0;
    e->hit(*world, 10);
    EXPECT_TRUE(e->hit(*world, 20));
    EXPECT_EQ(e->hp, 0);
    EXPECT_EQ(world->play.score, 1000 + 10 + 200); // at combo 0 exactly the kill score
    EXPECT_EQ(world->play.combo, 1);
    EXPECT_EQ(world->play.comboTimer, 50);
    EXPECT_TRUE(e->killed);
    EXPECT_FALSE(world->enemies.contains(e));
    EXPECT_EQ(world->findEnemy(2), nullptr);
    EXPECT_EQ(deletesQueuedFor(*world, e), 1u);
    EXPECT_FALSE(e->hit(*world, 5)) << "a killed enemy takes no further hit";
    EXPECT_EQ(world->play.score, 1210);

    // The next kill within the combo adds the bonus of the kills before it.
    CenemyObject* next = enemy(3, 100, 100, 5);
    world->setEnemyScore(3, 700);
    EXPECT_TRUE(next->hit(*world, 50));
    EXPECT_EQ(next->hp, -45);
    EXPECT_EQ(world->play.score, 1210 + 100 + 700);
    EXPECT_EQ(world->play.combo, 2);
}

TEST_F(Enemies, ScoresStayWithinTheRangeOfTheScore) {
    CenemyObject* e = enemy(1, 100, 100, 1);
    world->setEnemyScore(1, INT32_MAX);
    world->play.combo = 5;
    world->play.score = 100;
    e->hit(*world, INT32_MAX);
    EXPECT_EQ(world->play.score, INT32_MAX);
    CenemyObject* low = enemy(2, 100, 100, INT32_MIN + 1);
    low->hit(*world, INT32_MAX); // the hit points do not wrap round
    EXPECT_EQ(low->hp, INT32_MIN);
}

TEST_F(Enemies, DieEventsRunOnceInTheirOrderAndUnknownTypesDoNothing) {
    squareDraw("fx.ini", 8);
    spriteDraw("fx3.ini", "square.png", 8, 8, 3);
    world->createDraw(60, "fx3.ini");
    world->createDraw(61, "fx.ini");
    CenemyObject* e = enemy(1, 150, 120, 10);
    e->x = 150.75;
    world->setEnemyDieEvent(1, dieEffect, 60, 2); // p2 is not a clip: clip 0 plays
    world->setEnemyDieEvent(1, 2, 61, 3);
    world->setEnemyDieEvent(1, 7, 61, 3);
    world->setEnemyDieEvent(1, dieEffect, 61, 0);
    world->setEnemyDieEvent(1, dieDropItems, item1000G, 0); // none
    world->setEnemyDieEvent(1, dieDropItems, item2000G, 3);
    world->setEnemyDieEvent(1, dieDropItems, itemLife, -4); // none
    const size_t effectsBefore = world->effects.count();
    e->hit(*world, 100);
    ASSERT_EQ(world->effects.count(), effectsBefore + 2);
    CeffectObject* first = world->effects.at(world->effects.slots() - 2);
    CeffectObject* second = world->effects.at(world->effects.slots() - 1);
    EXPECT_EQ(first->drawInstance->getId(), 60);
    EXPECT_EQ(first->drawInstance->getSprite()->clip, 0);
    EXPECT_EQ(first->lifetime, 70);
    EXPECT_EQ(first->x, 150.75); // the effect at the enemy's own position
    EXPECT_EQ(first->y, 120.0);
    EXPECT_EQ(second->drawInstance->getId(), 61);

    ASSERT_EQ(world->items.count(), 3u);
    world->items.forEach([](CitemObject* it) {
        EXPECT_EQ(it->impl->getDraw()->getId(), 82);
        EXPECT_LE(std::fabs(it->x - 150.0), 12.0); // from the whole pixel, scattered by 4 x 3
        EXPECT_LE(std::fabs(it->y - 120.0), 12.0);
    });
    EXPECT_TRUE(e->dieEvents.empty());
    e->runDieEvents(*world); // run once: nothing more
    EXPECT_EQ(world->items.count(), 3u);
    EXPECT_EQ(world->effects.count(), effectsBefore + 2);
}

TEST_F(Enemies, AStageClearDieEventPostsTheClearAndExplodesTheBoss) {
    CenemyObject* e = enemy(1, 200, 90, 10);
    world->setEnemyDieEvent(1, dieStageClear, 0, 0);
    e->hit(*world, 10);
    ASSERT_FALSE(world->commands.empty());
    EXPECT_EQ(world->commands.back().code, stageClear);
    frame();
    EXPECT_EQ(world->play.clearCountdown, 119); // set by the command, lowered by the frame's countdown
}

TEST_F(Enemies, ADropLargerThanThePoolStopsWhereThePoolRunsOut) {
    tbxtest::LogCapture log;
    CitemObject* held = new CitemObject(10, 10, item500G, 1);
    world->addItem(held);
    CenemyObject* e = enemy(1, 200, 300, 1);
    world->setEnemyDieEvent(1, dieDropItems, item500G, INT32_MAX);
    e->hit(*world, 1);
    EXPECT_EQ(itemPool.freeCount(), 0);
    EXPECT_EQ(world->items.count(), static_cast<size_t>(objectPoolCapacity));
    EXPECT_EQ(log.count("the item pool gave 3999"), 1);
    // Scattered by at most the pool's worth.
    world->items.forEach([](CitemObject* it) { EXPECT_LE(std::fabs(it->x - 200.0), 4.0 * objectPoolCapacity); });
}

TEST_F(Enemies, AKilledEnemyLeavesAnItemWhereEachOfItsBulletsStoppedACulledOrClearedOneNone) {
    struct Case {
        const char* how;
        size_t items;
    };
    for (const Case c : {Case{"killed", 3}, Case{"culled", 0}, Case{"cleared", 0}}) {
        SCOPED_TRACE(c.how);
        world->items.deleteAll();
        CenemyObject* e = enemy(1, 200, 100, 10);
        attach(e, -20, 5);
        attach(e, 0, 30);
        CbulletObject* third = attach(e, 20, 5);
        ASSERT_NE(third, nullptr);
        third->x += 0.9;
        third->y -= 0.9;
        const int32_t bulletsLive = bulletPool.liveCount();
        if (std::string(c.how) == "killed") {
            e->hit(*world, 10);
            EXPECT_TRUE(world->items.empty()); // not before the deletion
            frame();
        } else if (std::string(c.how) == "culled") {
            e->y = -64.0; // culled by the next enemy pass
            frame();
        } else {
            world->clear(false);
        }
        EXPECT_EQ(world->findEnemy(1), nullptr);
        EXPECT_EQ(bulletPool.liveCount(), bulletsLive - 3);
        ASSERT_EQ(world->items.count(), c.items);
        if (c.items == 3) {
            world->items.compact();
            // Where the bullets stopped (truncated), no scatter; the items
            // then made their first fall or not, depending on the frame.
            EXPECT_EQ(world->items.at(0)->impl->getDraw()->getId(), 80);
            EXPECT_EQ(world->items.at(0)->x, 180.0);
            EXPECT_EQ(world->items.at(1)->x, 200.0);
            EXPECT_EQ(world->items.at(2)->x, 220.0);
        }
        if (std::string(c.how) == "cleared")
            break; // the definitions went with the stage
    }
}

TEST_F(Enemies, CarryTheirBulletsByTheirOwnMovement) {
    CenemyObject* e = enemy(1, 100, 100, 10);
    CbulletObject* b = attach(e, 10, 40);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getOwnerEnemy(), e);
    EXPECT_FALSE(world->enemyBullets.contains(b));
    world->setEnemySimpleMove(1, 2.0f, 1.0f, 0.5f, 0.0f);
    frame();
    EXPECT_DOUBLE_EQ(e->x, 102.0);
    EXPECT_DOUBLE_EQ(b->x, 112.0);
    EXPECT_DOUBLE_EQ(b->y, 141.0);
    frame();
    EXPECT_DOUBLE_EQ(e->x, 104.5);
    EXPECT_DOUBLE_EQ(b->x, 114.5);
    EXPECT_DOUBLE_EQ(b->y, 142.0);
}

TEST_F(Enemies, BulletsOfOneEnemyHitTheShipOnceAFrameThoseOfTwoEnemiesTwice) {
    RecordingShip* ship = recordingShip();
    ship->flight.invincible = 1000; // hits are counted, none costs the ship
    CenemyObject* a = enemy(1, 224, 400, 10);
    CbulletObject* a1 = attach(a, 0, 160); // on the ship
    CbulletObject* a2 = attach(a, 1, 160); // on the ship too
    frame();
    EXPECT_EQ(ship->hits, 1);
    EXPECT_FALSE(a->bullets.contains(a1));
    EXPECT_TRUE(a->bullets.contains(a2));
    EXPECT_EQ(deletesQueuedFor(*world, a1), 1u);
    frame(); // the second is tested again
    EXPECT_EQ(ship->hits, 2);
    EXPECT_FALSE(a->bullets.contains(a2));

    ship = placeShip(224.0, 560.0);
    ship->flight.invincible = 1000;
    CenemyObject* b = enemy(2, 300, 300, 10);
    attach(a, 0, 160);
    attach(b, -76, 260);
    frame();
    EXPECT_EQ(ship->hits, 2);
}

TEST_F(Enemies, ABulletThatVanishedInItsUpdateIsTestedButNeitherCulledNorDeletedAgain) {
    tbxtest::LogCapture log;
    CenemyObject* e = enemy(1, 100, 100, 10);
    // Far outside the field after its update, and gone from the list in it.
    VanishingBullet* gone = new VanishingBullet(100.0, 100.0, -400.0);
    gone->setOwnerEnemy(e);
    e->addBullet(gone);
    CshotObject* next = straight(100.0, 110.0, bulletDraw, 0.0, 1.0);
    next->setOwnerEnemy(e);
    e->addBullet(next);
    const int32_t live = bulletPool.liveCount();
    frame();
    EXPECT_EQ(VanishingBullet::updates, 1);
    EXPECT_DOUBLE_EQ(next->y, 109.0); // the next one was visited
    EXPECT_EQ(deletesQueuedFor(*world, gone), 1u);
    EXPECT_EQ(bulletPool.liveCount(), live); // not deleted by the cull
    frame();
    EXPECT_EQ(bulletPool.liveCount(), live - 1); // by its queued command, once
    EXPECT_FALSE(log.contains("refused"));

    // One that vanishes on the ship still hits it, once, and is queued once;
    // the bullet after it is visited but not tested.
    RecordingShip* ship = recordingShip();
    ship->flight.invincible = 1000;
    VanishingBullet* onShip = new VanishingBullet(224.0, 560.0, 0.0);
    onShip->setOwnerEnemy(e);
    e->addBullet(onShip);
    CshotObject* after = straight(224.0, 561.0, bulletDraw, 0.0, 1.0);
    after->setOwnerEnemy(e);
    e->addBullet(after);
    frame();
    EXPECT_EQ(ship->hits, 1);
    EXPECT_EQ(deletesQueuedFor(*world, onShip), 1u);
    EXPECT_DOUBLE_EQ(after->y, 560.0);
    EXPECT_TRUE(e->bullets.contains(after));
}

TEST_F(Enemies, AttachedBulletsAreCulledAtTheEdgesOfTheWidenedField) {
    struct Case {
        double x, y;
        bool kept;
    };
    const Case cases[] = {{-65.0, 300.0, false}, {-64.0, 300.0, false}, {-63.0, 300.0, true},
                          {512.0, 300.0, false}, {511.99, 300.0, true}, {200.0, -64.0, false},
                          {200.0, -63.99, true}, {200.0, 664.0, false}, {200.0, 663.99, true}};
    CenemyObject* e = enemy(1, 200, 300, 10);
    std::vector<CshotObject*> bullets;
    for (const Case& c : cases) {
        CshotObject* b = straight(c.x, c.y, bulletDraw);
        b->setOwnerEnemy(e);
        e->addBullet(b);
        bullets.push_back(b);
    }
    const int32_t shotsLive = shotPool.liveCount();
    int kept = 0;
    frame();
    for (size_t i = 0; i < bullets.size(); ++i)
        if (cases[i].kept) {
            EXPECT_TRUE(e->bullets.contains(bullets[i])) << cases[i].x << ", " << cases[i].y;
            ++kept;
        }
    EXPECT_EQ(e->bullets.count(), static_cast<size_t>(kept));
    EXPECT_EQ(shotPool.liveCount(), shotsLive - (static_cast<int32_t>(bullets.size()) - kept)); // deleted at once
}

TEST_F(Enemies, ALinearMoverOverridesTheBehaviourUntilANewMoveCancelsIt) {
    move(5, "[info]\ntype=1\nnodes=1\n[0]\nstate=2\ndestX=300\ndestY=100\nspeedX=3\nspeedY=0\naccX=0\naccY=0\n"
            "next_node=-1\n");
    world->createEnemy(1, enemyDraw, 0, 5, 100, 100, 10);
    CenemyObject* e = world->findEnemy(1);
    ASSERT_NE(e->moveBehavior, nullptr);
    EXPECT_EQ(e->state, 2); // node 0 started
    EXPECT_FALSE(e->moveStopped);
    frame();
    EXPECT_DOUBLE_EQ(e->x, 103.0);
    world->setEnemySimpleMove(1, 0.0f, 2.0f, 0.0f, 0.0f);
    frame();
    EXPECT_DOUBLE_EQ(e->x, 103.0); // only the linear move
    EXPECT_DOUBLE_EQ(e->y, 102.0);
    world->changeEnemyMove(1, 5);
    EXPECT_EQ(e->simpleMove, nullptr);
    frame();
    EXPECT_DOUBLE_EQ(e->x, 106.0);
    EXPECT_DOUBLE_EQ(e->y, 102.0);

    // No move, or a move id no definition has: the enemy stands.
    for (int32_t id : {-1, 77}) {
        world->setEnemySimpleMove(1, 1.0f, 1.0f, 0.0f, 0.0f);
        world->changeEnemyMove(1, id);
        EXPECT_EQ(e->moveBehavior, nullptr) << id;
        EXPECT_EQ(e->simpleMove, nullptr) << id;
        EXPECT_TRUE(e->moveStopped) << id;
        e->resumeMove(); // nothing to resume
        const double x = e->x;
        frame();
        EXPECT_EQ(e->x, x) << id;
    }
}

TEST_F(Enemies, ShowTheClipTheirMoveAsksForFromTheNextDraw) {
    spriteDraw("three.ini", "square.png", 16, 16, 3);
    world->createDraw(62, "three.ini");
    world->createEnemy(1, 62, 1, -1, 100, 100, 10);
    CenemyObject* e = world->findEnemy(1);
    EXPECT_EQ(e->drawInstance->getSprite()->clip, 1); // the clip it was made with
    frame();
    EXPECT_EQ(e->drawInstance->getSprite()->clip, 1); // state 0 does not undo it
    e->state = 2;
    frame();
    EXPECT_EQ(e->drawInstance->getSprite()->clip, 2);
    EXPECT_EQ(e->currentSeq, 2);
}

TEST_F(Enemies, AnEnemyWithoutADrawHasNoShapeAndNoTintAndIsDrawnAsNothing) {
    CenemyObject* e = enemy(1, 224, 560, 30, 999); // on the ship
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->drawInstance, nullptr);
    EXPECT_EQ(e->getCollision(), nullptr);
    world->addShot(straight(224.0, 560.0, shotDraw));
    record().clear();
    frame();
    EXPECT_EQ(recordingShip()->stops, 0);
    EXPECT_EQ(e->hp, 30);              // the shot passes
    EXPECT_EQ(world->shots.count(), 1u);
    EXPECT_FALSE(e->hit(*world, 5));           // a bomb still hits it
    EXPECT_EQ(e->hp, 25);
    EXPECT_TRUE(e->hit(*world, 25));
}

TEST_F(Enemies, DeletingAnyEnemyMarkedAsBossForgetsTheBoss) {
    CenemyObject* first = enemy(1, 100, 100, 10);
    CenemyObject* second = enemy(2, 200, 100, 10);
    world->setEnemyAssHp(1);
    world->setEnemyAssHp(2);
    EXPECT_EQ(world->boss, second);
    EXPECT_TRUE(first->boss);
    first->hit(*world, 10);
    EXPECT_EQ(world->boss, second); // until the first is deleted
    frame();
    EXPECT_EQ(world->boss, nullptr);
    EXPECT_NE(world->findEnemy(2), nullptr);
}

TEST_F(Enemies, DuplicateIdsReachTheFirstInTheListAndThenTheNext) {
    CenemyObject* a = enemy(4, 100, 100, 10);
    CenemyObject* b = enemy(4, 200, 100, 10);
    CenemyObject* c = enemy(4, 300, 100, 10);
    world->setEnemyScore(4, 1);
    EXPECT_EQ(a->score, 1);
    EXPECT_EQ(b->score, 200);
    EXPECT_EQ(world->findEnemy(4), a);
    b->hit(*world, 10);
    EXPECT_EQ(world->findEnemy(4), a);
    a->y = 700.0; // culled
    frame();
    EXPECT_EQ(world->findEnemy(4), c);
    world->clear(false);
    EXPECT_EQ(world->findEnemy(4), nullptr);
    EXPECT_TRUE(world->enemyIndex.empty());
}
