// The ship's weapons in the running world: the timing of bursts and queued
// presses, the weapon switch, what each weapon fires at each power level,
// power and its levels, the bomb, and a long run of fire at full rate.
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CMyBulletCommand.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/objects/objectPools.h"
#include "platform/input_keys.h"
#include "tests/support/scratch.h"
#include "tests/world/ship_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A display that never holds the play.
struct QuietHud : IstgUI {
    bool draw() override { return true; }
    bool update() override { return true; }
    int32_t onEvent(int32_t, uintptr_t, int32_t, int32_t) override { return 1; }
};
IstgUI* makeQuietHud() { return new QuietHud(); }

class Weapons : public tbxtest::ShipTest {
protected:
    void SetUp() override {
        ShipTest::SetUp();
        world->hudFactory = &makeQuietHud;
    }
    // The weapons' patterns as ones that keep their root shot where it is.
    void standingPatterns() {
        // Pattern 0 serves weapon 0 at every level, 4 to 7 serve weapon 1 level by level, and 8
        // serves weapon 2. The long wait keeps each root shot alive, so a test can still read it
        // after the run.
        for (int32_t id : {0, 4, 5, 6, 7, 8})
            pattern(id, "<wait>100000</wait>");
    }
    struct fired {
        int32_t frame;
        CbulletObject* shot;
    };
    // Runs up to the frame `until`, pressing each key in the frame given;
    // the shots that appeared, with the frame they appeared in.
    // (A shot seen is marked by its id, which every new bullet has at -1:
    // the pool gives the storage of a deleted shot to the next one.)
    std::vector<fired> run(const std::multimap<int32_t, uint8_t>& presses, int32_t until) {
        std::vector<fired> out;
        // Shots already flying are marked first, so only those fired during this run are reported.
        world->shots.forEach([&](CbulletObject* s) { s->id = 1; });
        while (world->play.frame < until) {
            // Keys go down before the frame that is to read them, hence the lookup at the current
            // frame plus one: with play.frame at 99, a press listed for 100 is made now. A press
            // listed for a frame already over is silently skipped.
            const auto range = presses.equal_range(world->play.frame + 1);
            for (auto it = range.first; it != range.second; ++it)
                harness.press(it->second);
            frame();
            world->shots.forEach([&](CbulletObject* s) {
                if (s->id == -1) {
                    s->id = 1;
                    out.push_back(fired{world->play.frame, s});
                }
            });
        }
        return out;
    }
    static std::vector<int32_t> framesOf(const std::vector<fired>& shots) {
        std::vector<int32_t> f;
        for (const fired& s : shots)
            f.push_back(s.frame);
        return f;
    }
    size_t effectsOf(int32_t drawId) const {
        size_t n = 0;
        world->effects.forEach([&](CeffectObject* e) { n += e->drawInstance && e->drawInstance->getId() == drawId; });
        return n;
    }
    void effectDraws() {
        picture("fx.png", 16, 16);
        spriteDraw("fx.ini", "fx.png", 8, 8);
        // 12 is the draw of the level-up effect and 23 that of the bomb's effects, as the power
        // and bomb tests count them.
        for (int32_t id : {12, 23})
            world->createDraw(id, "fx.ini");
    }
};

// Weapon 0 fires three shots 8 frames apart, weapon 1 a single shot, and weapon 2 five shots 4
// frames apart. A queued burst starts one interval after the last shot: for weapon 0 the press at
// 105 waits for 116 + 8 = 124.
TEST_F(Weapons, BurstsFireOnTheirIntervalsAndAPressDuringOneQueuesTheNext) {
    using namespace plat;
    const struct {
        int32_t weapon;
        int32_t secondPress;
        std::vector<int32_t> frames;
        std::vector<bool> noHit;
    } cases[] = {
        {0, 105, {100, 108, 116, 124, 132, 140}, {true, false, false, true, false, false}},
        {1, 103, {100, 108}, {true, true}},
        {2, 110, {100, 104, 108, 112, 116, 120, 124, 128, 132, 136}, std::vector<bool>(10, false)},
    };
    standingPatterns();
    enterAs(0);
    int32_t offset = 0;
    for (const auto& c : cases) {
        ship()->weapon = c.weapon;
        // play.frame runs on from case to case, so each case is moved by its offset: weapon 1 is
        // pressed at 300 and 303 and must fire at 300 and 308.
        const auto shots = run({{offset + 100, DIK_Z}, {offset + c.secondPress, DIK_Z}}, offset + 200);
        std::vector<int32_t> expected;
        for (int32_t f : c.frames)
            expected.push_back(offset + f);
        EXPECT_EQ(framesOf(shots), expected) << "weapon " << c.weapon;
        for (size_t i = 0; i < shots.size() && i < c.noHit.size(); ++i)
            EXPECT_EQ(shots[i].shot->noHit, c.noHit[i]) << "weapon " << c.weapon << " shot " << i;
        EXPECT_FALSE(ship()->flight.burstRunning);
        offset += 200;
    }
}

TEST_F(Weapons, HoldingTheShotKeyFiresOneBurstOnly) {
    standingPatterns();
    enterAs(0);
    runUntilBefore(100);
    // The key goes down once and stays down past frame 170, so the press at 100 gives one burst
    // and the rest of the hold only builds up charge; by frame 185 the key is up and the charge is
    // back to 0.
    harness.hold(plat::DIK_Z, 80);
    const auto shots = run({}, 170);
    EXPECT_EQ(framesOf(shots), (std::vector<int32_t>{100, 108, 116}));
    EXPECT_TRUE(ship()->flight.charged); // held 60 frames and more
    run({}, 185);
    EXPECT_FALSE(ship()->flight.charged);
    EXPECT_EQ(ship()->flight.charge, 0);
}

TEST_F(Weapons, ASwitchDuringABurstDropsItAndTheQueuedPress) {
    using namespace plat;
    standingPatterns();
    enterAs(0);
    // The switch at 110 falls between the second shot and the third, due at 116. The burst queued
    // at 105 would have begun at 124, so a list ending at 108 shows that both were dropped.
    const auto shots = run({{100, DIK_Z}, {105, DIK_Z}, {110, DIK_C}}, 200);
    EXPECT_EQ(framesOf(shots), (std::vector<int32_t>{100, 108}));
    EXPECT_EQ(ship()->weapon, 1);
    EXPECT_FALSE(ship()->flight.burstRunning);
    EXPECT_FALSE(ship()->flight.burstQueued);
    // Two more switches come back round to weapon 0.
    run({{210, DIK_C}, {220, DIK_C}}, 230);
    EXPECT_EQ(ship()->weapon, 0);
}

TEST_F(Weapons, AWeaponZeroBurstShowsEachOfItsThreeClipsOnce) {
    standingPatterns();
    enterAs(0);
    for (int burst = 0; burst < 5; ++burst) {
        const int32_t at = 100 + 40 * burst;
        const auto shots = run({{at, plat::DIK_Z}}, at + 30);
        ASSERT_EQ(shots.size(), 3u);
        std::vector<int32_t> clips;
        for (const fired& f : shots)
            clips.push_back(f.shot->seq);
        // The order of the clips within a burst is left open; sorting checks only that 0, 1 and 2
        // each appear once.
        std::sort(clips.begin(), clips.end());
        EXPECT_EQ(clips, (std::vector<int32_t>{0, 1, 2}));
    }
}

TEST_F(Weapons, EachWeaponAndLevelFiresItsPatternAndDrawWithItsDamage) {
    standingPatterns();
    enterAs(0);
    const int32_t damage[3][4] = {{10, 14, 18, 22}, {8, 10, 12, 14}, {8, 9, 10, 11}};
    const struct {
        int32_t weapon, level;
        int32_t pattern, drawId;
        double dy;
    } cases[] = {
        {0, 0, 0, 0, -42}, {0, 1, 0, 1, -42}, {0, 2, 0, 2, -42}, {0, 3, 0, 3, -42},
        {1, 0, 4, 4, -12}, {1, 1, 5, 5, -12}, {1, 2, 6, 6, -12}, {1, 3, 7, 7, -12},
        {2, 0, 8, 8, -12}, {2, 1, 8, 9, -12}, {2, 2, 8, 10, -12}, {2, 3, 8, 11, -12},
    };
    int32_t at = 100;
    for (const auto& c : cases) {
        ship()->x = 150.0;
        ship()->y = 400.0;
        ship()->weapon = c.weapon;
        // Points and level are set together at 100 points a level, so the two agree as they would
        // after addPower.
        ship()->powerPoints[c.weapon] = 100 * c.level;
        ship()->powerLevel[c.weapon] = c.level;
        // The run stops on the frame of the press, so only the burst's first shot is caught, at
        // its starting point: for weapon 0, y is 400 - 42 = 358.
        const auto shots = run({{at, plat::DIK_Z}}, at);
        ASSERT_EQ(shots.size(), 1u) << c.weapon << "/" << c.level;
        const CbulletObject* s = shots[0].shot;
        ASSERT_NE(s->runner, nullptr);
        EXPECT_EQ(s->pattern, world->findBulletML(c.pattern)) << c.weapon << "/" << c.level;
        EXPECT_EQ(s->drawId, c.drawId);
        EXPECT_TRUE(s->player);
        EXPECT_DOUBLE_EQ(s->x, 150.0);
        EXPECT_DOUBLE_EQ(s->y, 400.0 + c.dy);
        EXPECT_EQ(s->damage, damage[c.weapon][c.level]);
        EXPECT_FLOAT_EQ(s->rank, 1.0f);
        run({}, at + 40); // the burst ends
        at += 50;
    }
}

TEST_F(Weapons, AMissingWeaponPatternFiresNothingAndIsLoggedOnce) {
    enterAs(0);
    // Pattern 0 is not created in this test. Two bursts of three shots need it, yet the log may
    // name it only once.
    const auto shots = run({{100, plat::DIK_Z}, {140, plat::DIK_Z}}, 180);
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(harness.log.count("no BulletML pattern has the id 0"), 1);
    EXPECT_FALSE(ship()->flight.burstRunning); // the bursts ran their course all the same
}

TEST_F(Weapons, PowerRaisesTheSelectedWeaponsLevelAndThenScores) {
    effectDraws();
    enterAs(0);
    ship()->x = 100.0;
    ship()->y = 300.0;
    ship()->addPower(*world, 90);
    // 90 points stay below the 100 that level 1 needs; the next 10 reach it and bring one effect,
    // 36 above the ship at y 264.
    EXPECT_EQ(ship()->powerLevel[0], 0);
    EXPECT_EQ(effectsOf(12), 0u);
    ship()->addPower(*world, 10);
    EXPECT_EQ(ship()->powerLevel[0], 1);
    ASSERT_EQ(effectsOf(12), 1u);
    world->effects.forEach([](CeffectObject* e) {
        EXPECT_DOUBLE_EQ(e->y, 264.0);
        EXPECT_EQ(e->lifetime, 90);
    });

    ship()->weapon = 1;
    // 390 points still take the full 100, though the level stays 3; at 490 nothing more is added
    // and each point scores 20 instead, 200 for 10 points and 2000 for 100.
    ship()->powerPoints[1] = 390;
    ship()->powerLevel[1] = 3;
    ship()->addPower(*world, 100);
    EXPECT_EQ(ship()->powerPoints[1], 490);
    EXPECT_EQ(ship()->powerLevel[1], 3);
    EXPECT_EQ(effectsOf(12), 1u); // no new effect
    const int32_t score = world->play.score;
    ship()->addPower(*world, 10);
    EXPECT_EQ(world->play.score, score + 200);
    EXPECT_EQ(ship()->powerPoints[1], 490);
    ship()->addPower(*world, 100);
    EXPECT_EQ(world->play.score, score + 2200);
    EXPECT_EQ(ship()->powerPoints[0], 100); // the other weapons keep theirs
    EXPECT_EQ(ship()->powerPoints[2], 0);
}

TEST_F(Weapons, ABombWithoutBombsDoesNothing) {
    effectDraws();
    enterAs(0);
    // After 130 frames the ship's invincibility is down to 0, so a value other than 0 below would
    // come from the bomb key.
    frames(130);
    world->addEnemyBullet(new CshotObject(100.0, 100.0, 0.0, 0.0, nullptr, 0, 1));
    ship()->bombs = 0;
    const size_t effects = world->effects.count();
    world->commands.clear();
    harness.press(plat::DIK_X);
    frame();
    EXPECT_EQ(ship()->flight.invincible, 0);
    EXPECT_EQ(world->effects.count(), effects);
    EXPECT_EQ(world->enemyBullets.count(), 1u);
    EXPECT_TRUE(world->items.empty());
    EXPECT_TRUE(world->commands.empty());
}

TEST_F(Weapons, ABombShakesClearsTheBulletsIntoItemsAndDamagesEveryEnemy) {
    effectDraws();
    enterAs(0);
    frames(130);
    ASSERT_EQ(ship()->flight.invincible, 0);
    for (int i = 0; i < 3; ++i)
        world->addEnemyBullet(new CshotObject(100.0 + 20 * i, 100.0, 0.0, 0.0, nullptr, 0, 1));
    // 10000 hit points let both enemies survive the bomb's 555, so findEnemy still finds them,
    // with 9445 left.
    world->createEnemy(5, -1, 0, -1, 300, 100, 10000);
    world->createEnemy(6, -1, 0, -1, 200, 150, 10000);
    world->commands.clear();
    harness.press(plat::DIK_X);
    frame(); // the ship bombs at the end of this frame
    EXPECT_EQ(ship()->bombs, 2);
    EXPECT_EQ(ship()->flight.invincible, 120);
    EXPECT_TRUE(world->enemyBullets.empty());
    EXPECT_EQ(world->items.count(), 3u);
    EXPECT_EQ(world->findEnemy(5)->hp, 10000 - 555);
    EXPECT_EQ(world->findEnemy(6)->hp, 10000 - 555);
    bool shake = false;
    for (const worldCommand& c : world->commands)
        shake |= c.code == shakeScreen;
    EXPECT_TRUE(shake);
    std::vector<std::pair<double, double>> points;
    world->effects.forEach([&](CeffectObject* e) {
        if (e->drawInstance && e->drawInstance->getId() == 23) {
            points.emplace_back(e->x, e->y);
            EXPECT_EQ(e->lifetime, 120);
        }
    });
    // Eight columns from x 40 to 740 and six rows from y 40 to 540 give 48 points. Another count
    // must stop the test here, because the loop below indexes the list; it runs down each column
    // first, (40, 40) then (40, 140).
    ASSERT_EQ(points.size(), 48u);
    size_t i = 0;
    for (int x = 40; x <= 740; x += 100)
        for (int y = 40; y <= 540; y += 100, ++i)
            EXPECT_EQ(points[i], std::make_pair(static_cast<double>(x), static_cast<double>(y)));
}

TEST_F(Weapons, FireAtFullRateForTenMinutesLeavesThePoolsWhereTheyStarted) {
    // The game's own patterns: every root shot fires and vanishes.
    const char* const files[] = {"ship_shot0.xml",        "ship_shot1_level0.xml", "ship_shot1_level1.xml",
                                 "ship_shot1_level2.xml", "ship_shot1_level3.xml", "ship_shot2.xml"};
    const int32_t ids[] = {0, 4, 5, 6, 7, 8};
    for (int i = 0; i < 6; ++i)
        world->createBp(ids[i], tbxtest::sourcePath(std::string("content/bulletml/") + files[i]).c_str());
    enterAs(0);
    // Baselines taken once play has begun: the pools need not be empty then, only return to these
    // counts.
    const int32_t bullets = bulletPool.liveCount();
    const int32_t shots = shotPool.liveCount();
    size_t most = 0;
    for (int f = 0; f < 36000; ++f) {
        if (f % 2 == 0)
            harness.press(plat::DIK_Z); // a press every other frame: every burst has its next one queued
        // Twelve turns of 3000 frames give each weapon four. 2999 is odd, so a switch never shares
        // a frame with a shot press.
        if (f % 3000 == 2999)
            harness.press(plat::DIK_C);
        // Three additions of 100 in each turn take a weapon from level 0 to level 3 in its first
        // turn, so every level is fired.
        if (f % 1000 == 500)
            ship()->addPower(*world, 100);
        // Sweeps x from 60 to 389 and pins y, whatever the ship's own movement did.
        ship()->x = 60.0 + (f % 330);
        ship()->y = 450.0;
        frame();
        most = std::max(most, world->shots.count());
    }
    EXPECT_GT(most, 10u);
    frames(120); // every shot leaves the field
    EXPECT_TRUE(world->shots.empty());
    EXPECT_EQ(bulletPool.liveCount(), bullets);
    EXPECT_EQ(shotPool.liveCount(), shots);
    EXPECT_FALSE(harness.log.contains("BulletML"));
}

} // namespace
