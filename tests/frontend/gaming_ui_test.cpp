// The heads-up display in the real gaming state: the intro, the pause and
// continue menus with their keys and sounds, the retry and back-to-title
// sequences, the score and combo texts, the icons and gauges, the stage name,
// and the events it is sent.
#include "engine/Csprite.h"
#include "engine/Ift.h"
#include "game/app/CgameApp.h"
#include "game/frontend/CgamingUI.h"
#include "game/frontend/menus/CgamingMenu.h"
#include "game/frontend/states/CgameStateTitle.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CuiTextures.h"
#include "platform/input_keys.h"
#include "tests/support/front_game.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using tbxtest::alphaOf;
using tbxtest::countQuadsAt;

class Hud : public tbxtest::GameFrontTest {
protected:
    void SetUp() override {
        GameFrontTest::SetUp();
        // The game's own pictures and font, loaded as the logo loads them.
        tbxtest::linkContent();
        CuiTextures* ui = CuiTextures::instance();
        ui->loadBasic();
        for (int i = 0; i < 3; ++i) {
            ui->loadChar(i);
            ui->loadCharBg(i);
        }
        world = &CgameWorld::instance();
    }
    // Enters the gaming state (its first update is the intro's step 0).
    void enterGaming(int32_t shipType = 0) {
        world->play.shipType = shipType;
        enterState(3);
        hud = dynamic_cast<CgamingUI*>(world->hud);
        ASSERT_NE(hud, nullptr);
    }
    // Through the intro: the display runs the play branch from the next frame.
    void pastIntro() {
        frames(50);
        ASSERT_FALSE(hud->introRunning);
    }
    void press(uint8_t key) {
        harness.press(key);
        frame();
        frame(); // the key goes up
    }
    // Opens the pause menu and waits until it is shown.
    void openPause() {
        harness.press(plat::DIK_ESCAPE);
        frames(22);
        ASSERT_EQ(hud->pauseMenu->getState(), menuShown);
    }
    int32_t fieldAlpha() const { return alphaOf(world->playFieldSprite); }

    CgameWorld* world = nullptr;
    CgamingUI* hud = nullptr;
    tbxtest::MenuSoundSpy sounds;
};

} // namespace

TEST_F(Hud, TheIntroFadesInOver51UpdatesWithoutHoldingThePlayOrReadingKeys) {
    enterGaming();
    EXPECT_EQ(fieldAlpha(), 0);
    for (Csprite* s : hud->introSprites)
        ASSERT_EQ(alphaOf(s), 0);
    EXPECT_EQ(hud->introSprites.size(), 23u);
    for (int step = 1; step < 50; ++step) {
        if (step == 20)
            harness.press(plat::DIK_ESCAPE);
        frame();
        EXPECT_EQ(fieldAlpha(), 5 * step);
        EXPECT_EQ(alphaOf(hud->introSprites.front()), 5 * step);
        EXPECT_EQ(alphaOf(hud->scoreSprite), 5 * step);
        EXPECT_FALSE(world->play.held) << "the intro does not hold the play";
    }
    EXPECT_EQ(world->play.frame, 50) << "every intro frame moved the world";
    frame(); // the 51st update ends it
    EXPECT_FALSE(hud->introRunning);
    EXPECT_EQ(hud->introStep, 0);
    EXPECT_EQ(fieldAlpha(), 255);
    for (Csprite* s : hud->introSprites)
        EXPECT_EQ(alphaOf(s), 255);
    EXPECT_EQ(hud->pauseMenu->getState(), menuHidden) << "Escape during the intro did nothing";
    EXPECT_EQ(sounds.take(), "");

    // After it, Escape opens the pause menu, which holds the play; Escape or
    // X closes it again.
    for (uint8_t closeKey : {plat::DIK_ESCAPE, plat::DIK_X}) {
        openPause();
        EXPECT_EQ(sounds.take(), "appear");
        EXPECT_TRUE(world->play.held);
        const int32_t frozen = world->play.frame;
        frames(5);
        EXPECT_EQ(world->play.frame, frozen);
        press(closeKey);
        EXPECT_EQ(sounds.take(), "cancel");
        frames(20);
        EXPECT_EQ(hud->pauseMenu->getState(), menuHidden);
        frame();
        EXPECT_FALSE(world->play.held);
    }
}

TEST_F(Hud, ScoreAndComboTextsAreWrittenEveryFrameOfPlay) {
    enterGaming();
    pastIntro();
    struct row {
        int32_t score, combo;
        const char* scoreText;
        const char* comboText;
    } rows[] = {
        {42, 0, "000000042", ""},
        {1234567890, 1, "123456789", "COMBO*1"},
        {0, 99999, "000000000", "COMBO*99999"},
        {7, INT_MAX, "000000007", "COMBO*2147483647"},
        {-5, INT_MIN, "-00000005", "COMBO*-2147483648"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.scoreText);
        hud->comboText[0] = '\0';
        world->play.score = r.score;
        world->play.combo = r.combo;
        world->play.comboTimer = 50;
        frame();
        EXPECT_STREQ(hud->scoreText, r.scoreText);
        EXPECT_STREQ(hud->comboText, r.comboText);
        // The combo text shows while there is a combo.
        const std::vector<gxQuad> quads = harness.quads();
        EXPECT_EQ(countQuadsAt(quads, 23.0f, 309.0f, 130.0f, 40.0f), r.combo != 0 ? 1 : 0);
        EXPECT_EQ(countQuadsAt(quads, 23.0f, 240.0f, 130.0f, 40.0f), 1);
    }
    // The text is black glyphs on a cleared texture.
    size_t inked = 0;
    for (uint32_t t : tbxtest::texelsOf(hud->scoreTexture)) {
        ASSERT_TRUE(t == 0 || (t & 0x00FFFFFFu) == 0) << std::hex << t;
        inked += t != 0;
    }
    EXPECT_GT(inked, 50u);
    // The combo text fades with the combo timer.
    world->play.combo = 3;
    for (int32_t timer : {50, 20, 1}) {
        world->play.comboTimer = timer;
        frame();
        EXPECT_EQ(alphaOf(hud->comboSprite), 5 * timer);
    }
}

namespace {

// The texels a text drawn into a cleared texture of the display's size
// shows, as the display draws it.
std::vector<uint32_t> textTexels(const char* text) {
    Igx* gx = CgameApp::instance()->gx;
    const gxTexture t = gx->createTexture(130, 40);
    gx->clearTexture(t);
    if (Ift* font = CgameApp::instance()->ft)
        font->drawText(t, text, 0xFF000000u, 5, 5);
    std::vector<uint32_t> texels = tbxtest::texelsOf(t);
    gx->freeTexture(t);
    return texels;
}

// Marks a texture's first texel, which no text the display draws reaches.
void scribble(gxTexture texture) {
    Igx* gx = CgameApp::instance()->gx;
    uint32_t* p = gx->lockTexture(texture, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    p[0] = 0xFF00FF00u;
    gx->unlockTexture(texture);
}

} // namespace

TEST_F(Hud, EachTextIsDrawnAgainOnlyWhenItChangesWithTheSamePixels) {
    enterGaming();
    pastIntro();
    world->play.score = 123;
    world->play.combo = 2;
    world->play.comboTimer = 50;
    frame();
    ASSERT_EQ(tbxtest::texelsOf(hud->scoreTexture), textTexels("000000123"));
    ASSERT_EQ(tbxtest::texelsOf(hud->comboTexture), textTexels("COMBO*2"));

    // Unchanged texts are left as they are; the combo still fades.
    scribble(hud->scoreTexture);
    scribble(hud->comboTexture);
    world->play.comboTimer = 30;
    frame();
    EXPECT_EQ(tbxtest::texelsOf(hud->scoreTexture)[0], 0xFF00FF00u);
    EXPECT_EQ(tbxtest::texelsOf(hud->comboTexture)[0], 0xFF00FF00u);
    EXPECT_EQ(alphaOf(hud->comboSprite), 150);

    // A changed text is drawn whole, on a cleared texture.
    world->play.score = 124;
    world->play.combo = 3;
    world->play.comboTimer = 50;
    frame();
    EXPECT_EQ(tbxtest::texelsOf(hud->scoreTexture), textTexels("000000124"));
    EXPECT_EQ(tbxtest::texelsOf(hud->comboTexture), textTexels("COMBO*3"));
    EXPECT_EQ(alphaOf(hud->comboSprite), 250);

    // A text is compared whole: one of another length is drawn too.
    world->play.combo = 31;
    frame();
    EXPECT_EQ(tbxtest::texelsOf(hud->comboTexture), textTexels("COMBO*31"));

    // A combo that lapsed and comes back with the text it had shows it.
    world->play.combo = 0;
    frame();
    world->play.combo = 31;
    world->play.comboTimer = 10;
    frame();
    EXPECT_EQ(tbxtest::texelsOf(hud->comboTexture), textTexels("COMBO*31"));
    EXPECT_EQ(alphaOf(hud->comboSprite), 50);
}

TEST_F(Hud, TheTextTexturesAreClearedWhenMade) {
    enterGaming();
    {
        tbxtest::ScopedDirtyTextures dirty;
        CgamingUI fresh;
        for (gxTexture t : {fresh.scoreTexture, fresh.comboTexture}) {
            ASSERT_NE(t, 0u);
            for (uint32_t texel : tbxtest::texelsOf(t))
                ASSERT_EQ(texel, 0u);
        }
    }
}

TEST_F(Hud, BackToTitleLeavesTheMenuFrozenFor51FramesThenTheTitleComes) {
    enterGaming();
    pastIntro();
    openPause();
    press(plat::DIK_DOWN);
    press(plat::DIK_DOWN);
    ASSERT_EQ(hud->pauseMenu->selection, 2);
    sounds.take();
    harness.press(plat::DIK_Z);
    frame(); // the choice
    EXPECT_TRUE(hud->toTitleRunning);
    EXPECT_EQ(sounds.take(), "enter");
    const float clock = hud->pauseMenu->clock;
    for (int step = 0; step < 50; ++step) {
        if (step == 10)
            harness.press(plat::DIK_UP);
        if (step == 30)
            harness.press(plat::DIK_ESCAPE);
        frame();
        EXPECT_TRUE(world->play.fadeOverlayShown);
        EXPECT_EQ(alphaOf(world->fadeOverlay), 5 * step);
        EXPECT_EQ(hud->pauseMenu->getState(), menuShown);
        EXPECT_EQ(hud->pauseMenu->selection, 2);
        EXPECT_EQ(hud->pauseMenu->clock, clock);
        EXPECT_TRUE(world->play.held);
    }
    frame(); // the 51st: the world stops and asks for the title
    EXPECT_TRUE(world->play.stopped);
    EXPECT_EQ(hud->pauseMenu->getState(), menuShown);
    ASSERT_EQ(app->requests.size(), 1u);
    EXPECT_EQ(app->requests[0].kind, 0);
    EXPECT_EQ(app->requests[0].param, 1);
    frame();
    EXPECT_NE(dynamic_cast<CgameStateTitle*>(app->currentState), nullptr);
    EXPECT_EQ(world->hud, nullptr) << "leaving the game released the display";
    EXPECT_EQ(sounds.take(), "");
}

TEST_F(Hud, RetryFromThePauseMenuFadesTheFieldOutReloadsAndFadesItIn) {
    enterGaming();
    pastIntro();
    world->play.score = 777;
    hud->onEvent(hudStageNameShow, 0, 0, 0);
    openPause();
    press(plat::DIK_DOWN);
    sounds.take();
    harness.press(plat::DIK_Z);
    frame(); // the choice: the menu takes its first closing step at once
    EXPECT_EQ(sounds.take(), "enter");
    EXPECT_TRUE(hud->retryRunning);
    EXPECT_EQ(hud->pauseMenu->getState(), menuMoving);
    EXPECT_FLOAT_EQ(hud->pauseMenu->clock, 50.0f);
    for (int step = 0; step < 100; ++step) {
        frame();
        EXPECT_TRUE(world->play.held);
        // The menu finishes closing in the first 20 updates of the retry.
        EXPECT_EQ(hud->pauseMenu->getState(), step < 19 ? menuMoving : menuHidden) << step;
        const int32_t expected = step < 49 ? 5 * (51 - step) : step <= 50 ? 0 : 5 * (step - 50);
        EXPECT_EQ(fieldAlpha(), expected > 255 ? 255 : expected) << step;
        if (step == 50) {
            EXPECT_EQ(world->play.score, 0) << "the stage start's checkpoint came back";
            EXPECT_EQ(hud->stageName[0], nullptr);
        }
    }
    frame(); // retryEnd
    EXPECT_EQ(fieldAlpha(), 255);
    EXPECT_FALSE(hud->retryRunning);
    EXPECT_EQ(hud->retryStep, 0);
    frame();
    EXPECT_FALSE(world->play.held) << "play goes on";
}

TEST_F(Hud, TheContinueMenuShowsTheContinuesLeftAndRefusesAContinueWithoutOne) {
    enterGaming();
    pastIntro();
    struct row {
        int32_t continues;
        int32_t x, w;
    } digits[] = {{3, 489, 21}, {2, 468, 21}, {1, 448, 20}, {0, 428, 20}};
    for (const row& r : digits) {
        SCOPED_TRACE(r.continues);
        world->play.continues = r.continues;
        world->play.respawnCountdown = 0;
        world->postCommand(gameOver, 0);
        frame();
        ASSERT_EQ(hud->continueMenu->getState(), menuMoving);
        EXPECT_EQ(hud->digitSprite, hud->continueMenu->digit);
        EXPECT_EQ(hud->digitSprite->srcX, r.x);
        EXPECT_EQ(hud->digitSprite->srcY, 372);
        EXPECT_EQ(hud->digitSprite->srcW, r.w);
        EXPECT_EQ(hud->digitSprite->srcH, 32);
        frames(21);
        ASSERT_EQ(hud->continueMenu->getState(), menuShown);
        // Escape does nothing while the continue menu shows.
        press(plat::DIK_ESCAPE);
        EXPECT_EQ(hud->pauseMenu->getState(), menuHidden);
        harness.press(plat::DIK_Z);
        frame();
        if (r.continues == 0) {
            EXPECT_EQ(sounds.take(), "cancel");
            EXPECT_EQ(hud->continueMenu->getState(), menuShown);
            EXPECT_EQ(world->play.continues, 0);
            EXPECT_EQ(world->play.respawnCountdown, 0);
            EXPECT_TRUE(world->play.held);
        } else {
            EXPECT_EQ(sounds.take(), "enter");
            EXPECT_EQ(world->play.continues, r.continues - 1);
            EXPECT_EQ(world->play.lives, 4);
            EXPECT_EQ(world->play.respawnCountdown, 40);
            frames(21);
            EXPECT_EQ(hud->continueMenu->getState(), menuHidden);
        }
    }
}

TEST_F(Hud, LivesShowOneIconFewerAndBombsOneIconEach) {
    enterGaming();
    pastIntro();
    struct row {
        int32_t lives, bombs;
    } rows[] = {{4, 3}, {1, 0}, {2, 5}, {0, 1}};
    for (const row& r : rows) {
        hud->onEvent(hudLives, static_cast<uintptr_t>(r.lives), 0, 0);
        hud->onEvent(hudBombs, static_cast<uintptr_t>(r.bombs), 0, 0);
        frame();
        const std::vector<gxQuad> quads = harness.quads();
        int lifeIcons = 0, bombIcons = 0;
        for (int i = 0; i < 8; ++i) {
            lifeIcons += countQuadsAt(quads, static_cast<float>(20 + 27 * i), 380.0f, 28.0f, 42.0f);
            bombIcons += countQuadsAt(quads, static_cast<float>(20 + 28 * i), 447.0f, 24.0f, 28.0f);
        }
        EXPECT_EQ(lifeIcons, r.lives > 1 ? r.lives - 1 : 0) << r.lives;
        EXPECT_EQ(bombIcons, r.bombs) << r.bombs;
    }
}

TEST_F(Hud, EachShipsPortraitAndWeaponPanelTakeTheirPlaces) {
    struct row {
        int32_t ship;
        float portraitLeft, portraitWidth;
    } rows[] = {{0, 488.0f, 384.0f}, {1, 582.0f, 256.0f}, {2, 592.0f, 256.0f}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.ship);
        enterGaming(r.ship);
        frame();
        EXPECT_EQ(hud->shipType, r.ship);
        EXPECT_EQ(hud->portrait->srcX, static_cast<int32_t>(r.portraitWidth)) << "the display's half";
        EXPECT_EQ(hud->valueFrame->srcY, 340 + 44 * r.ship);
        std::vector<gxQuad> quads = harness.quads();
        EXPECT_EQ(countQuadsAt(quads, 0.0f, 0.0f, 800.0f, 600.0f), 1);
        EXPECT_EQ(countQuadsAt(quads, r.portraitLeft, 120.0f, r.portraitWidth, 480.0f), 1);
        EXPECT_EQ(countQuadsAt(quads, 42.0f, 48.0f, 94.0f, 160.0f), 1);
        // The selected slot's frame and base; the others in their normal look.
        hud->onEvent(hudWeapon, 1, 0, 0);
        frame();
        quads = harness.quads();
        EXPECT_EQ(countQuadsAt(quads, 92.0f, 494.0f, 30.0f, 28.0f), 1);
        EXPECT_EQ(countQuadsAt(quads, 88.0f, 525.0f, 40.0f, 34.0f), 1);
        for (const gxQuad& q : quads) {
            if (q.v[0].x == 92.0f && q.v[0].y == 494.0f) {
                EXPECT_EQ(q.v[0].u, hud->slotFrameSelected->quad.v[0].u);
            }
        }
        // Gauges: hot spot 2 pixels in.
        EXPECT_EQ(countQuadsAt(quads, 56.0f, 503.0f, 16.0f, 8.0f), 1);
        app->requestState(0, 0);
        frame();
    }
}

TEST_F(Hud, EventsOutsideTheirTablesDoNothing) {
    enterGaming();
    hud->onEvent(hudPowerLevel, 2, 3, 0);
    EXPECT_EQ(hud->gauges[2]->srcY, 360);
    const int32_t digitX = hud->digitSprite->srcX;
    for (int32_t a : {-1, 3, 4, 1000, INT_MIN})
        EXPECT_EQ(hud->onEvent(hudPowerLevel, static_cast<uintptr_t>(static_cast<uint32_t>(a)), 1, 0), 1);
    for (int32_t a : {-1, 4, 1000})
        hud->onEvent(hudContinues, static_cast<uintptr_t>(static_cast<uint32_t>(a)), 0, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(hud->gauges[i]->srcY, i == 2 ? 360 : 336);
    EXPECT_EQ(hud->digitSprite->srcX, digitX);
    // Codes the display does not handle change nothing either.
    const int32_t lives = hud->lives;
    for (int32_t code : {0, 1, 2, 3, 12, -1})
        EXPECT_EQ(hud->onEvent(code, 9, 9, 0), 1);
    EXPECT_EQ(hud->lives, lives);
    EXPECT_EQ(hud->weaponSlot, 0);
}

TEST_F(Hud, TheStageNameFadesInOver64DrawnFramesAndEachShowReplacesIt) {
    enterGaming();
    pastIntro();
    hud->onEvent(hudStageNameShow, 0, 0, 0);
    ASSERT_NE(hud->stageName[0], nullptr);
    EXPECT_EQ(alphaOf(hud->stageName[0]), 0);
    EXPECT_EQ(hud->stageName[0]->texture, CuiTextures::instance()->texture(CuiTextures::stageSlot));
    frames(63);
    EXPECT_EQ(alphaOf(hud->stageName[0]), 252);
    EXPECT_EQ(alphaOf(hud->stageName[1]), 252);
    frame();
    EXPECT_EQ(alphaOf(hud->stageName[1]), 255);
    std::vector<gxQuad> quads = harness.quads();
    EXPECT_EQ(countQuadsAt(quads, 640.0f, 455.0f, 35.0f, 100.0f), 1);
    EXPECT_EQ(countQuadsAt(quads, 675.0f, 490.0f, 117.0f, 61.0f), 1);
    // A second show builds the pair anew (the old one freed) at alpha 0.
    hud->onEvent(hudStageNameShow, 0, 0, 0);
    EXPECT_EQ(alphaOf(hud->stageName[0]), 0);
    frame();
    EXPECT_EQ(alphaOf(hud->stageName[0]), 4);
    // A hide removes it at once.
    hud->onEvent(hudStageNameHide, 0, 0, 0);
    EXPECT_EQ(hud->stageName[0], nullptr);
    EXPECT_EQ(hud->stageName[1], nullptr);
    frame();
    quads = harness.quads();
    EXPECT_EQ(countQuadsAt(quads, 640.0f, 455.0f, 35.0f, 100.0f), 0);
}
