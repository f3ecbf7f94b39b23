// The whole program, frame by frame on the test clock with scripted keys and
// the game's own content, drawn by OpenGL: the logo, the title and its menu,
// the ship select with a ship changed and confirmed, stage 1 with its intro,
// the pause menu and the way back to the title, a second game, and the quit
// from the title. Each step is checked at the frame it is due, and the test
// writes screenshots of the logo, the title, the ship select and play for a
// person to look at (the folder is named in its output).
#include "engine/CflashSprite.h"
#include "game/app/CgameApp.h"
#include "game/frontend/gameSetup.h"
#include "game/frontend/states/CgameStateGaming.h"
#include "game/frontend/CgamingUI.h"
#include "game/frontend/menus/CgamingMenu.h"
#include "game/frontend/menus/CselectMenu.h"
#include "game/frontend/menus/CtitleMenu.h"
#include "game/frontend/screens/CselectUI.h"
#include "game/frontend/screens/CtitleUI.h"
#include "game/frontend/states/CgameStateLogo.h"
#include "game/frontend/states/CgameStateSelectChar.h"
#include "game/frontend/states/CgameStateTitle.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/input_keys.h"
#include "tests/support/front_fixture.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using tbxtest::alphaOf;

const std::string kShots = std::string(TBX_BINARY_DIR) + "/screenshots/frontend-walk";

class Walk : public tbxtest::GameTest {
protected:
    Walk() : GameTest({tbxtest::Graphics::OpenGl}) {}
    void SetUp() override {
        tbxtest::linkContent();
        setUpGame(*CgameApp::instance());
        app = harness.startApp();
        gpu = harness.gpu();
        ASSERT_NE(gpu, nullptr);
        if (gpu->backend() != plat::GpuBackend::OpenGL)
            GTEST_SKIP() << "no OpenGL context on this display";
        plat::gpuRecord(*gpu).setCaptureFrames(true);
        std::filesystem::create_directories(kShots);
    }
    void frame() {
        ASSERT_TRUE(harness.frame()) << "the program ended at frame " << frames_;
        ++frames_;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Presses a key in the next frame and lets it go in the one after.
    void tap(uint8_t key) {
        harness.press(key);
        frame();
        frame();
    }
    template <class T>
    T* state() const {
        return dynamic_cast<T*>(app->currentState);
    }
    void shot(const std::string& name) {
        const std::vector<uint32_t>& s = harness.screen();
        ASSERT_EQ(s.size(), 800u * 600u);
        tbxtest::writeFile(kShots + "/" + name, tbxtest::makePng(s, 800, 600));
        std::cout << "screenshot " << kShots << "/" << name << " (frame " << frames_ << ")\n";
    }
    uint32_t pixel(int x, int y) const { return harness.screen()[static_cast<size_t>(y * 800 + x)]; }
    // How much of the screen is not black.
    double lit() const {
        size_t n = 0;
        for (uint32_t p : harness.screen())
            n += (p & 0x00FFFFFFu) > 0x00101010u;
        return static_cast<double>(n) / (800.0 * 600.0);
    }

    // The title, from its menu to the ship select: Z opens the menu, Z on
    // the start item closes it, and the ship select comes one frame after
    // the menu's 21st closing update.
    void startFromTitle() {
        CtitleUI* title = static_cast<CtitleUI*>(state<CgameStateTitle>()->ui);
        tap(plat::DIK_Z);
        frames(20);
        ASSERT_EQ(title->menu->getState(), menuShown);
        harness.press(plat::DIK_Z);
        frame();
        ASSERT_TRUE(title->started);
        frames(20);
        ASSERT_NE(state<CgameStateTitle>(), nullptr);
        ASSERT_EQ(app->requests.size(), 1u) << "asked for in the 21st closing update";
        frame();
        ASSERT_NE(state<CgameStateSelectChar>(), nullptr);
    }
    // The ship select: locked for 43 frames, then the ship moved with down
    // presses (each a 22-frame cross-fade) and confirmed; gaming 22 frames
    // after the confirm, with the ship type in the world.
    void chooseShip(int downs, const char* screenshot) {
        CselectUI* select = static_cast<CselectUI*>(state<CgameStateSelectChar>()->ui);
        frames(42);
        ASSERT_EQ(select->menu->getState(), menuShown);
        for (int i = 0; i < downs; ++i) {
            harness.press(plat::DIK_DOWN);
            frame();
            frames(22);
            ASSERT_EQ(select->currentShip, i + 1);
        }
        if (screenshot)
            shot(screenshot);
        harness.press(plat::DIK_Z);
        frame();
        ASSERT_TRUE(select->confirmed);
        frames(21);
        ASSERT_NE(state<CgameStateSelectChar>(), nullptr);
        frame();
        ASSERT_NE(state<CgameStateGaming>(), nullptr) << "gaming begins 22 frames after the confirm";
        EXPECT_EQ(CgameWorld::instance().play.shipType, downs);
    }
    // Stage 1's first frames: the 51-update intro fades the play field in.
    CgamingUI* playIntro() {
        CgameWorld& world = CgameWorld::instance();
        auto* hud = dynamic_cast<CgamingUI*>(world.hud);
        EXPECT_NE(hud, nullptr);
        if (!hud)
            return nullptr;
        EXPECT_EQ(world.play.stage, 1);
        EXPECT_EQ(world.play.lives, 4);
        EXPECT_EQ(world.play.continues, 3);
        EXPECT_TRUE(hud->introRunning);
        frames(49);
        EXPECT_TRUE(hud->introRunning);
        EXPECT_EQ(alphaOf(world.playFieldSprite), 245);
        frame();
        EXPECT_FALSE(hud->introRunning);
        EXPECT_EQ(alphaOf(world.playFieldSprite), 255);
        return hud;
    }
    // Pause, back to title: the title state 52 frames after the choice.
    void backToTitle(CgamingUI* hud, const char* screenshot) {
        tap(plat::DIK_ESCAPE);
        frames(20);
        ASSERT_EQ(hud->pauseMenu->getState(), menuShown);
        if (screenshot)
            shot(screenshot);
        tap(plat::DIK_DOWN);
        tap(plat::DIK_DOWN);
        harness.press(plat::DIK_Z);
        frame();
        ASSERT_TRUE(hud->toTitleRunning);
        frames(50);
        ASSERT_NE(state<CgameStateGaming>(), nullptr);
        EXPECT_EQ(hud->pauseMenu->getState(), menuShown) << "frozen on screen";
        frame();
        ASSERT_TRUE(CgameWorld::instance().play.stopped);
        frame();
        ASSERT_NE(state<CgameStateTitle>(), nullptr);
        EXPECT_EQ(CgameWorld::instance().hud, nullptr);
    }
    // The title's 51-frame fade-in; the music slot the title asked for.
    int32_t titleFadesIn() {
        CgameStateTitle* title = state<CgameStateTitle>();
        EXPECT_EQ(title->alpha, 250);
        frames(50);
        EXPECT_EQ(title->alpha, 0);
        const CsoundBank* bank = CsoundBank::instance();
        EXPECT_GE(bank->currentMusic, 0);
        return bank->currentMusic;
    }

    CgameApp* app = nullptr;
    plat::GpuDevice* gpu = nullptr;
    int frames_ = 0;
};

} // namespace

TEST_F(Walk, FromTheLogoThroughTwoGamesToTheQuit) {
    std::cout << "screenshots go to " << kShots << "\n";
    // The logo: the movie plays for 187 frames; the first frame without it
    // loads the shared pictures and sounds.
    ASSERT_NE(state<CgameStateLogo>(), nullptr);
    int movie = 0;
    while (!state<CgameStateLogo>()->loaded) {
        frame();
        if (state<CgameStateLogo>()->loaded)
            break;
        ++movie;
        ASSERT_LT(movie, 400);
        if (movie == 90) {
            EXPECT_GT(lit(), 0.02) << "the logo shows at its full";
            shot("1-logo.png");
        }
    }
    EXPECT_EQ(movie, 187);
    // The title: asked for in the 51st frame from the loading frame, entered
    // in the 52nd, faded in over 51 frames, with its music.
    frames(49);
    EXPECT_TRUE(app->requests.empty());
    frame();
    ASSERT_EQ(app->requests.size(), 1u);
    frame();
    ASSERT_NE(state<CgameStateTitle>(), nullptr);
    const int32_t firstMusic = titleFadesIn();
    frames(30);
    EXPECT_GT(lit(), 0.2);
    shot("2-title.png");
    // Z opens the menu, start leads to the ship select.
    startFromTitle();
    // The ship select: ship 1 chosen after one change.
    chooseShip(1, "3-select.png");
    // Stage 1: the intro, then play.
    CgamingUI* hud = playIntro();
    ASSERT_NE(hud, nullptr);
    CgameWorld& world = CgameWorld::instance();
    ASSERT_NE(world.ship, nullptr);
    const int32_t playFrame = world.play.frame;
    frames(60);
    EXPECT_EQ(world.play.frame, playFrame + 60) << "play runs";
    EXPECT_GT(lit(), 0.5);
    shot("4-play.png");
    // Pause and back to the title.
    const int32_t playMusic = CsoundBank::instance()->currentMusic; // the stage's, or still the title's
    backToTitle(hud, "5-pause.png");
    // The title again, faded in with its music asked for anew.
    const int32_t secondMusic = titleFadesIn();
    EXPECT_NE(secondMusic, playMusic) << "the title music cross-fades in again over what played";
    EXPECT_GE(firstMusic, 0);
    EXPECT_EQ(CsoundBank::instance()->musicState[secondMusic], musicFadeIn);
    // A second game, exactly like the first, with ship 0.
    startFromTitle();
    chooseShip(0, nullptr);
    hud = playIntro();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(world.ship, nullptr);
    EXPECT_EQ(world.play.score, 0);
    frames(120);
    EXPECT_EQ(world.play.frame, 171) << "the entry frame, the intro's 50 more and 120 of play";
    // Back to the title once more, and quit from its menu: the program ends
    // in the frame after the choice, the menu still open.
    backToTitle(hud, nullptr);
    titleFadesIn();
    CtitleUI* title = static_cast<CtitleUI*>(state<CgameStateTitle>()->ui);
    tap(plat::DIK_Z);
    frames(20);
    tap(plat::DIK_UP);
    ASSERT_EQ(title->menu->selection, 2);
    harness.press(plat::DIK_Z);
    frame();
    EXPECT_EQ(title->menu->getState(), menuShown);
    EXPECT_FALSE(harness.frame()) << "the quit ends the program";
    EXPECT_EQ(harness.log.count("ERROR"), 0) << harness.log.joined();
}
