// The whole game, played end to end on the test clock with the game's own
// content: the logo, the title and the ship select, stage 1 and stage 2
// flown by the seeded bot, and stage 3, which has no script of its own and
// plays stage 2's again; at every stage start the checkpoint is the game as
// it stands and the counters are carried or reset as a player expects; in
// stage 2 a game over taken with a continue and a retry from the pause menu
// that gives back the stage's start; then back to the title, a second game
// that starts exactly like the first, and the program's end without a leak.
#include "engine/CgxDX9.h"
#include "engine/Csprite.h"
#include "game/frontend/CgamingUI.h"
#include "game/frontend/menus/CgamingMenu.h"
#include "game/world/presentation/Cbackground.h"
#include "game/world/CgameWorld.h"
#include "game/world/objects/objectPools.h"
#include "game/world/ship/CvanshipObject.h"
#include "platform/input_keys.h"
#include "tests/support/game_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

using namespace tbxtest;

namespace {

// Frames a stage may take, its boss and a few lost lives included: far more
// than the longest stage's script.
constexpr int32_t kStageFrames = 60 * 60 * 6;
constexpr int32_t kShip = 1;
constexpr uint32_t kBotSeed = 20250117u;

int32_t pooledLive() { return bulletPool.liveCount() + shotPool.liveCount() + itemPool.liveCount(); }

// How a game looks in its first frames: what must be the same in every
// game that starts from the title with the same ship.
struct GameStart {
    PlayerState player;
    checkpoint saved;
    int32_t textures = 0;
    size_t draws = 0, patterns = 0, moves = 0, ticks = 0;
    std::vector<std::string> frames; // the first frames, one line each

    bool operator==(const GameStart& o) const {
        return sameCheckpoint(player.asCheckpoint(), o.player.asCheckpoint()) && player.lives == o.player.lives &&
               player.stage == o.player.stage && sameCheckpoint(saved, o.saved) && textures == o.textures &&
               draws == o.draws && patterns == o.patterns && moves == o.moves && ticks == o.ticks &&
               frames == o.frames;
    }
};

// What a stage's load left: its definitions and its script.
struct StageLoad {
    int32_t stage = 0;
    PlayerState before; // the frame before the load
    PlayerState after;
    checkpoint saved;
    size_t draws = 0, patterns = 0, moves = 0, ticks = 0;
};

class WholeGame : public GameTest {
protected:
    void SetUp() override {
        linkContent();
        driver.start();
        driver.observer = [this] { watch(); };
    }

    CgameWorld& world() const { return CgameWorld::instance(); }
    CgamingUI* hud() const { return dynamic_cast<CgamingUI*>(world().hud); }
    int32_t liveTextures() const { return harness.gx() ? harness.gx()->liveTextures : -1; }

    // After every frame: a stage loaded behind the between-stage picture in
    // this frame is noted with the player's state of the frame before.
    void watch() {
        CgameWorld& w = world();
        if (!driver.inGaming() || !w.hud) {
            lastBetween_ = 0;
            return;
        }
        if (lastBetween_ == 81 && w.play.betweenCountdown == 80) {
            StageLoad l;
            l.stage = w.play.stage;
            l.before = last_;
            l.after = PlayerState::of(w);
            l.saved = w.play.savedCheckpoint;
            l.draws = w.drawDefs.size();
            l.patterns = w.bulletPatterns.size();
            l.moves = w.movePrototypes.size();
            l.ticks = w.timeline.ticks.size();
            loads.push_back(l);
            std::cout << "stage " << w.play.stage << " began in frame " << driver.framesRun << " with score "
                      << l.after.score << ", lives " << l.after.lives << ", bombs " << l.after.bombs << ", power "
                      << l.after.power[0] << "/" << l.after.power[1] << "/" << l.after.power[2] << "\n";
            EXPECT_EQ(w.play.frame, 0);
            EXPECT_EQ(w.play.tick, 0);
            EXPECT_TRUE(w.enemies.empty() && w.enemyBullets.empty() && w.shots.empty());
        }
        lastBetween_ = w.play.betweenCountdown;
        last_ = PlayerState::of(w);
    }

    // A stage start that follows a cleared stage: the checkpoint is the game
    // as it stands; score, lives, continues, bombs and power are carried
    // through the load and the combo starts again.
    void checkStageStart(const StageLoad& l, int32_t stage) {
        SCOPED_TRACE("the start of stage " + std::to_string(stage));
        EXPECT_EQ(l.stage, stage);
        EXPECT_EQ(l.before.stage, stage) << "the number changed when the picture came";
        ASSERT_TRUE(l.after.ship);
        EXPECT_TRUE(sameCheckpoint(l.saved, l.after.asCheckpoint()))
            << describe(l.saved) << " saved, the game has " << describe(l.after.asCheckpoint());
        EXPECT_EQ(l.after.score, l.before.score);
        EXPECT_EQ(l.after.lives, l.before.lives);
        EXPECT_EQ(l.after.shipLives, l.after.lives);
        EXPECT_EQ(l.after.continues, l.before.continues);
        if (l.before.ship) {
            EXPECT_EQ(l.after.bombs, l.before.bombs);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(l.after.power[i], l.before.power[i]);
                EXPECT_EQ(l.after.level[i], l.before.level[i]);
            }
        }
        EXPECT_EQ(l.after.combo, 0);
        EXPECT_EQ(l.after.comboTimer, 0);
        EXPECT_EQ(hud()->lives, l.after.lives);
        EXPECT_EQ(hud()->bombs, l.after.bombs);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(hud()->gauges[i]->srcY, 336 + 8 * std::min(l.saved.power[i] / 100, 3)) << "weapon " << i;
    }

    // The first frame of gaming and the frames of the intro and the ship's
    // entry after it (all that the player's keys and chance cannot change).
    GameStart gameStart() {
        GameStart s;
        CgameWorld& w = world();
        s.player = PlayerState::of(w);
        s.saved = w.play.savedCheckpoint;
        s.textures = liveTextures();
        s.draws = w.drawDefs.size();
        s.patterns = w.bulletPatterns.size();
        s.moves = w.movePrototypes.size();
        s.ticks = w.timeline.ticks.size();
        for (int i = 0; i < 60; ++i) {
            const CvanshipObject* ship = w.ship;
            s.frames.push_back("frame " + std::to_string(w.play.frame) + " tick " + std::to_string(w.play.tick) +
                               " field alpha " +
                               std::to_string(static_cast<int>(w.playFieldSprite->quad.v[0].colour >> 24)) + " ship " +
                               (ship ? std::to_string(ship->x) + "," + std::to_string(ship->y) + " invincible " +
                                           std::to_string(ship->flight.invincible)
                                     : std::string("none")) +
                               " enemies " + std::to_string(w.enemies.count()) + " score " +
                               std::to_string(w.play.score));
            if (!driver.play())
                break;
        }
        return s;
    }

    // A new game's first frame: stage 1, no score, four lives, three
    // continues, three bombs, no power, and the checkpoint saying so.
    void checkNewGame() {
        CgameWorld& w = world();
        ASSERT_TRUE(driver.inGaming());
        ASSERT_NE(w.ship, nullptr);
        EXPECT_EQ(w.play.stage, 1);
        EXPECT_EQ(w.play.shipType, kShip);
        const PlayerState p = PlayerState::of(w);
        EXPECT_EQ(p.score, 0);
        EXPECT_EQ(p.lives, 4);
        EXPECT_EQ(p.continues, 3);
        EXPECT_EQ(p.bombs, 3);
        checkpoint fresh;
        fresh.score = 0;
        fresh.lives = 4;
        fresh.bombs = 3;
        fresh.continues = 3;
        EXPECT_TRUE(sameCheckpoint(w.play.savedCheckpoint, fresh)) << describe(w.play.savedCheckpoint);
        EXPECT_TRUE(sameCheckpoint(w.play.savedCheckpoint, p.asCheckpoint()));
    }

    // Stage 2 from its start: a game over on purpose taken with a continue,
    // a life lost after it, then a retry from the pause menu that puts the
    // stage's start back.
    void gameOverContinueAndRetry() {
        CgameWorld& w = world();
        CgamingUI* h = hud();
        const checkpoint atStart = w.play.savedCheckpoint;
        ASSERT_TRUE(driver.playUntil([&] { return w.play.tick >= 400; }, kStageFrames));
        const int32_t continuesLeft = w.play.continues;
        ASSERT_GT(continuesLeft, 0) << "the bot used every continue before";

        // Into the bullets until the continue menu opens.
        driver.bot.reckless = true;
        driver.answersContinueMenu = false;
        ASSERT_TRUE(driver.playUntil([&] { return h->continueMenu->getState() == menuShown; }, kStageFrames))
            << "the ship was never lost four times";
        const PlayerState over = PlayerState::of(w);
        EXPECT_EQ(over.lives, 0);
        EXPECT_FALSE(over.ship);
        EXPECT_EQ(over.continues, continuesLeft);
        const int32_t digitX[] = {428, 448, 468, 489};
        ASSERT_NE(h->digitSprite, nullptr);
        EXPECT_EQ(h->digitSprite->srcX, digitX[continuesLeft]) << "the menu shows the continues left";

        // Continue: one continue used, four lives, the score kept, and a
        // ship after 40 frames of play (the menu's closing holds the world).
        ASSERT_TRUE(driver.answerContinue(0));
        EXPECT_EQ(w.play.continues, over.continues - 1);
        EXPECT_EQ(w.play.lives, 4);
        EXPECT_EQ(w.play.score, over.score);
        EXPECT_EQ(w.play.respawnCountdown, 40);
        EXPECT_EQ(w.ship, nullptr);
        const int32_t f0 = w.play.frame;
        ASSERT_TRUE(driver.runUntil([&] { return w.ship != nullptr; }, 200));
        EXPECT_EQ(w.play.frame, f0 + 40) << "the new ship comes in the 40th frame of play after the continue";
        EXPECT_EQ(w.play.score, over.score);
        EXPECT_EQ(w.ship->lives, 4);
        EXPECT_EQ(h->lives, 4);
        EXPECT_EQ(h->continueMenu->getState(), menuHidden);

        // One life more lost, so that lives and continues both differ from
        // the stage's start.
        ASSERT_TRUE(driver.playUntil([&] { return w.play.lives == 3 && w.ship && w.ship->flight.invincible == 0; },
                                     kStageFrames));
        driver.bot.reckless = false;
        driver.answersContinueMenu = true;
        ASSERT_TRUE(driver.playUntil([&] { return w.play.score > atStart.score + 1000; }, kStageFrames));
        EXPECT_FALSE(sameCheckpoint(PlayerState::of(w).asCheckpoint(), atStart));

        // Retry from the pause menu: 101 fade steps, the stage loaded again
        // at the 51st, and every field of the checkpoint put back.
        EXPECT_TRUE(sameCheckpoint(w.play.savedCheckpoint, atStart));
        ASSERT_TRUE(driver.pauseAndChoose(1));
        EXPECT_TRUE(h->retryRunning);
        ASSERT_TRUE(driver.runUntil([&] { return !h->retryRunning; }, 200));
        const PlayerState p = PlayerState::of(w);
        ASSERT_EQ(w.play.stage, 2) << "the retry was taken in stage 2";
        ASSERT_TRUE(p.ship);
        EXPECT_TRUE(sameCheckpoint(p.asCheckpoint(), atStart))
            << describe(p.asCheckpoint()) << " after the retry, " << describe(atStart) << " at the stage's start";
        EXPECT_EQ(p.lives, atStart.lives);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.level[i], std::min(atStart.power[i] / 100, 3));
            EXPECT_EQ(h->gauges[i]->srcY, 336 + 8 * std::min(atStart.power[i] / 100, 3));
        }
        EXPECT_EQ(h->lives, atStart.lives);
        EXPECT_EQ(h->bombs, atStart.bombs);
        EXPECT_EQ(p.combo, 0);
        EXPECT_TRUE(sameCheckpoint(w.play.savedCheckpoint, atStart)) << "a retry does not save";
        EXPECT_EQ(w.play.tick, 0) << "the reloaded stage first runs after the sequence";
    }

    GameDriver driver{harness, kBotSeed};
    std::vector<StageLoad> loads;

private:
    PlayerState last_;
    int32_t lastBetween_ = 0;
};

} // namespace

TEST_F(WholeGame, FromTheLogoThroughBothStagesToTheReplayAndASecondGame) {
    CgameWorld& w = world();
    ASSERT_TRUE(driver.toTitle());
    const int32_t texturesAtTitle = liveTextures();
    ASSERT_TRUE(driver.startGame(kShip));
    checkNewGame();
    const GameStart first = gameStart();

    // Stage 1, flown to its end by the bot.
    ASSERT_TRUE(driver.playUntil([&] { return w.play.stage == 2 && !w.play.clearing; }, kStageFrames))
        << "stage 1 did not end; score " << w.play.score;
    ASSERT_EQ(loads.size(), 1u);
    checkStageStart(loads[0], 2);
    EXPECT_GT(loads[0].after.score, 10000) << "the bot hardly hit anything in stage 1";
    EXPECT_TRUE(w.background && w.background->loaded()) << "stage 2 has a background of its own";

    // Stage 2: a game over with a continue, a retry, then the stage to its end.
    gameOverContinueAndRetry();
    ASSERT_TRUE(driver.playUntil([&] { return w.play.stage == 3 && !w.play.clearing; }, kStageFrames))
        << "stage 2 did not end; score " << w.play.score;
    ASSERT_EQ(loads.size(), 2u);
    checkStageStart(loads[1], 3);

    // Stage 3 has no script: its load says so, and stage 2's portal, still
    // defined, runs again with everything it declares.
    EXPECT_TRUE(harness.log.contains("ERROR::SCRIPT::cannot open LuaScript/stage3.lua")) << harness.log.joined();
    EXPECT_EQ(loads[1].draws, loads[0].draws);
    EXPECT_EQ(loads[1].patterns, loads[0].patterns);
    EXPECT_EQ(loads[1].moves, loads[0].moves);
    EXPECT_EQ(loads[1].ticks, loads[0].ticks);
    const size_t enemiesSeenBefore = w.enemies.count();
    ASSERT_TRUE(driver.playUntil([&] { return w.enemies.count() > enemiesSeenBefore; }, 60 * 30))
        << "stage 2's waves come again";

    // Back to the title: everything a game took is given back.
    ASSERT_TRUE(driver.pauseAndChoose(2));
    ASSERT_TRUE(driver.awaitTitle());
    EXPECT_EQ(pooledLive(), 0);
    EXPECT_EQ(liveTextures(), texturesAtTitle);

    // A second game with the same ship starts exactly like the first.
    std::cout << "the bot bombed " << driver.bot.bombsUsed << " times in the first game\n";
    ASSERT_TRUE(driver.startGame(kShip));
    checkNewGame();
    driver.bot = BotPlayer(kBotSeed);
    const GameStart second = gameStart();
    EXPECT_TRUE(second == first);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.textures, first.textures);

    // The only failures logged are those of stage 3's missing content: its
    // script and its title picture.
    for (const std::string& line : harness.log.lines()) {
        if (line.find("ERROR::") != std::string::npos) {
            EXPECT_TRUE(line.find("LuaScript/stage3.lua") != std::string::npos ||
                        line.find("ui_stage3.png") != std::string::npos)
                << line;
        }
    }
    std::cout << "played " << driver.framesRun << " frames; " << driver.continuesTaken << " continues and "
              << driver.retriesFromContinue << " retries taken for the bot\n";

    // F4 ends the program in play; the shutdown leaves no texture behind.
    harness.press(plat::DIK_F4);
    EXPECT_FALSE(driver.frame());
    driver.app->shutdown();
    EXPECT_TRUE(harness.log.contains("info::GX::DX9::texture left is 0,no leak"));
}
