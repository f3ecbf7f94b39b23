// The end of a stage, run for real in the gaming state: the skip-stage key,
// the 120-frame countdown with its shakes, the darkening, the between-stage
// picture behind which the next stage loads, the brightening; the ship
// through all of it; and the checkpoint that a retry puts back.
#include "engine/Csprite.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/world/ship/CvanshipObject.h"
#include "game/world/ui/IstgMenu.h"
#include "game/world/ui/IstgUI.h"
#include "platform/input_keys.h"
#include "tests/support/scratch.h"
#include "tests/world/world_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// A continue menu that only says whether it is open.
struct TestMenu : IstgMenu {
    // The one piece of state: update and draw report it, and cases set it directly to open or
    // close the menu.
    bool shown = false;
    void open() override { shown = true; }
    void close() override { shown = false; }
    bool update() override { return shown; }
    bool draw() override { return shown; }
    void onOpening(float) override {}
    void onClosing(float) override {}
    void onOpened() override {}
    void onClosed() override {}
    void onSelectionChanged() override {}
};

// A heads-up display that records its events, holds the play while told to
// or while its continue menu is open.
struct RecordingHud : IstgUI {
    // The world makes the display through a factory that takes no arguments, so this is how a case
    // gets hold of the newest one.
    static RecordingHud* last;
    // Static, so it applies to whichever display is in use; SetUp clears it, as it would otherwise
    // carry over from one case to the next.
    static bool hold;
    // One entry per event: its code, then the three arguments in order.
    std::vector<std::array<int64_t, 4>> events;
    TestMenu continueMenu;
    RecordingHud() { last = this; }
    ~RecordingHud() override {
        // Leaves the pointer alone when a newer display has already taken it over, as happens if
        // the new one is made before the old one goes.
        if (last == this)
            last = nullptr;
    }
    bool draw() override { return true; }
    // False holds the play, which freezes the stage's countdowns.
    bool update() override { return !hold && !continueMenu.shown; }
    int32_t onEvent(int32_t e, uintptr_t a, int32_t b, int32_t c) override {
        events.push_back({e, static_cast<int64_t>(a), b, c});
        return 1;
    }
    // Index 0 has no menu here; every other index gives the continue menu.
    IstgMenu* getMenu(int32_t which) override { return which == 0 ? nullptr : &continueMenu; }
};
RecordingHud* RecordingHud::last = nullptr;
bool RecordingHud::hold = false;
IstgUI* makeRecordingHud() { return new RecordingHud(); }

// The alpha is the top byte of the colour, so an opaque sprite gives 255. It reads the first
// corner alone, which is enough while all corners share one alpha.
int32_t alphaOf(const Csprite* s) { return static_cast<int32_t>(s->quad.v[0].colour >> 24); }

class StageClear : public tbxtest::WorldTest {
protected:
    // The factory and the picture are in place before the gaming state is entered, so that state
    // works with them from its start.
    void SetUp() override {
        WorldTest::SetUp();
        RecordingHud::hold = false;
        world->hudFactory = &makeRecordingHud;
        picture("stageBetween1.png", 224, 256);
        enterGaming();
    }
    // Runs frames until the stage number is the one given and the sequence
    // has ended (at most limit frames).
    void untilStage(int32_t stage, int limit = 1000) {
        // Both conditions are needed: the number changes when the picture begins, long before the
        // brightening ends. Reaching the limit is silent, so callers check the stage themselves.
        for (int n = 0; n < limit && (world->play.stage != stage || world->play.clearing); ++n)
            frame();
    }
};

TEST_F(StageClear, TheSkipKeyClearsTheStageOnItsFrameCounts) {
    frames(5);
    harness.press(plat::DIK_F);
    frame(); // frame F: the key posts stageClear
    EXPECT_EQ(world->play.clearCountdown, 0);
    EXPECT_EQ(world->play.shakeCount, 0);
    frame(); // F + 1: the command runs and the countdown starts
    // The countdown of 120 starts and takes its first step in the same frame.
    EXPECT_EQ(world->play.clearCountdown, 119);
    EXPECT_GT(world->ship->flight.invincible, 190);
    int clearingAt = -1, shakeAt[2] = {-1, -1}, stageAt = -1;
    // Here f counts frames from F, and F + 1 has already run, so it starts at 2. The bound of 200
    // leaves room beyond the expected 184.
    for (int f = 2; f <= 200 && stageAt < 0; ++f) {
        frame();
        // The first sighting fills entry 0 and a later one entry 1.
        if (world->play.shakeCount == 54) // a shake starts with the next frame
            shakeAt[shakeAt[0] < 0 ? 0 : 1] = f;
        if (world->play.clearing && clearingAt < 0)
            clearingAt = f;
        if (world->play.stage == 2)
            stageAt = f;
    }
    EXPECT_EQ(shakeAt[0], 40);
    EXPECT_EQ(shakeAt[1], 80);
    // From 119 at F + 1, another 119 frames bring the count to 0 at F + 120. The 64 frames of
    // darkening then give 120 + 64 = 184.
    EXPECT_EQ(clearingAt, 120);
    EXPECT_EQ(stageAt, 184);
    // Still at its full value, because the picture's count takes its first step in the next frame.
    EXPECT_EQ(world->play.betweenCountdown, 230);
    EXPECT_NE(world->betweenTexture, 0u);
}

TEST_F(StageClear, TheOverlayAndThePictureFadeByTheirTables) {
    world->postCommand(stageClear, 0);
    while (!world->play.clearing)
        frame();
    std::vector<int32_t> darkening;
    while (world->play.betweenCountdown == 0) {
        frame();
        darkening.push_back(alphaOf(world->fieldOverlay));
    }
    ASSERT_EQ(darkening.size(), 64u);
    // The alpha rises by 4 a frame, from 4 to 252 over 63 frames; the 64th sets 255 instead of
    // 256, which would not fit in a byte.
    for (size_t i = 0; i < 63; ++i)
        EXPECT_EQ(darkening[i], 4 * static_cast<int32_t>(i + 1));
    EXPECT_EQ(darkening[63], 255);

    // The picture: its alpha at each count down from 229.
    std::vector<int32_t> picture(230, -1);
    int32_t stageWhenLoaded = 0, checkpointScore = -1;
    // Changed only now, after the clear was posted, so finding 777 in the checkpoint proves that
    // it was saved later, at the load.
    world->play.score = 777;
    while (world->play.betweenCountdown != 0) {
        frame();
        // Indexed by the count after the frame. An entry left at -1 would betray a count that was
        // skipped.
        picture[static_cast<size_t>(world->play.betweenCountdown)] = alphaOf(world->betweenSprite);
        if (world->play.betweenCountdown == 80) {
            stageWhenLoaded = world->play.stage;
            checkpointScore = world->play.savedCheckpoint.score;
        }
    }
    for (int c = 229; c >= 200; --c)
        EXPECT_EQ(picture[static_cast<size_t>(c)], 0) << c;
    // Climbs by 2 a frame, from 2 at 199 to 238 at 81.
    for (int c = 199; c >= 81; --c)
        EXPECT_EQ(picture[static_cast<size_t>(c)], 2 * (200 - c)) << c;
    // Jumps from 238 to 255 at 80, the frame of the load, so the picture is fully opaque while the
    // stage behind it is replaced.
    for (int c = 80; c >= 30; --c)
        EXPECT_EQ(picture[static_cast<size_t>(c)], 255) << c;
    // Falls by 8 a frame, from 232 at 29 to 8 at 1.
    for (int c = 29; c >= 1; --c)
        EXPECT_EQ(picture[static_cast<size_t>(c)], 8 * c) << c;
    EXPECT_EQ(picture[0], 0);
    EXPECT_EQ(stageWhenLoaded, 2);
    EXPECT_EQ(checkpointScore, 777) << "the checkpoint is saved at the load";
    EXPECT_FALSE(world->play.clearFadeIn);
    EXPECT_EQ(world->play.tick, 0) << "the new stage does not tick behind the picture";

    std::vector<int32_t> brightening;
    while (world->play.clearing) {
        frame();
        brightening.push_back(alphaOf(world->fieldOverlay));
    }
    ASSERT_EQ(brightening.size(), 64u);
    // The darkening in reverse: 251 down to 3 in steps of 4, then exactly 0 on the 64th frame.
    for (size_t i = 0; i < 63; ++i)
        EXPECT_EQ(brightening[i], 251 - 4 * static_cast<int32_t>(i));
    EXPECT_EQ(brightening[63], 0);
    EXPECT_TRUE(world->play.clearFadeIn);
    // The new stage takes its first tick on the frame that ends the brightening.
    EXPECT_EQ(world->play.tick, 1);
}

TEST_F(StageClear, TheSkipKeyDoesNothingInHeldPictureAndDialogueFrames) {
    frames(3);
    RecordingHud::hold = true;
    harness.press(plat::DIK_F);
    frame();
    RecordingHud::hold = false;
    // A posted command runs one frame after the key, so three frames would be enough for a wrongly
    // accepted key to show as a countdown.
    frames(3);
    EXPECT_EQ(world->play.clearCountdown, 0);

    world->dialogBox->active = true;
    harness.press(plat::DIK_F);
    frame();
    world->dialogBox->active = false;
    frames(3);
    EXPECT_EQ(world->play.clearCountdown, 0);

    world->postCommand(stageClear, 0);
    while (world->play.betweenCountdown == 0)
        frame();
    // Pressed while the picture is up, in the middle of a real clear, where a second stageClear
    // would end the next stage as well.
    harness.press(plat::DIK_F);
    frame();
    while (world->play.betweenCountdown != 0)
        frame();
    frames(3);
    EXPECT_EQ(world->play.clearCountdown, 0);
    // Rules out a command that was posted but is still waiting to run.
    EXPECT_TRUE(world->commands.empty());
}

TEST_F(StageClear, ARetryPutsBackEveryCheckpointFieldWithLevelsOfAtMostThree) {
    CvanshipObject* ship = world->ship;
    ASSERT_NE(ship, nullptr);
    world->play.score = 1234;
    world->play.continues = 2;
    ship->lives = 2;
    ship->bombs = 1;
    // The points become levels 1, 3 and 0. The 499 exercises the cap at level 3, while the exact
    // points must still come back, not a value rebuilt from the level.
    const int32_t points[3] = {150, 499, 20};
    for (int w = 0; w < 3; ++w)
        ship->powerPoints[w] = points[w];
    RecordingHud* hud = RecordingHud::last;
    ASSERT_NE(hud, nullptr);
    hud->events.clear();
    world->saveCheckpoint();
    const std::vector<std::array<int64_t, 4>> saved = {{hudPowerLevel, 0, 1, 0},
                                                       {hudPowerLevel, 1, 3, 0},
                                                       {hudPowerLevel, 2, 0, 0}};
    EXPECT_EQ(hud->events, saved);

    // Everything saved is overwritten with other values, so a field that the restore forgets
    // cannot pass by chance.
    world->play.score = 99999;
    world->play.continues = 0;
    world->play.lives = 1;
    ship->lives = 1;
    ship->bombs = 0;
    for (int32_t& p : ship->powerPoints)
        p = 0;
    hud->events.clear();
    world->postCommand(retryFade, 50);
    frame();
    ASSERT_NE(world->ship, nullptr);
    EXPECT_EQ(world->play.score, 1234);
    EXPECT_EQ(world->play.continues, 2);
    EXPECT_EQ(world->play.lives, 2);
    // Read through the world and not through the earlier pointer, because the retry's reload makes
    // a new ship.
    EXPECT_EQ(world->ship->lives, 2);
    EXPECT_EQ(world->ship->bombs, 1);
    for (int w = 0; w < 3; ++w)
        EXPECT_EQ(world->ship->powerPoints[w], points[w]) << w;
    EXPECT_EQ(world->ship->powerLevel[0], 1);
    EXPECT_EQ(world->ship->powerLevel[1], 3);
    EXPECT_EQ(world->ship->powerLevel[2], 0);
    const std::vector<std::array<int64_t, 4>> restored = {{hudBombs, 1, 0, 0},          {hudLives, 2, 0, 0},
                                                          {hudPowerLevel, 0, 1, 0},     {hudPowerLevel, 1, 3, 0},
                                                          {hudPowerLevel, 2, 0, 0},     {hudStageNameHide, 0, 0, 0}};
    // The new ship of the reload tells the display its start first (lives
    // of the world, 3 bombs, weapon 0, no power), then the restore.
    ASSERT_GE(hud->events.size(), restored.size());
    // Only the last events are compared, since the new ship's own reports come before them. The
    // size check above keeps this start inside the list.
    const std::vector<std::array<int64_t, 4>> tail(hud->events.end() - static_cast<long>(restored.size()),
                                                    hud->events.end());
    EXPECT_EQ(tail, restored);
}

TEST_F(StageClear, WithoutAShipTheCheckpointKeepsAndRestoresTheWorldsFieldsOnly) {
    world->ship->bombs = 2;
    world->play.score = 50;
    world->saveCheckpoint();
    delete world->ship;
    world->ship = nullptr;
    world->play.score = 60;
    world->play.continues = 1;
    // The second save has no ship to read, so score and continues are updated while the bombs stay
    // at the 2 of the first save.
    world->saveCheckpoint();
    EXPECT_EQ(world->play.savedCheckpoint.score, 60);
    EXPECT_EQ(world->play.savedCheckpoint.continues, 1);
    EXPECT_EQ(world->play.savedCheckpoint.bombs, 2) << "the ship's fields were not skipped";
    world->play.score = 0;
    world->restoreCheckpoint();
    EXPECT_EQ(world->play.score, 60);
    EXPECT_EQ(world->play.lives, world->play.savedCheckpoint.lives);
    // Restoring must not create a ship, only put back the world's own fields.
    EXPECT_EQ(world->ship, nullptr);
}

TEST_F(StageClear, AShipLostLateInTheCountdownLeavesTheNextStageAShip) {
    world->postCommand(stageClear, 0);
    // Ten frames are left, so the stage ends before a lost ship would normally have been replaced.
    while (world->play.clearCountdown != 10)
        frame();
    const int32_t lives = world->play.lives;
    world->postCommand(shipDestroyed, 0);
    frame();
    EXPECT_EQ(world->ship, nullptr);
    untilStage(2);
    ASSERT_EQ(world->play.stage, 2);
    ASSERT_NE(world->ship, nullptr);
    // A count left running would still owe a ship although the new stage already has one.
    EXPECT_EQ(world->play.respawnCountdown, 0);
    EXPECT_EQ(world->ship->lives, lives - 1);
    EXPECT_EQ(world->play.savedCheckpoint.lives, lives - 1);
}

TEST_F(StageClear, AShipMadeDuringTheCountdownStaysInvincibleUntilTheLoad) {
    world->postCommand(shipDestroyed, 0);
    frames(60);
    world->postCommand(stageClear, 0);
    int vulnerable = 0;
    // The stage test covers the countdown and the darkening, when betweenCountdown is still 0; the
    // second covers the picture down to the load at 80. Frames without a ship are not counted as
    // vulnerable.
    while (world->play.stage == 1 || world->play.betweenCountdown > 80) { // until the load
        frame();
        if (world->ship && world->ship->flight.invincible <= 0)
            ++vulnerable;
    }
    EXPECT_EQ(vulnerable, 0);
    ASSERT_NE(world->ship, nullptr);
}

TEST_F(StageClear, AGameOverDuringTheCountdownOpensTheContinueMenuAtOnceAndTheMenuHoldsTheWorld) {
    world->postCommand(stageClear, 0);
    frames(10);
    world->postCommand(gameOver, 0);
    frame();
    RecordingHud* hud = RecordingHud::last;
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->continueMenu.shown);
    EXPECT_EQ(world->ship, nullptr);
    const int32_t countdown = world->play.clearCountdown;
    // Far more than the roughly 110 frames left, so the stage would have ended if the open menu
    // did not hold the play.
    frames(200);
    EXPECT_EQ(world->play.clearCountdown, countdown);
    EXPECT_FALSE(world->play.clearing);
    // Continue: a ship 40 frames later, then the stage ends with it.
    hud->continueMenu.shown = false;
    // The menu is closed first, because while it is shown the display holds the play.
    world->postCommand(continueGame, 0);
    untilStage(2);
    EXPECT_EQ(world->play.stage, 2);
    ASSERT_NE(world->ship, nullptr);
    EXPECT_EQ(world->play.lives, 4);
}

TEST_F(StageClear, ARetryDuringTheCountdownIsNotClearedMomentsLater) {
    world->postCommand(stageClear, 0);
    // The count reads 119 after the first frame, so it stands at 20 here, close to the end.
    frames(100);
    ASSERT_GT(world->play.clearCountdown, 0);
    world->postCommand(retryFade, 50);
    frame();
    EXPECT_EQ(world->play.clearCountdown, 0);
    // Well past the 20 frames that remained and the 64 of darkening, so a countdown that survived
    // the retry would show up in the stage number.
    frames(300);
    EXPECT_FALSE(world->play.clearing);
    EXPECT_EQ(world->play.stage, 1);
}

} // namespace
