// The world's scenarios in the real game, each started from the logo through
// the title and the ship select into stage 1 with the game's own content:
// the intro that fades the play field in, a chain of two kills, the items an
// enemy drops, a lost life, and the frames of the skip-stage key. Enemies are
// put on the field the way a stage author puts them there, through the
// script functions recorded at a tick of the running stage (or, while the
// stage-clear sequence holds the script's clock, by the world's operations);
// the ship's own shots kill them. Where the stage's own waves would meet the
// scenario, the rest of stage 1's script is dropped after its start.
#include "engine/Csprite.h"
#include "game/frontend/CgamingUI.h"
#include "game/world/CgameWorld.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/ship/CvanshipObject.h"
#include "platform/input_keys.h"
#include "tests/support/front_fixture.h"
#include "tests/support/game_driver.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace tbxtest;

namespace {

class Scenario : public GameTest {
protected:
    void SetUp() override {
        linkContent();
        driver.start();
        ASSERT_TRUE(driver.toTitle());
        ASSERT_TRUE(driver.startGame(0));
    }

    CgameWorld& world() const { return CgameWorld::instance(); }
    CgamingUI* hud() const { return dynamic_cast<CgamingUI*>(world().hud); }
    bool frame() { return driver.frame(); }

    // The intro played out with no key down and the ship's entry over; the
    // rest of the stage's script dropped, so that only the scenario's enemies
    // come.
    void quietField() {
        CgameWorld& w = world();
        ASSERT_TRUE(driver.runUntil([&] { return !hud()->introRunning && w.ship && w.ship->flight.moveStopped; }, 300));
        w.timeline.clear();
    }

    // A draw definition that the stage declared in the id range (the stage's
    // enemies are numbered from 100, its bullets from 200).
    int32_t declaredDraw(int32_t from, int32_t to) const {
        for (const Cdraw* d : world().drawDefs)
            if (d->getId() >= from && d->getId() < to && !d->isEmpty())
                return d->getId();
        return -1;
    }

    // Script calls recorded as the stage script records them, at the ticks
    // the chunk sets (`now` is the world's last tick).
    void script(const std::string& chunk) {
        lua_State* L = world().lua.L;
        ASSERT_NE(L, nullptr);
        const std::string code = "local now = " + std::to_string(world().play.tick) + "\n" + chunk;
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    }

    // An enemy of 1 hit point straight above the ship, made in the next frame.
    void targetAbove(int32_t id, double above, const std::string& more = "") {
        const CvanshipObject* ship = world().ship;
        ASSERT_NE(ship, nullptr);
        const int32_t drawId = declaredDraw(100, 200);
        ASSERT_GE(drawId, 0);
        script("setTick(now + 1)\ncreateEnemy(" + std::to_string(id) + ", " + std::to_string(drawId) + ", 0, -1, " +
               std::to_string(static_cast<int>(ship->x)) + ", " + std::to_string(static_cast<int>(ship->y - above)) +
               ", 1)\n" + more);
    }

    // Frames with the shot key tapped every eighth frame until the condition
    // holds; the score's changes, frame by frame, in nonzero.
    bool shootUntil(const std::function<bool()>& done, int32_t limit, std::vector<int32_t>* changes = nullptr,
                    std::vector<int32_t>* at = nullptr) {
        CgameWorld& w = world();
        for (int32_t i = 0; i < limit; ++i) {
            if (done()) {
                harness.input.setKey(plat::DIK_Z, false);
                return true;
            }
            harness.input.setKey(plat::DIK_Z, i % 8 == 0);
            const int32_t before = w.play.score;
            if (!frame())
                return false;
            if (changes && w.play.score != before) {
                changes->push_back(w.play.score - before);
                if (at)
                    at->push_back(w.play.frame);
            }
        }
        harness.input.setKey(plat::DIK_Z, false);
        return done();
    }

    GameDriver driver{harness, 1u};
};

int32_t fieldAlphaDrawn(const std::vector<gxQuad>& quads, gxTexture field) {
    int32_t alpha = -1;
    int n = 0;
    for (const gxQuad& q : quads)
        if (q.texture == field && std::fabs(q.v[0].x - 176.0f) < 0.01f && std::fabs(q.v[2].x - 624.0f) < 0.01f) {
            alpha = static_cast<int32_t>(q.v[0].colour >> 24);
            ++n;
        }
    return n == 1 ? alpha : -1;
}

} // namespace

TEST_F(Scenario, TheIntroFadesThePlayFieldInByFivesFromItsFirstFrame) {
    // The first frame of gaming has run: intro step 0.
    CgameWorld& w = world();
    std::vector<int32_t> drawn;
    for (int k = 0; k <= 50; ++k) {
        if (k > 0) {
            ASSERT_TRUE(frame());
        }
        drawn.push_back(fieldAlphaDrawn(harness.quads(), w.playFieldTexture));
        EXPECT_EQ(alphaOf(w.playFieldSprite), drawn.back());
    }
    std::vector<int32_t> expected;
    for (int k = 0; k < 50; ++k)
        expected.push_back(5 * k);
    expected.push_back(255);
    EXPECT_EQ(drawn, expected);
    EXPECT_FALSE(hud()->introRunning);
    EXPECT_EQ(w.play.frame, 51) << "the intro does not hold the world";
    ASSERT_TRUE(frame());
    EXPECT_EQ(fieldAlphaDrawn(harness.quads(), w.playFieldTexture), 255);
}

TEST_F(Scenario, AKillChainAddsTwoHundredThenThreeHundred) {
    quietField();
    CgameWorld& w = world();
    const int32_t start = w.play.score;
    std::vector<int32_t> changes, at;
    targetAbove(9001, 150.0);
    ASSERT_TRUE(shootUntil([&] { return w.play.combo == 1; }, 200, &changes, &at)) << "the first enemy never died";
    // The second comes when the first has died, and dies within its combo.
    targetAbove(9002, 150.0);
    ASSERT_TRUE(shootUntil([&] { return w.play.combo == 2; }, 200, &changes, &at)) << "the chain broke";
    EXPECT_EQ(changes, (std::vector<int32_t>{200, 300}));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_LT(at[1] - at[0], 50);
    EXPECT_EQ(w.play.score, start + 500);
    EXPECT_EQ(w.play.comboTimer, 49) << "set to 50 by the kill, lowered by the frame's combo step";
    // The display shows them from its next update; the combo lapses 49
    // frames after the last kill.
    ASSERT_TRUE(frame());
    EXPECT_EQ(std::string(hud()->scoreText), "000000500");
    EXPECT_EQ(std::string(hud()->comboText), "COMBO*2");
    ASSERT_TRUE(driver.runUntil([&] { return w.play.combo == 0; }, 100));
    EXPECT_EQ(w.play.frame, at[1] + 49);
}

TEST_F(Scenario, ThreeDroppedItemsAddFifteenHundred) {
    quietField();
    CgameWorld& w = world();
    // Dropped as three 500-point items when the enemy dies.
    targetAbove(9003, 130.0, "setEnemyDieEvent(9003, 1, 0, 3)\n");
    std::vector<int32_t> changes;
    ASSERT_TRUE(shootUntil([&] { return w.play.combo == 1; }, 200, &changes)) << "the enemy never died";
    ASSERT_EQ(changes, std::vector<int32_t>{200});
    EXPECT_EQ(w.items.count(), 3u);
    const int32_t afterKill = w.play.score;
    // The items fall onto the ship standing below and are collected.
    ASSERT_TRUE(driver.runUntil([&] { return w.items.empty(); }, 600)) << w.items.count() << " items left";
    EXPECT_EQ(w.play.score, afterKill + 1500);
}

TEST_F(Scenario, ALostLifeShowsThreeLivesAndNoShipFor120Frames) {
    quietField();
    CgameWorld& w = world();
    ASSERT_TRUE(driver.runUntil([&] { return w.ship->flight.invincible == 0; }, 200));
    // One bullet aimed at the ship from an enemy above it.
    writeFile("scenario_aimed.xml", "<?xml version=\"1.0\" ?>\n<bulletml>\n<action label=\"top\">\n"
                                    "<fire><direction type=\"aim\">0</direction><speed>4</speed><bullet/></fire>\n"
                                    "<vanish/>\n</action>\n</bulletml>\n");
    const int32_t bulletDraw = declaredDraw(200, 300);
    ASSERT_GE(bulletDraw, 0);
    const int32_t enemyDraw = declaredDraw(100, 200);
    script("setTick(now + 1)\ncreateBp(9100, \"scenario_aimed.xml\")\ncreateEnemy(9004, " + std::to_string(enemyDraw) +
           ", 0, -1, 224, 120, 100000)\nenemyFire(9004, 9100, 0, " + std::to_string(bulletDraw) + ", 0, 0, 1, 0)\n");

    auto lifeIcons = [&] { return countQuadsAt(harness.quads(), 20.0f, 380.0f, 28.0f, 42.0f) +
                                  countQuadsAt(harness.quads(), 47.0f, 380.0f, 28.0f, 42.0f) +
                                  countQuadsAt(harness.quads(), 74.0f, 380.0f, 28.0f, 42.0f); };
    ASSERT_TRUE(driver.runUntil([&] { return w.ship->lives == 3; }, 300)) << "the bullet never hit";
    EXPECT_EQ(hud()->lives, 3);
    EXPECT_EQ(w.play.lives, 4) << "the world's count goes in the next frame's command pass";
    ASSERT_TRUE(frame());
    EXPECT_EQ(w.ship, nullptr);
    EXPECT_EQ(w.play.lives, 3);
    EXPECT_EQ(lifeIcons(), 2);
    // The 120-frame countdown starts in the frame of the command: no ship in
    // it and the 118 after, the new ship made in its 120th frame.
    int32_t without = 1;
    while (!w.ship && without < 200) {
        ASSERT_TRUE(frame());
        if (!w.ship) {
            ++without;
            EXPECT_EQ(lifeIcons(), 2);
        }
    }
    EXPECT_EQ(without, 119);
    ASSERT_NE(w.ship, nullptr);
    EXPECT_EQ(w.ship->lives, 3);
    EXPECT_EQ(hud()->lives, 3);
    EXPECT_GT(w.ship->y, 600.0) << "a new ship, entering from below";
    EXPECT_GT(w.ship->flight.invincible, 100);
    ASSERT_TRUE(frame());
    EXPECT_EQ(lifeIcons(), 2);
}

TEST_F(Scenario, TheSkipKeyEndsTheStageOnTheFramesOfTheClearSequence) {
    quietField();
    CgameWorld& w = world();
    ASSERT_EQ(w.play.stage, 1);
    auto overlay = [&] { return alphaOf(w.fieldOverlay); };
    // F pressed in frame F (k = 0): the command runs in F + 1.
    struct Due {
        int k;
        int32_t countdown;
        bool clearing;
        int32_t stage;
        int32_t between;
        int32_t overlay;
        int32_t picture; // the between-stage picture's alpha (-1: none yet)
    };
    const Due table[] = {
        {0, 0, false, 1, 0, 0, -1},      {1, 119, false, 1, 0, 0, -1},    {40, 80, false, 1, 0, 0, -1},
        {80, 40, false, 1, 0, 0, -1},    {119, 1, false, 1, 0, 0, -1},    {120, 0, true, 1, 0, 0, -1},
        {121, 0, true, 1, 0, 4, -1},     {183, 0, true, 1, 0, 252, -1},   {184, 0, true, 2, 230, 255, 0},
        {214, 0, true, 2, 200, 255, 0},  {215, 0, true, 2, 199, 255, 2},  {333, 0, true, 2, 81, 255, 238},
        {334, 0, true, 2, 80, 255, 255}, {384, 0, true, 2, 30, 255, 255}, {385, 0, true, 2, 29, 255, 232},
        {413, 0, true, 2, 1, 255, 8},    {414, 0, true, 2, 0, 255, 0},    {415, 0, true, 2, 0, 251, 0},
        {477, 0, true, 2, 0, 3, 0},      {478, 0, false, 2, 0, 0, 0},
    };
    size_t next = 0;
    int32_t comboAtPicture = -1;
    for (int k = 0; k <= 480; ++k) {
        if (k == 0)
            harness.press(plat::DIK_F);
        // A kill in the last frames of the darkening: its combo waits
        // through the picture and ends with the next stage's load.
        if (k == 150)
            w.createEnemy(9005, declaredDraw(100, 200), 0, -1, static_cast<int32_t>(w.ship->x),
                          static_cast<int32_t>(w.ship->y - 100.0), 1);
        harness.input.setKey(plat::DIK_Z, k >= 150 && k < 184 && k % 8 == 0);
        // The skip key is not read while the picture shows.
        if (k == 250)
            harness.press(plat::DIK_F);
        ASSERT_TRUE(frame());
        if (k == 0) {
            EXPECT_EQ(std::count_if(w.commands.begin(), w.commands.end(),
                                    [](const worldCommand& c) { return c.code == stageClear; }),
                      1)
                << "posted, to run in the next frame";
        }
        if (k == 1) {
            EXPECT_EQ(w.play.shakeCount, 53);
        }
        if (k == 39 || k == 79) {
            EXPECT_LT(w.play.shakeCount, 54);
        }
        if (k == 40 || k == 80) {
            EXPECT_EQ(w.play.shakeCount, 54) << "a shake starts at " << k;
        }
        if (k == 183)
            comboAtPicture = w.play.combo;
        if (k == 333) {
            EXPECT_EQ(w.play.combo, comboAtPicture) << "the combo waits through the picture";
        }
        if (k == 334) {
            EXPECT_EQ(w.play.combo, 0) << "reset by the load";
            EXPECT_EQ(w.play.tick, 0);
            EXPECT_TRUE(sameCheckpoint(w.play.savedCheckpoint, PlayerState::of(w).asCheckpoint()));
        }
        if (k == 477) {
            EXPECT_EQ(w.play.tick, 0);
        }
        if (k == 478) {
            EXPECT_EQ(w.play.tick, 1) << "the frame that ends the sequence goes on as play";
        }
        if (next < std::size(table) && table[next].k == k) {
            const Due& d = table[next++];
            SCOPED_TRACE("frame F + " + std::to_string(k));
            EXPECT_EQ(w.play.clearCountdown, d.countdown);
            EXPECT_EQ(w.play.clearing, d.clearing);
            EXPECT_EQ(w.play.stage, d.stage);
            EXPECT_EQ(w.play.betweenCountdown, d.between);
            EXPECT_EQ(overlay(), d.overlay);
            EXPECT_EQ(alphaOf(w.betweenSprite), d.picture);
            // Drawn over the play field while its countdown runs.
            EXPECT_EQ(countQuadsAt(harness.quads(), 176.0f, 44.0f, 448.0f, 512.0f), d.between != 0 ? 1 : 0);
        }
    }
    EXPECT_EQ(next, std::size(table));
    EXPECT_NE(w.betweenTexture, 0u) << "stage 1's between-stage picture";
    EXPECT_EQ(comboAtPicture, 1) << "the ship's shots killed the enemy in the darkening";
    EXPECT_EQ(w.play.clearCountdown, 0) << "the skip key during the picture did nothing";
}
