// Bullets on the BulletML runner, in the running world: aim, speeds and
// accelerations, simple and child bullets into the lists of their kind, the
// vanish, the ship's weapon-2 shots, and what the runner gives back.
#include "game/world/bullets/CMyBulletCommand.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/objects/objectPools.h"
#include "platform/input_keys.h"
#include "tests/support/alloc_probe.h"
#include "tests/world/ship_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Checks bullets by giving the world a short BulletML text under an id, making a bullet on that
// id, and stepping it either alone with update() or with the whole world through frame(). A
// bullet's update() runs its pattern through its runner, and what the pattern fires lands in the
// world's enemy bullets, in the world's shots or in the list of the enemy that the bullet hangs
// on. The tests then read those lists, the posted commands, the pool counts and the log. The
// pattern must be set before the bullet is made, and a removed bullet stays in the pool until the
// command pass deletes it.
constexpr double kPi = 3.141592653589793;

// The fixture starts every test with a ship in a running world. Its helpers put a bullet into the
// world's list and then tell what a step added or posted for deletion.
class BulletRunner : public tbxtest::ShipTest {
protected:
    void SetUp() override {
        ShipTest::SetUp();
        enterAs(0);
    }
    // A free enemy bullet on the pattern at (x, y), in the world's list.
    CbulletObject* enemyBullet(int32_t patternId, double x, double y, double direction = 0.0, double speed = 0.0) {
        // After the position come the direction in radians, the speed, the draw id, the player
        // flag, the seq, the damage and the rank. Here the bullet is an enemy's, has draw id -1
        // and runs at rank 1.
        CbulletObject* b = world->makeBullet(patternId, x, y, direction, speed, -1, false, 0, 1, 1.0f);
        // An id without a pattern gives null, which must not enter the list; the caller gets the
        // null and has to check it.
        if (b)
            world->addEnemyBullet(b);
        return b;
    }
    // The objects of a list that were not in before.
    static std::vector<CbulletObject*> added(const std::vector<CbulletObject*>& before,
                                             const std::vector<CbulletObject*>& now) {
        // Compares addresses without touching the objects and keeps the order of the later list. A
        // new bullet in the slot of one deleted in between would pass for an old one, so take both
        // lists around a single step.
        std::vector<CbulletObject*> out;
        for (CbulletObject* b : now)
            if (std::find(before.begin(), before.end(), b) == before.end())
                out.push_back(b);
        return out;
    }
    // Reads the queue as it stands, so it must be called before the next frame() carries the
    // commands out.
    int deletionsPostedFor(const CgameObject* o) const {
        int n = 0;
        for (const worldCommand& c : world->commands)
            if (c.code == deleteObject && c.arg == reinterpret_cast<uintptr_t>(o))
                ++n;
        return n;
    }
};

TEST_F(BulletRunner, AnAimedShotPointsAtTheShipAndStraightDownWithoutOne) {
    // No direction is given, so BulletML aims the shot at the ship. The long wait keeps the bullet
    // from firing again or finishing.
    pattern(1, "<fire><speed>1</speed><bullet/></fire><wait>1000</wait>");
    const struct {
        double shipX, shipY;
        double degrees;
    } cases[] = {{100, 300, 180}, {300, 100, 90}, {100, -100, 0}, {-100, 100, 270}, {300, 300, 135}};
    // Degrees run clockwise from straight up, and y grows downward. With the bullet at (100, 100),
    // a ship at (300, 300) is as far right as it is down, which gives 135.
    for (const auto& c : cases) {
        // The ship has to be in place before update(), as the aim is taken while the pattern runs.
        ship()->x = c.shipX;
        ship()->y = c.shipY;
        // A fresh bullet for each case, since the one before has fired and is in its wait.
        CbulletObject* b = enemyBullet(1, 100.0, 100.0);
        ASSERT_NE(b, nullptr);
        // Taken after the new bullet was listed, so that the bullet itself does not count as
        // fired.
        const auto before = listed(world->enemyBullets);
        b->update();
        const auto fired = added(before, listed(world->enemyBullets));
        ASSERT_EQ(fired.size(), 1u);
        // The library keeps directions within 0 to 360: straight up is 0 or 360.
        const double deg = std::fmod(fired[0]->direction * 180.0 / kPi + 360.0, 360.0);
        EXPECT_NEAR(deg, c.degrees, 1e-9) << "ship at " << c.shipX << ", " << c.shipY;
        EXPECT_NE(dynamic_cast<CshotObject*>(fired[0]), nullptr);
    }
    // The ship is only unhooked, not deleted, and goes back into the world below.
    CvanshipObject* kept = world->ship;
    world->ship = nullptr;
    CbulletObject* b = enemyBullet(1, 100.0, 100.0);
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->runner->getAimDirection(), 180.0);
    world->ship = kept;
}

TEST_F(BulletRunner, SimpleFireAt90MovesRightAndAt180MovesDown) {
    // There is no wait between the two fires, so a single update makes both shots.
    pattern(1, "<fire><direction type=\"absolute\">90</direction><speed>2</speed><bullet/></fire>"
               "<fire><direction type=\"absolute\">180</direction><speed>2</speed><bullet/></fire>");
    CbulletObject* b = enemyBullet(1, 100.0, 100.0);
    ASSERT_NE(b, nullptr);
    b->update();
    auto shots = listed(world->enemyBullets);
    // The firing bullet is first in the list, followed by its shots in the order they were fired.
    ASSERT_EQ(shots.size(), 3u);
    CbulletObject* right = shots[1];
    CbulletObject* down = shots[2];
    // Five steps at speed 2 make 10 pixels: x goes from 100 to 110 for one shot, y from 100 to 110
    // for the other.
    for (int i = 0; i < 5; ++i) {
        right->update();
        down->update();
    }
    EXPECT_NEAR(right->x, 110.0, 1e-9);
    EXPECT_NEAR(right->y, 100.0, 1e-9);
    EXPECT_NEAR(down->x, 100.0, 1e-9);
    EXPECT_NEAR(down->y, 110.0, 1e-9);
}

TEST_F(BulletRunner, DirectionsTurnBetweenDegreesAndRadiansAndAccelerationsKeepTheOtherAxis) {
    // A pattern that just waits leaves direction and speed to the calls below.
    pattern(1, "<wait>1000</wait>");
    CbulletObject* b = enemyBullet(1, 100.0, 100.0, kPi, 3.0); // down at 3
    ASSERT_NE(b, nullptr);
    CMyBulletCommand* r = b->runner;
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->getBulletDirection(), 180.0, 1e-9);
    EXPECT_NEAR(r->getBulletSpeedX(), 0.0, 1e-9);
    EXPECT_NEAR(r->getBulletSpeedY(), 3.0, 1e-9);

    // The call sets the speed along x and leaves y alone: 2 across and 3 down make a speed of
    // sqrt(4 + 9).
    r->doAccelX(2.0);
    EXPECT_NEAR(r->getBulletSpeedX(), 2.0, 1e-9);
    EXPECT_NEAR(r->getBulletSpeedY(), 3.0, 1e-9);
    EXPECT_NEAR(b->speed, std::sqrt(13.0), 1e-12);
    // Two steps of (2, 3) from (100, 100) end at (104, 106).
    b->update();
    b->update();
    EXPECT_NEAR(b->x, 104.0, 1e-9);
    EXPECT_NEAR(b->y, 106.0, 1e-9);

    // The value replaces the speed along y, it is not added: 3 becomes -1, not 2. The next step
    // goes from (104, 106) to (106, 105).
    r->doAccelY(-1.0); // now rising, still 2 to the right
    EXPECT_NEAR(r->getBulletSpeedX(), 2.0, 1e-9);
    EXPECT_NEAR(r->getBulletSpeedY(), -1.0, 1e-9);
    b->update();
    EXPECT_NEAR(b->x, 106.0, 1e-9);
    EXPECT_NEAR(b->y, 105.0, 1e-9);

    r->doChangeDirection(90.0);
    EXPECT_NEAR(r->getBulletDirection(), 90.0, 1e-9);
    // A negative angle comes back within the circle, -90 as 270.
    r->doChangeDirection(-90.0);
    EXPECT_NEAR(r->getBulletDirection(), 270.0, 1e-9);
    r->doChangeSpeed(1.5);
    EXPECT_DOUBLE_EQ(r->getBulletSpeed(), 1.5);
    // What the pattern cannot mean: no direction at all, no speed without end.
    r->doChangeDirection(std::nan(""));
    // Not a number is ignored, so the 270 from before still stands.
    EXPECT_NEAR(r->getBulletDirection(), 270.0, 1e-9);
    // A finite speed beyond the limit is cut to maxSpeed, while an infinite one below becomes 0
    // and not the limit.
    r->doChangeSpeed(1e9);
    EXPECT_DOUBLE_EQ(b->speed, CMyBulletCommand::maxSpeed);
    r->doChangeSpeed(HUGE_VAL);
    EXPECT_DOUBLE_EQ(b->speed, 0.0);
}

TEST_F(BulletRunner, TheRankAndTheTurnReachThePattern) {
    // The rank sets the speed; the wait counts the world's frames.
    pattern(1, "<wait>5</wait><fire><speed>$rank * 4</speed><bullet/></fire>");
    // At rank 0.5 the pattern's $rank * 4 gives the speed 2.0 checked below.
    CbulletObject* b = world->makeBullet(1, 100.0, 100.0, 0.0, 0.0, -1, false, 0, 1, 0.5f);
    ASSERT_NE(b, nullptr);
    world->addEnemyBullet(b);
    // The number of the first frame in which the bullet runs. After a wait of 5 the shot is due at
    // start + 5: from frame 10, start is 11 and the shot comes in 16.
    const int32_t start = world->play.frame + 1;
    int32_t firedAt = -1;
    // The limit of 20 frames ends the loop if nothing is fired; firedAt then stays -1 and the
    // check fails.
    while (firedAt < 0 && world->play.frame < start + 20) {
        frame();
        if (world->enemyBullets.count() > 1)
            firedAt = world->play.frame;
    }
    EXPECT_EQ(firedAt, start + 5);
    const auto all = listed(world->enemyBullets);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_DOUBLE_EQ(all[1]->speed, 2.0);
    EXPECT_EQ(b->runner->getTurn(), world->play.frame);
}

TEST_F(BulletRunner, ChildrenOfAnAttachedBulletHangOnItsEnemyButStraightOnesAreFree) {
    // The first bullet has an action of its own and so needs a runner; the second has none and
    // becomes a plain straight shot.
    pattern(1, "<fire><bullet><action><wait>1000</wait></action></bullet></fire>"
               "<fire><bullet/></fire><wait>1000</wait>");
    world->createEnemy(7, -1, 0, -1, 200, 100, 100);
    CenemyObject* enemy = world->findEnemy(7);
    ASSERT_NE(enemy, nullptr);
    // The fire point is offset by (0, 10) from the enemy at (200, 100), hence the root's y of 110.
    world->enemyFire(7, 1, 1.0f, -1, 0, 10, 1, 0);
    ASSERT_EQ(enemy->bullets.count(), 1u);
    CbulletObject* root = enemy->bullets.at(0);
    EXPECT_EQ(root->getOwnerEnemy(), enemy);
    EXPECT_DOUBLE_EQ(root->y, 110.0);

    const size_t freeBefore = world->enemyBullets.count();
    root->update();
    ASSERT_EQ(enemy->bullets.count(), 2u);
    CbulletObject* child = enemy->bullets.at(1);
    EXPECT_EQ(child->getOwnerEnemy(), enemy);
    EXPECT_NE(child->runner, nullptr);
    ASSERT_EQ(world->enemyBullets.count(), freeBefore + 1);
    // New bullets are appended, so the last one is the shot just fired.
    CbulletObject* straight = listed(world->enemyBullets).back();
    EXPECT_EQ(straight->runner, nullptr);
    EXPECT_EQ(straight->getOwnerEnemy(), nullptr);

    // A grandchild of the attached child hangs on the same enemy.
    pattern(2, "<fire><bullet><action><fire><bullet><action><wait>9</wait></action></bullet></fire></action>"
               "</bullet></fire><wait>1000</wait>");
    world->enemyFire(7, 2, 1.0f, -1, 0, 0, 1, 0);
    // The newest bullet sits in the last slot. The same lookup after each update below finds what
    // that update fired.
    CbulletObject* second = enemy->bullets.at(enemy->bullets.slots() - 1);
    second->update();
    CbulletObject* kid = enemy->bullets.at(enemy->bullets.slots() - 1);
    kid->update();
    CbulletObject* grandchild = enemy->bullets.at(enemy->bullets.slots() - 1);
    // Had the child fired nothing, the last slot would still hold the child itself.
    EXPECT_NE(grandchild, kid);
    EXPECT_EQ(grandchild->getOwnerEnemy(), enemy);
}

TEST_F(BulletRunner, ChildrenOfAPlayerShotArePlayerShotsLikeTheirParentButNeverNoHit) {
    pattern(1, "<fire><bullet><action><wait>1000</wait></action></bullet></fire><fire><bullet/></fire>"
               "<wait>1000</wait>");
    picture("3shot.png", 16, 16);
    spriteDraw("shot.ini", "shot.png", 8, 8, 3);
    world->createDraw(3, "shot.ini");
    // Draw 3, seq 2 and damage 17 differ from the values used elsewhere, so a child can have them
    // only from its parent.
    CbulletObject* parent = world->makeBullet(1, 50.0, 300.0, 0.0, 0.0, 3, true, 2, 17, 1.0f);
    ASSERT_NE(parent, nullptr);
    // Set on the parent to show that the children do not take it over.
    parent->noHit = true;
    world->addShot(parent);
    const size_t enemyBulletsBefore = world->enemyBullets.count();
    parent->update();
    const auto shots = listed(world->shots);
    // The parent, then the child with a runner, then the straight one.
    ASSERT_EQ(shots.size(), 3u);
    for (CbulletObject* c : {shots[1], shots[2]}) {
        EXPECT_EQ(c->drawId, 3);
        EXPECT_EQ(c->seq, 2);
        EXPECT_EQ(c->damage, 17);
        EXPECT_FALSE(c->noHit);
        ASSERT_NE(c->drawInstance, nullptr);
        // The seq also picks the clip of the sprite that is drawn.
        EXPECT_EQ(c->drawInstance->getSprite()->clip, 2);
    }
    EXPECT_TRUE(shots[1]->player);
    EXPECT_NE(shots[1]->runner, nullptr);
    EXPECT_EQ(shots[2]->runner, nullptr);
    EXPECT_EQ(world->enemyBullets.count(), enemyBulletsBefore);
}

TEST_F(BulletRunner, TwoVanishingTopLevelActionsRemoveTheirBulletOnce) {
    // Both top-level actions run in the same update, so the second vanish meets a bullet that has
    // already left its list.
    patternXml(1, "<bulletml><action label=\"top1\"><vanish/></action><action label=\"top2\"><vanish/></action>"
                  "</bulletml>");
    CbulletObject* b = enemyBullet(1, 100.0, 100.0);
    ASSERT_NE(b, nullptr);
    const int32_t live = bulletPool.liveCount();
    b->update();
    EXPECT_FALSE(world->enemyBullets.contains(b));
    // The bullet is out of the list but not yet deleted, so its address is still good here.
    EXPECT_EQ(deletionsPostedFor(b), 1);
    frame(); // the command pass deletes it
    EXPECT_EQ(bulletPool.liveCount(), live - 1);
    EXPECT_FALSE(harness.log.contains("refused"));

    // The same for a bullet that hangs on an enemy.
    world->createEnemy(7, -1, 0, -1, 200, 100, 100);
    CenemyObject* enemy = world->findEnemy(7);
    ASSERT_NE(enemy, nullptr);
    world->enemyFire(7, 1, 1.0f, -1, 0, 0, 1, 0);
    CbulletObject* attached = enemy->bullets.at(0);
    attached->update();
    EXPECT_TRUE(enemy->bullets.empty());
    EXPECT_EQ(deletionsPostedFor(attached), 1);
}

TEST_F(BulletRunner, WeaponTwoShotsFollowTheShipAndRiseTenAFrameWithoutRunningTheirPattern) {
    // Were the pattern run, it would fire and vanish.
    pattern(8, "<fire><bullet/></fire><vanish/>");
    // These two draw ids make a player's bullet follow the ship instead of running its pattern.
    for (int32_t drawId : {8, 11}) {
        ship()->x = 100.0;
        // The speed of 5 has no say: the shot rises 10 a step, from 400 to 390 and then 380.
        CbulletObject* s = world->makeBullet(8, 100.0, 400.0, 0.0, 5.0, drawId, true, 0, 8, 1.0f);
        ASSERT_NE(s, nullptr);
        world->addShot(s);
        const size_t count = world->shots.count();
        s->update();
        EXPECT_DOUBLE_EQ(s->y, 390.0);
        ship()->x = 140.5;
        s->update();
        EXPECT_DOUBLE_EQ(s->x, 140.5);
        EXPECT_DOUBLE_EQ(s->y, 380.0);
        // A fire would have raised the count, and a vanish would have taken the shot out of the
        // list.
        EXPECT_EQ(world->shots.count(), count);
        EXPECT_TRUE(world->shots.contains(s));
        world->removeShot(s);
    }
    // A shot of another draw runs its pattern.
    CbulletObject* other = world->makeBullet(8, 100.0, 400.0, 0.0, 0.0, 12, true, 0, 8, 1.0f);
    ASSERT_NE(other, nullptr);
    world->addShot(other);
    other->update();
    // The vanish at the end of the pattern shows that it was run.
    EXPECT_FALSE(world->shots.contains(other));
}

TEST_F(BulletRunner, APatternIdWithoutAPatternMakesNoBulletAndIsLoggedOnce) {
    const int32_t live = bulletPool.liveCount();
    // The id 42 is asked for with and without the player flag and still logged once; 43 gets a
    // line of its own.
    EXPECT_EQ(world->makeBullet(42, 0.0, 0.0, 0.0, 0.0, -1, false, 0, 1, 1.0f), nullptr);
    EXPECT_EQ(world->makeBullet(42, 0.0, 0.0, 0.0, 0.0, -1, true, 0, 1, 1.0f), nullptr);
    EXPECT_EQ(world->makeBullet(43, 0.0, 0.0, 0.0, 0.0, -1, true, 0, 1, 1.0f), nullptr);
    EXPECT_EQ(bulletPool.liveCount(), live);
    EXPECT_EQ(harness.log.count("no BulletML pattern has the id 42"), 1);
    EXPECT_EQ(harness.log.count("no BulletML pattern has the id 43"), 1);

    // Enemy fire on a missing pattern attaches nothing.
    world->createEnemy(7, -1, 0, -1, 200, 100, 100);
    world->enemyFire(7, 42, 1.0f, -1, 0, 0, 1, 0);
    EXPECT_TRUE(world->findEnemy(7)->bullets.empty());
    EXPECT_EQ(harness.log.count("no BulletML pattern has the id 42"), 1);

    // A bullet built on no pattern has no runner and stands still.
    CbulletObject* bare =
        new CbulletObject(*world, nullptr, nullptr, -1, 5.0, 6.0, 0.0, 3.0, false, 0, 1, 1.0f);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->runner, nullptr);
    bare->update();
    // Direction 0 is up, so a step at speed 3 would have brought y from 6 to 3.
    EXPECT_DOUBLE_EQ(bare->y, 6.0);
    delete bare;
}

TEST_F(BulletRunner, AChildThatFindsThePoolEmptyGivesBackItsState) {
    // One child is fired per turn, and the 50 rounds outlast the turns run below, so every
    // measured turn tries to make a child.
    pattern(1, "<repeat><times>50</times><action><fire><bullet><action><wait>9</wait></action></bullet></fire>"
               "<wait>1</wait></action></repeat>");
    CbulletObject* parent = enemyBullet(1, 100.0, 100.0);
    ASSERT_NE(parent, nullptr);
    std::vector<CbulletObject*> filler;
    // Takes every free slot: new gives null once the pool is empty, which ends the loop.
    while (CbulletObject* f = new CbulletObject())
        filler.push_back(f);
    // What the library allocates once and keeps must fall outside the probe, or it would count as
    // a leak.
    parent->update(); // warm: the library's first turn
    frame();
    long long held = 0;
    {
        tbxtest::AllocationProbe probe;
        for (int i = 0; i < 20; ++i) {
            // The runner takes its turn from the world's frame, so without this step the wait
            // would not end and no child would be tried.
            ++world->play.frame; // the pattern's next turn
            parent->update();
        }
        held = probe.heldBytes();
    }
    // Below zero is fine too, as memory taken before the probe may be freed while it counts.
    EXPECT_LE(held, 0) << "the states of children that were not made are kept";
    EXPECT_EQ(world->enemyBullets.count(), 1u);
    // The slots go back to the pool, which would otherwise stay full after this test.
    for (CbulletObject* f : filler)
        delete f;
}

TEST_F(BulletRunner, ARunnerDeletedInsideARepeatGivesBackEverythingItHeld) {
    // The wait in the inner repeat holds the runner inside both repeats, so the delete below comes
    // with neither finished.
    pattern(1, "<repeat><times>10</times><action><repeat><times>3</times><action><wait>5</wait></action></repeat>"
               "</action></repeat>");
    CbulletObject* warm = enemyBullet(1, 100.0, 100.0);
    warm->update();
    // Unlisted before the delete, so that the world keeps no pointer to a dead bullet.
    world->enemyBullets.remove(warm);
    delete warm;
    long long held = 0;
    {
        tbxtest::AllocationProbe probe;
        for (int i = 0; i < 10; ++i) {
            // Never put into a world list, so it can be deleted directly. Ten rounds let even a
            // small leak add up.
            CbulletObject* b = world->makeBullet(1, 100.0, 100.0, 0.0, 0.0, -1, false, 0, 1, 1.0f);
            ASSERT_NE(b, nullptr);
            b->update();
            b->update();
            delete b;
        }
        held = probe.heldBytes();
    }
    EXPECT_LE(held, 0);
}

} // namespace
