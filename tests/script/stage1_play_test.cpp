// Stage 1 played headless from its own script with the built content, the
// player's keys drawn from a seeded random source, for its whole length:
// every definition it declares loads, its enemies appear and fire, the
// flagship comes, and the stage ends into stage 2. The program links the
// stage without the front end: the game is played in the stand-in gaming
// state with the stand-in display (tests/support/stand_in_gaming.h).
#include "game/world/presentation/Cbackground.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "platform/input_keys.h"
#include "tests/script/script_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>

namespace {

// What one play of the stage showed.
struct PlayRecord {
    std::set<int32_t> enemiesSeen;
    size_t mostEnemies = 0;
    size_t mostBullets = 0; // free and attached enemy bullets at once
    size_t mostItems = 0;
    int32_t bossId = -1;
    int bossFrame = -1;
    int32_t scoreBeforeClear = 0;
    int clearedAt = -1; // the frame in which stage 2 had started
    int frames = 0;
    bool background = false; // stage 1's own, loaded at its start
};

class Stage1Play : public tbxtest::ScriptTest {
protected:
    void SetUp() override {
        tbxtest::linkContent(); // the game's data, and the pack the application attaches
        ScriptTest::SetUp();
    }

    // Random keys: the direction keys, the shot (held most of the time), the
    // slow key, now and then a bomb or a weapon switch; never pause, skip or quit.
    void randomKeys(std::mt19937& rng) {
        std::uniform_int_distribution<int> pick(0, 99);
        static const uint8_t moves[] = {plat::DIK_UP, plat::DIK_DOWN, plat::DIK_LEFT, plat::DIK_RIGHT};
        if (pick(rng) < 12)
            harness.hold(moves[pick(rng) % 4], 5 + static_cast<uint32_t>(pick(rng) % 25));
        if (pick(rng) < 20)
            harness.hold(plat::DIK_Z, 10 + static_cast<uint32_t>(pick(rng) % 50));
        if (pick(rng) < 3)
            harness.hold(plat::DIK_LSHIFT, 20);
        if (pick(rng) == 0)
            harness.press(plat::DIK_X);
        if (pick(rng) == 1)
            harness.press(plat::DIK_C);
    }

    PlayRecord play(uint32_t seed, int limit) {
        PlayRecord r;
        std::mt19937 rng(seed);
        std::srand(seed); // the patterns' random numbers, whatever ran before
        enterGaming();
        r.background = world->background && world->background->loaded();
        for (; r.frames < limit; ++r.frames) {
            randomKeys(rng);
            // The ship is kept alive: the stage is played through whatever
            // the random keys run into.
            if (world->ship && world->ship->flight.invincible < 2)
                world->ship->setInvincible(2);
            frame();
            size_t bullets = world->enemyBullets.count();
            world->enemies.forEach([&](CenemyObject* e) {
                r.enemiesSeen.insert(e->id);
                bullets += e->bullets.count();
            });
            r.mostEnemies = std::max(r.mostEnemies, world->enemies.count());
            r.mostBullets = std::max(r.mostBullets, bullets);
            r.mostItems = std::max(r.mostItems, world->items.count());
            if (world->boss && r.bossId < 0) {
                r.bossId = world->boss->id;
                r.bossFrame = r.frames;
            }
            if (world->play.stage == 1)
                r.scoreBeforeClear = world->play.score;
            if (world->play.stage == 2 && !world->play.clearing) {
                r.clearedAt = r.frames;
                break;
            }
        }
        return r;
    }
};

TEST_F(Stage1Play, TheStagePlaysFromItsScriptToTheFlagshipAndIntoStage2) {
    tbxtest::LogCapture log;
    const PlayRecord r = play(20241218u, 12000);

    // Every definition the stage declares loads (the ship's own patterns come
    // with the ship).
    for (const std::string& line : log.lines()) {
        if (line.find("ERROR::") == std::string::npos)
            continue;
        EXPECT_NE(line.find("bulletml/ship_"), std::string::npos) << line;
    }
    EXPECT_FALSE(log.contains("ERROR::SCRIPT::"));

    EXPECT_TRUE(r.background);
    EXPECT_GE(r.enemiesSeen.size(), 100u);
    EXPECT_GE(r.mostEnemies, 5u);
    EXPECT_GT(r.mostBullets, 0u) << "no enemy fired";
    EXPECT_TRUE(r.enemiesSeen.count(r.bossId)) << "the boss bar shows an enemy of the stage";
    ASSERT_GE(r.bossFrame, 0) << "the flagship never came";
    EXPECT_GT(r.bossFrame, 60 * 110) << "two minutes of stage before the flagship";
    EXPECT_LT(r.bossFrame, 60 * 125);
    ASSERT_GE(r.clearedAt, 0) << "the stage never ended";
    EXPECT_EQ(world->play.stage, 2);
    EXPECT_NE(world->ship, nullptr);
    ASSERT_NE(world->background, nullptr);
    EXPECT_TRUE(world->background->loaded()) << "stage 2 loads its own background";
}

// Enable when enemies take hits and die: the ship's shots kill enemies, which
// score and drop items, and the flagship's death or its withdrawal ends the
// stage.
TEST_F(Stage1Play, EnemiesDieScoreAndDropItems) {
    const PlayRecord r = play(20241218u, 12000);
    EXPECT_GT(r.scoreBeforeClear, 10000) << "hardly anything was killed";
    EXPECT_GT(r.mostItems, 0u) << "no enemy dropped an item";
    EXPECT_GE(r.clearedAt, 0);
}

} // namespace
