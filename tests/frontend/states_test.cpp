// The logo, title and ship-select states in the real program: the logo's
// movie, the one load of the shared pictures and sounds, the fade to the
// title and the frames it takes; F4 during the logo; the title's fade-in
// and music at every entry.
#include "engine/CflashSprite.h"
#include "engine/Csprite.h"
#include "game/app/CgameApp.h"
#include "game/frontend/gameSetup.h"
#include "game/frontend/states/CgameStateGaming.h"
#include "game/frontend/states/CgameStateLogo.h"
#include "game/frontend/states/CgameStateTitle.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "platform/gpu_record.h"
#include "platform/input_keys.h"
#include "platform/movie/movie_control.h"
#include "tests/support/front_fixture.h"

#include <gtest/gtest.h>

namespace {

using tbxtest::alphaOf;
using tbxtest::countQuadsAt;

// While it lives no movie player can be made.
struct NoMoviePlayer {
    NoMoviePlayer() { plat::movieFaults().create = true; }
    ~NoMoviePlayer() { plat::movieFaults().create = false; }
};

class States : public tbxtest::GameTest {
protected:
    void SetUp() override {
        tbxtest::linkContent();
        setUpGame(*CgameApp::instance());
        app = harness.startApp();
        plat::gpuRecord(*harness.gpu()).setRecordVertices(true);
    }
    CgameStateLogo* logo() const { return dynamic_cast<CgameStateLogo*>(app->currentState); }
    CgameStateTitle* title() const { return dynamic_cast<CgameStateTitle*>(app->currentState); }
    static bool sharedLoaded() {
        for (int i = 0; i < 8; ++i)
            if (!CuiTextures::instance()->texture(i))
                return false;
        return CsoundBank::instance()->menuAppear && CsoundBank::instance()->getGold[23];
    }
    // Runs frames until the logo has loaded what it loads; the frame count.
    int untilLoaded(int most) {
        for (int f = 1; f <= most; ++f) {
            frame();
            if (!logo() || logo()->loaded)
                return f;
        }
        return -1;
    }
    void frame() { harness.frame(); }

    CgameApp* app = nullptr;
};

} // namespace

TEST_F(States, TheLogoPlaysItsMovieThenFadesToTheTitleIn51Frames) {
    ASSERT_NE(logo(), nullptr) << "the program starts on the logo";
    ASSERT_NE(logo()->flash, nullptr);
    EXPECT_TRUE(logo()->flash->isPlaying());
    int playing = 0;
    for (;;) {
        frame();
        ASSERT_NE(logo(), nullptr);
        if (logo()->loaded)
            break;
        ++playing;
        ASSERT_LT(playing, 400);
        ASSERT_FALSE(sharedLoaded());
        // The movie at full alpha, 400 by 200 at (200, 200).
        const std::vector<gxQuad> quads = harness.quads();
        ASSERT_EQ(countQuadsAt(quads, 200.0f, 200.0f, 400.0f, 200.0f), 1);
        ASSERT_EQ(quads.back().v[0].colour >> 24, 255u);
    }
    // The movie runs its three seconds, 187 frames of 16 ms; the first
    // frame it is not playing loads everything and starts the fade.
    EXPECT_EQ(playing, 187);
    EXPECT_FALSE(logo()->flash->isPlaying());
    EXPECT_TRUE(sharedLoaded());
    EXPECT_EQ(logo()->alpha, 250);
    EXPECT_EQ(alphaOf(logo()->flash->sprite), 250);
    for (int f = 2; f <= 50; ++f) {
        frame();
        ASSERT_TRUE(app->requests.empty()) << f;
        EXPECT_EQ(logo()->alpha, 255 - 5 * f);
    }
    frame(); // the 51st from the loading frame
    ASSERT_EQ(app->requests.size(), 1u);
    EXPECT_EQ(app->requests[0].param, 1);
    EXPECT_NE(logo(), nullptr);
    frame(); // the 52nd: the title
    EXPECT_NE(title(), nullptr);
    EXPECT_EQ(harness.log.count("ERROR"), 0) << harness.log.joined();
}

TEST_F(States, WithoutAMoviePlayerTheLogoLoadsAtOnceAndFadesOverBlack) {
    // Back to the logo with no player to be made.
    NoMoviePlayer noPlayer;
    app->changeState(0);
    ASSERT_NE(logo(), nullptr);
    EXPECT_EQ(logo()->flash->player, nullptr);
    EXPECT_FALSE(logo()->flash->isPlaying());
    EXPECT_EQ(untilLoaded(1), 1) << "the first frame loads";
    EXPECT_TRUE(sharedLoaded());
    for (int f = 2; f <= 51; ++f)
        frame();
    EXPECT_EQ(app->requests.size(), 1u);
    EXPECT_NE(logo(), nullptr);
    frame();
    EXPECT_NE(title(), nullptr);
}

TEST_F(States, F4DuringTheLogoEndsTheProgramBeforeAnythingIsLoaded) {
    for (int i = 0; i < 30; ++i)
        frame();
    ASSERT_TRUE(logo()->flash->isPlaying());
    harness.press(plat::DIK_F4);
    EXPECT_FALSE(harness.frame());
    EXPECT_FALSE(sharedLoaded());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CuiTextures::instance()->texture(i), 0u);
    EXPECT_EQ(CsoundBank::instance()->menuAppear, nullptr);
    EXPECT_EQ(CsoundBank::instance()->currentMusic, -1);
}

TEST_F(States, EveryEntryOfTheTitleFadesItInAndAsksForTheTitleMusic) {
    NoMoviePlayer noPlayer;
    app->changeState(0);
    for (int i = 0; i < 52; ++i)
        frame();
    ASSERT_NE(title(), nullptr);
    CsoundBank* bank = CsoundBank::instance();
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        // The title music comes in; the piece before it (the stage's, in the
        // second entry) fades out.
        const int32_t slot = bank->currentMusic;
        ASSERT_GE(slot, 0);
        EXPECT_EQ(bank->musicState[slot], musicFadeIn);
        EXPECT_EQ(bank->musicState[1 - slot], entry == 0 ? musicIdle : musicFadeOut);
        // The fade-in: 255 less 5 an update, the overlay over the whole window.
        EXPECT_EQ(title()->alpha, 250);
        for (int f = 2; f <= 51; ++f) {
            frame();
            EXPECT_EQ(title()->alpha, 255 - 5 * f);
            const std::vector<gxQuad> quads = harness.quads();
            EXPECT_EQ(countQuadsAt(quads, 0.0f, 0.0f, 800.0f, 600.0f), f < 51 ? 1 : 0) << f;
        }
        EXPECT_EQ(title()->alpha, 0);
        frame();
        EXPECT_EQ(title()->alpha, 0);
        // A game, and the way back from it.
        app->requestState(0, 3);
        frame();
        ASSERT_NE(dynamic_cast<CgameStateGaming*>(app->currentState), nullptr);
        bank->playMusic("bgm//title.MP3"); // the stage's music
        CgameWorld::instance().postCommand(toTitle, 0);
        frame();
        frame();
        ASSERT_NE(title(), nullptr);
    }
}
