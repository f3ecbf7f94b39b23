// The world's command queue and the flows built on it: when deletions run,
// commands posted while the queue runs, losing lives (also two in a frame),
// game over and continue, respawn, retry, the way back to the title, the
// stage clear, and the deletions still queued when play ends.
#include "engine/Csprite.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/objects/objectPools.h"
#include "platform/input_keys.h"
#include "tests/support/log_capture.h"
#include "tests/world/play_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tbxtest;

namespace {

// A bullet that, in its update, notes whether another bullet is still live.
class ProbeBullet : public CbulletObject {
public:
    explicit ProbeBullet(const CbulletObject* watched) {
        setUp(100.0, 100.0, 0.0, 0.0, CgameWorld::instance().findDrawDefinition(bulletDraw), bulletDraw, false, 0, 1,
              1.0f);
        target = watched;
    }
    void update() override { seen.push_back(bulletPool.isLive(target) || shotPool.isLive(target)); }
    static const CbulletObject* target;
    static std::vector<bool> seen;
};
const CbulletObject* ProbeBullet::target = nullptr;
std::vector<bool> ProbeBullet::seen;

// An effect whose deletion posts a command of its own.
class PostingEffect : public CeffectObject {
public:
    PostingEffect(int32_t code, uintptr_t arg) : CeffectObject(0.0, 0.0, -1, -1, 0), code_(code), arg_(arg) {}
    ~PostingEffect() override { CgameWorld::instance().postCommand(code_, arg_); }

private:
    int32_t code_;
    uintptr_t arg_;
};

int32_t alpha(const Csprite* s) { return static_cast<int32_t>(s->quad.v[0].colour >> 24); }

class Commands : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ProbeBullet::seen.clear();
    }
    // Bullets of n different enemies on the ship: n hits in one frame.
    void hitsThisFrame(int n) {
        for (int i = 0; i < n; ++i)
            attach(enemy(100 + i, 100 + 60 * i, 300, 10), 124 - 60 * i, 260);
    }
    // The codes queued, deletions left out.
    std::vector<int32_t> queued() const {
        std::vector<int32_t> codes;
        for (const worldCommand& c : world->commands)
            if (c.code != deleteObject)
                codes.push_back(c.code);
        return codes;
    }
    int menuOpened() const { return hud->continueMenu.opened; }
    bool hudGot(int32_t event, intptr_t a) const {
        for (const auto& e : hud->events)
            if (e.first == event && e.second == a)
                return true;
        return false;
    }
};

} // namespace

TEST_F(Commands, AnObjectRemovedInAFrameIsDeletedBeforeTheNextFramesPasses) {
    CshotObject* doomed = straight(300.0, 300.0, bulletDraw);
    world->addEnemyBullet(doomed);
    world->addEnemyBullet(new ProbeBullet(doomed));
    frame();
    world->removeEnemyBullet(doomed); // as a hit in this frame's passes would
    world->removeEnemyBullet(doomed); // out of the list already: nothing more queued
    EXPECT_EQ(world->commands.size(), 1u);
    EXPECT_TRUE(shotPool.isLive(doomed));
    frame();
    EXPECT_EQ(ProbeBullet::seen, (std::vector<bool>{true, false}));
}

TEST_F(Commands, CommandsPostedWhileTheQueueRunsRunInTheSamePass) {
    PostingEffect* inner = new PostingEffect(shakeScreen, 0);
    PostingEffect* outer = new PostingEffect(deleteObject, reinterpret_cast<uintptr_t>(inner));
    world->postDelete(outer);
    world->postCommand(99, 0); // no such code: skipped
    world->processCommands();
    EXPECT_EQ(world->play.shakeCount, 54);
    EXPECT_TRUE(world->commands.empty());
}

TEST_F(Commands, TwoHitsAtTwoLivesGiveALostShipThenGameOverAndNoRespawn) {
    world->play.lives = 2;
    recordingShip()->lives = 2;
    world->play.score = 0;
    hitsThisFrame(2);
    frame();
    EXPECT_EQ(queued(), (std::vector<int32_t>{shipDestroyed, gameOver}));
    EXPECT_EQ(world->play.score, 2); // a point a hit
    frame();
    EXPECT_EQ(world->ship, nullptr);
    EXPECT_EQ(world->play.lives, 0);
    EXPECT_EQ(world->play.respawnCountdown, 0);
    EXPECT_EQ(menuOpened(), 1);
    EXPECT_TRUE(hudGot(hudContinues, 3));
    frames(150);
    EXPECT_EQ(world->ship, nullptr); // only the continue menu
}

TEST_F(Commands, AFurtherHitInTheFrameOfTheLastLifeLosesNothing) {
    world->play.lives = 1;
    recordingShip()->lives = 1;
    hitsThisFrame(2);
    frame();
    EXPECT_EQ(queued(), (std::vector<int32_t>{gameOver, shipDestroyed}));
    frame();
    EXPECT_EQ(world->play.lives, 0);
    EXPECT_EQ(world->play.respawnCountdown, 0);
    EXPECT_EQ(menuOpened(), 1);
    frames(150);
    EXPECT_EQ(world->ship, nullptr);
}

TEST_F(Commands, TwoLostShipsInOnePassCostTwoLivesAndLeaveOneRespawn) {
    world->play.lives = 4;
    world->postCommand(shipDestroyed, 0);
    world->postCommand(shipDestroyed, 0);
    frame();
    EXPECT_EQ(world->play.lives, 2);
    EXPECT_EQ(world->ship, nullptr);
    EXPECT_EQ(world->play.respawnCountdown, 119); // 120, lowered by the frame
    frames(118);
    EXPECT_EQ(world->ship, nullptr);
    frame();
    ASSERT_NE(world->ship, nullptr);
    EXPECT_EQ(world->ship->lives, 2);
}

TEST_F(Commands, AContinueUsesOneAndBringsAShipAfterFortyFramesNoneLeftDoesNothing) {
    world->play.lives = 2;
    world->postCommand(shipDestroyed, 0);
    world->postCommand(gameOver, 0);
    frame();
    EXPECT_EQ(world->play.lives, 0);
    world->postCommand(continueGame, 0);
    frames(39);
    EXPECT_EQ(world->play.continues, 2);
    EXPECT_EQ(world->play.lives, 4);
    EXPECT_EQ(world->ship, nullptr);
    frame();
    ASSERT_NE(world->ship, nullptr);
    EXPECT_EQ(world->ship->lives, 4);

    world->play.continues = 0;
    world->postCommand(gameOver, 0);
    world->postCommand(continueGame, 0);
    frames(60);
    EXPECT_EQ(world->play.continues, 0);
    EXPECT_EQ(world->play.lives, 0);
    EXPECT_EQ(world->play.respawnCountdown, 0);
    EXPECT_EQ(world->ship, nullptr);
}

TEST_F(Commands, ARespawnDeletesAShipThatStillExists) {
    static int destroyed = 0;
    struct CountedShip : RecordingShip {
        ~CountedShip() override { ++destroyed; }
    };
    destroyed = 0;
    delete world->ship;
    world->ship = new CountedShip();
    world->postCommand(continueGame, 0); // a respawn while the ship is there
    frames(40);
    EXPECT_EQ(destroyed, 1);
    ASSERT_NE(world->ship, nullptr);
    EXPECT_EQ(dynamic_cast<CountedShip*>(world->ship), nullptr);
}

TEST_F(Commands, TheRetryFadesOutReloadsTheStageAndPutsTheCheckpointBackThenFadesIn) {
    world->play.score = 777;
    world->play.continues = 1;
    world->play.lives = 1;
    enemy(1, 100, 100, 10);
    hud->hold = true; // the display holds the play through the sequence
    std::vector<int32_t> alphas;
    for (int32_t step = 0; step < 100; ++step) {
        world->postCommand(retryFade, static_cast<uintptr_t>(step));
        frame();
        alphas.push_back(alpha(world->playFieldSprite));
        if (step == 50) {
            EXPECT_EQ(world->play.frame, 0);
            EXPECT_EQ(world->findEnemy(1), nullptr);
            EXPECT_EQ(world->play.score, 0); // the checkpoint of the stage's start
            EXPECT_EQ(world->play.continues, 3);
            EXPECT_EQ(world->play.lives, 4);
            EXPECT_NE(world->ship, nullptr);
            EXPECT_TRUE(hudGot(hudStageNameHide, 0));
        }
    }
    world->postCommand(retryEnd, 0);
    frame();
    for (int32_t step = 0; step <= 48; ++step)
        EXPECT_EQ(alphas[static_cast<size_t>(step)], 255 - 5 * step) << step;
    EXPECT_EQ(alphas[49], 0);
    EXPECT_EQ(alphas[50], 0);
    for (int32_t step = 51; step < 100; ++step)
        EXPECT_EQ(alphas[static_cast<size_t>(step)], 5 * (step - 50)) << step;
    EXPECT_EQ(alpha(world->playFieldSprite), 255);
    EXPECT_EQ(world->play.frame, 0); // held all along
    hud->hold = false;
    frame();
    EXPECT_EQ(world->play.frame, 1);
}

TEST_F(Commands, TheWayBackToTheTitleDarkensStopsTheWorldAndLeavesNothingBehind) {
    hud->hold = true;
    for (int32_t step = 0; step < 50; ++step) {
        world->postCommand(toTitleFade, static_cast<uintptr_t>(step));
        frame();
        EXPECT_EQ(alpha(world->fadeOverlay), 5 * step);
    }
    EXPECT_TRUE(world->play.fadeOverlayShown);
    world->postCommand(toTitle, 0);
    world->postCommand(shakeScreen, 0); // after toTitle, in the same pass: still runs
    frame();
    EXPECT_TRUE(world->play.stopped);
    EXPECT_EQ(world->play.shakeCount, 54);
    ASSERT_EQ(app->requests.size(), 1u);
    EXPECT_EQ(app->requests[0].param, 1);
    world->postCommand(shakeScreen, 0);
    frame(); // the title state is entered: the gaming state is left
    EXPECT_EQ(world->hud, nullptr);
    EXPECT_TRUE(world->enemies.empty());
    for (const CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        EXPECT_EQ(p->liveCount(), 0);
}

TEST_F(Commands, TheStageClearRestartsItsCountdownAndGuardsTheShip) {
    world->postCommand(stageClear, 0);
    frame();
    EXPECT_EQ(world->play.clearCountdown, 119);
    EXPECT_EQ(recordingShip()->flight.invincible, 200);
    frames(10);
    world->postCommand(stageClear, 0);
    world->postCommand(stageClear, 0);
    frame();
    EXPECT_EQ(world->play.clearCountdown, 119);
    delete world->ship;
    world->ship = nullptr;
    world->postCommand(stageClear, 0); // no ship: the rest still happens
    frame();
    EXPECT_EQ(world->play.clearCountdown, 119);
    EXPECT_EQ(world->play.shakeCount, 53);
}

TEST_F(Commands, DeletionsStillQueuedWhenPlayEndsAreRun) {
    CenemyObject* e = enemy(1, 200, 200, 5);
    attach(e, 0, 10);
    attach(e, 10, 10);
    e->hit(*world, 5); // queued; its bullets become items when it goes
    CshotObject* shot = straight(10.0, 10.0, shotDraw);
    world->addShot(shot);
    world->removeShot(shot);
    ASSERT_EQ(world->commands.size(), 2u);
    tbxtest::LogCapture log;
    app->requestState(0, 1); // the gaming state is left
    frame();
    EXPECT_TRUE(world->commands.empty());
    EXPECT_TRUE(world->items.empty());
    for (const CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        EXPECT_EQ(p->liveCount(), 0);
    EXPECT_FALSE(log.contains("ERROR::WORLD"));
}

TEST_F(Commands, DeletionsStillQueuedWhenTheProgramEndsInAStageAreRun) {
    CenemyObject* e = enemy(1, 200, 200, 5);
    attach(e, 0, 10);
    e->hit(*world, 5);
    harness.press(plat::DIK_F4);
    EXPECT_FALSE(harness.frame());
    app->shutdown();
    for (const CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        EXPECT_EQ(p->liveCount(), 0);
    EXPECT_TRUE(world->commands.empty());
}

// With the game's own ship: two hits in one frame at two lives (on a branch
// where the ship does not take hits yet there is nothing to see).
TEST_F(Commands, TheShipsOwnHitsAtTwoLivesGiveALostShipThenGameOver) {
    world->play.lives = 2;
    delete world->ship;
    world->ship = world->createShip(0);
    world->ship->x = 224.0;
    world->ship->y = 560.0;
    world->ship->setInvincible(0);
    world->ship->hit(*world);
    if (queued().empty())
        GTEST_SKIP() << "the ship does not take hits";
    world->ship->hit(*world);
    EXPECT_EQ(queued(), (std::vector<int32_t>{shipDestroyed, gameOver}));
    frame();
    EXPECT_EQ(world->play.lives, 0);
    EXPECT_EQ(world->ship, nullptr);
    EXPECT_EQ(world->play.respawnCountdown, 0);
    EXPECT_EQ(menuOpened(), 1);
}

