// Stage 2 played headless from its own script with the built content, for its
// whole length, by the seeded bot (it dodges, shoots, bombs and lines up under
// what it shoots at): every definition loads and no pattern fails, its enemies
// appear, fire and die, items drop, the warden comes with its bar, its death
// clears the stage, and the load of stage 3, which has no script, plays stage
// 2 again from its portal.
#include "engine/Csprite.h"
#include "game/world/presentation/Cbackground.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/items/IitemImpl.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/ship/CvanshipObject.h"
#include "game/world/ui/IstgMenu.h"
#include "platform/input_keys.h"
#include "tests/script/script_fixture.h"
#include "tests/support/bot_player.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The stage's own numbers, as its script has them.
constexpr int32_t kFirstEnemy = 2001;
constexpr int32_t kBossDraw = 111;
constexpr int32_t kStagePatterns[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
constexpr int kBossTick = 7640;   // the warden is made
constexpr int kEndTick = 12600;   // the stage ends if it still stands
constexpr int kExplosions[] = {30, 31, 32};

// What one play of stage 2 showed.
struct PlayRecord {
    std::set<int32_t> enemiesSeen;
    std::set<int32_t> bulletDraws; // the draws of the enemy bullets seen
    std::set<int32_t> itemKinds;   // the draws of the items seen (80 + kind)
    size_t mostEnemies = 0;
    size_t mostBullets = 0; // free and attached enemy bullets at once
    int kills = 0;          // explosions that began
    int32_t bossId = -1;
    int bossTick = -1;
    int32_t bossMaxHp = 0;
    int32_t barAtStart = -1; // the boss bar's width when the boss came
    int32_t barLeast = 1000; // its smallest width while the boss stood
    bool bossKilled = false;
    int32_t killScore = -1;  // what the killing blow scored
    bool barGone = false;    // no boss (and no bar) in the frame after the kill
    int endTick = -1;  // the tick at which the stage's end began
    int frames = 0;
    bool stage3 = false; // stage 3 has been loaded and plays
    std::set<int32_t> stage3Enemies;
};

class Stage2Play : public tbxtest::ScriptTest {
protected:
    void SetUp() override {
        tbxtest::linkContent();
        ScriptTest::SetUp();
    }

    // The game entered at stage 1, skipped with the skip-stage key: returns
    // once stage 2 has loaded and its play begins.
    void reachStage2(int ship) {
        world->play.shipType = ship;
        enterGaming();
        harness.press(plat::DIK_F);
        for (int i = 0; i < 600 && !(world->play.stage == 2 && !world->play.clearing); ++i)
            frame();
        ASSERT_EQ(world->play.stage, 2);
        ASSERT_FALSE(world->play.clearing);
    }

    // Plays stage 2 with the bot until stage 3 has loaded and played
    // afterFrames of its own, or until the limit; killBoss: once the warden
    // has stood for a while, it is struck down.
    PlayRecord play(uint32_t seed, int limit, int afterFrames, bool killBoss = false) {
        PlayRecord r;
        std::srand(seed);
        tbxtest::BotPlayer bot(seed);
        bot.aims = true;
        int stage3Frames = 0;
        bool struck = false;
        for (; r.frames < limit; ++r.frames) {
            if (continueMenuShown()) {
                bot.release(harness.input);
                harness.input.setKey(plat::DIK_Z, r.frames % 2 == 0);
            } else {
                bot.step(*world, harness.input);
            }
            frame();
            if (world->play.stage == 3 && !world->play.clearing) {
                r.stage3 = true;
                world->enemies.forEach([&](CenemyObject* e) { r.stage3Enemies.insert(e->id); });
                if (++stage3Frames >= afterFrames)
                    break;
                continue;
            }
            if (world->play.stage != 2)
                continue;
            if (struck) {
                r.barGone = world->boss == nullptr;
                struck = false;
            }
            observe(r);
            if (killBoss && world->boss && world->play.tick >= kBossTick + 400 && !world->boss->killed) {
                const int32_t before = world->play.score;
                world->boss->hit(*world, world->boss->hp);
                r.bossKilled = world->boss->killed;
                r.killScore = world->play.score - before;
                struck = true;
            }
        }
        return r;
    }

    void observe(PlayRecord& r) {
        size_t bullets = world->enemyBullets.count();
        world->enemyBullets.forEach([&](CbulletObject* b) { r.bulletDraws.insert(b->drawId); });
        world->enemies.forEach([&](CenemyObject* e) {
            r.enemiesSeen.insert(e->id);
            bullets += e->bullets.count();
            e->bullets.forEach([&](CbulletObject* b) { r.bulletDraws.insert(b->drawId); });
        });
        world->items.forEach([&](CitemObject* i) {
            if (i->impl && i->impl->getDraw())
                r.itemKinds.insert(i->impl->getDraw()->getId());
        });
        world->effects.forEach([&](CeffectObject* e) {
            if (e->age <= 1 && e->drawInstance &&
                std::count(std::begin(kExplosions), std::end(kExplosions), e->drawInstance->getId()))
                ++r.kills;
        });
        r.mostEnemies = std::max(r.mostEnemies, world->enemies.count());
        r.mostBullets = std::max(r.mostBullets, bullets);
        if (world->boss) {
            if (r.bossId < 0) {
                r.bossId = world->boss->id;
                r.bossTick = world->play.tick;
                r.bossMaxHp = world->boss->maxHp;
                r.barAtStart = world->bossBarFill ? world->bossBarFill->srcW : -1;
            }
            if (world->bossBarFill)
                r.barLeast = std::min(r.barLeast, world->bossBarFill->srcW);
            if (world->boss->killed)
                r.bossKilled = true;
        }
        if (r.endTick < 0 && (world->play.clearCountdown > 0 || world->play.clearing))
            r.endTick = world->play.tick;
    }

    bool continueMenuShown() const {
        IstgMenu* menu = world->hud ? world->hud->getMenu(1) : nullptr;
        return menu && menu->getState() == menuShown;
    }

    // Errors other than those of the missing stage 3 (its script and its
    // title picture) and of the logo movie, which the tests do not have.
    static std::vector<std::string> unexpectedErrors(const tbxtest::LogCapture& log) {
        std::vector<std::string> out;
        for (const std::string& line : log.lines()) {
            if (line.find("ERROR::") == std::string::npos)
                continue;
            if (line.find("stage3.lua") != std::string::npos || line.find("ui_stage3.png") != std::string::npos ||
                line.find("logo.swf") != std::string::npos)
                continue;
            out.push_back(line);
        }
        return out;
    }

    // Stage 3 plays stage 2's portal again: the definitions of its tick -1 and
    // its first enemies.
    void expectStage2Replayed(const PlayRecord& r) {
        EXPECT_EQ(world->play.stage, 3);
        EXPECT_NE(world->findDrawDefinition(kBossDraw), nullptr) << "the warden's draw";
        for (int32_t id : kStagePatterns)
            EXPECT_NE(world->findBulletML(id), nullptr) << "pattern " << id;
        ASSERT_NE(world->background, nullptr);
        EXPECT_TRUE(world->background->loaded());
        EXPECT_TRUE(r.stage3Enemies.count(kFirstEnemy)) << "stage 3 begins with stage 2's first darts";
        EXPECT_NE(world->ship, nullptr);
    }
};

TEST_F(Stage2Play, TheBotPlaysTheWholeStageAndStage3PlaysItAgain) {
    tbxtest::LogCapture log;
    reachStage2(0);
    const PlayRecord r = play(20250101u, 16000, 260);

    EXPECT_EQ(unexpectedErrors(log), std::vector<std::string>());
    EXPECT_TRUE(log.contains("LuaScript/stage3.lua")) << "the load of stage 3 says its script is missing";

    // The waves: many enemies, several at once, firing many of the stage's
    // patterns (each wave its own bullets), and dying.
    // Every enemy the script makes is made where the world keeps it, so each
    // of them is seen, from the first on.
    ASSERT_FALSE(r.enemiesSeen.empty());
    EXPECT_EQ(*r.enemiesSeen.begin(), kFirstEnemy);
    EXPECT_EQ(r.enemiesSeen.size(), static_cast<size_t>(*r.enemiesSeen.rbegin() - kFirstEnemy + 1));
    EXPECT_GE(r.enemiesSeen.size(), 120u);
    EXPECT_GE(r.mostEnemies, 8u);
    EXPECT_GE(r.bulletDraws.size(), 10u) << "few of the stage's patterns fired";
    EXPECT_GE(r.mostBullets, 100u) << "the stage is not dense";
    EXPECT_GE(r.kills, 60);
    EXPECT_GE(r.itemKinds.size(), 4u) << "the enemies dropped few kinds of item";

    // The warden: after about two minutes, with its bar, which it loses.
    ASSERT_GE(r.bossTick, 0) << "the warden never came";
    EXPECT_EQ(r.bossTick, kBossTick);
    EXPECT_TRUE(r.enemiesSeen.count(r.bossId));
    EXPECT_GT(r.bossMaxHp, 1000);
    EXPECT_EQ(r.barAtStart, 420);
    EXPECT_LT(r.barLeast, 420) << "the warden took no damage";

    // The stage ends by the warden's death or its withdrawal, and stage 3
    // (no script) plays stage 2 again.
    ASSERT_GE(r.endTick, 0) << "the stage never ended";
    EXPECT_LE(r.endTick, kEndTick + 1);
    ASSERT_TRUE(r.stage3);
    expectStage2Replayed(r);
}

TEST_F(Stage2Play, TheWardensDeathClearsTheStage) {
    tbxtest::LogCapture log;
    reachStage2(1);
    const PlayRecord r = play(77u, 16000, 260, true);

    EXPECT_EQ(unexpectedErrors(log), std::vector<std::string>());
    ASSERT_TRUE(r.bossKilled);
    EXPECT_GE(r.killScore, 80000) << "the warden's score";
    EXPECT_TRUE(r.barGone) << "the bar goes with the warden";
    EXPECT_LT(r.barLeast, 420) << "the bar follows the warden's hit points";
    // The stage's end begins at once, long before the warden would leave.
    ASSERT_GE(r.endTick, 0);
    EXPECT_LE(r.endTick, kBossTick + 402);
    ASSERT_TRUE(r.stage3);
    expectStage2Replayed(r);
}

} // namespace
