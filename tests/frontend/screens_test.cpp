// The title and ship-select screens in their states: the title menu's keys,
// the pictures that fade with it and the requests it makes; the ship
// select's cross-fades, its lock, the confirm, the exit fade and the ship
// type written into the world.
#include "engine/Csprite.h"
#include "game/app/CgameApp.h"
#include "game/frontend/states/CgameStateGaming.h"
#include "game/frontend/menus/CselectMenu.h"
#include "game/frontend/menus/CtitleMenu.h"
#include "game/frontend/screens/CselectUI.h"
#include "game/frontend/screens/CtitleUI.h"
#include "game/frontend/states/CgameStateSelectChar.h"
#include "game/frontend/states/CgameStateTitle.h"
#include "game/world/CgameWorld.h"
#include "platform/input_keys.h"
#include "tests/support/front_game.h"

#include <gtest/gtest.h>

namespace {

using tbxtest::alphaOf;
using tbxtest::countQuadsAt;

class Screens : public tbxtest::GameFrontTest {
protected:
    CtitleUI* enterTitle() {
        enterState(1);
        auto* state = dynamic_cast<CgameStateTitle*>(app->currentState);
        EXPECT_NE(state, nullptr);
        return state ? static_cast<CtitleUI*>(state->ui) : nullptr;
    }
    CselectUI* enterSelect() {
        enterState(2);
        auto* state = dynamic_cast<CgameStateSelectChar*>(app->currentState);
        EXPECT_NE(state, nullptr);
        return state ? static_cast<CselectUI*>(state->ui) : nullptr;
    }
    void press(uint8_t key) {
        harness.press(key);
        frame();
    }
    tbxtest::MenuSoundSpy sounds;
};

} // namespace

TEST_F(Screens, TheTitleMenuOpensOnConfirmAndClosesOnCancel) {
    CtitleUI* title = enterTitle();
    ASSERT_NE(title, nullptr);
    press(plat::DIK_X);
    frame();
    EXPECT_EQ(title->menu->getState(), menuHidden) << "X with the menu hidden";
    EXPECT_EQ(sounds.take(), "");
    press(plat::DIK_Z);
    EXPECT_EQ(title->menu->getState(), menuMoving);
    EXPECT_EQ(sounds.take(), "appear") << "the press that opens chooses nothing";
    frames(20);
    ASSERT_EQ(title->menu->getState(), menuShown);
    // With the menu open: prompt and first strip gone (below 20), the dim and
    // the second strip in.
    EXPECT_EQ(alphaOf(title->prompt), 12);
    EXPECT_EQ(alphaOf(title->promptBand), 6);
    EXPECT_EQ(alphaOf(title->strips[0]), 12);
    EXPECT_EQ(alphaOf(title->dim), 121);
    EXPECT_EQ(alphaOf(title->strips[1]), 242);
    frame();
    std::vector<gxQuad> quads = harness.quads();
    EXPECT_EQ(countQuadsAt(quads, 252.0f, 463.0f, 294.0f, 32.0f), 0) << "the prompt is not drawn";
    EXPECT_EQ(countQuadsAt(quads, 200.0f, 0.0f, 400.0f, 600.0f), 2) << "the title picture and the dim";
    // The second item only sounds the cancel.
    press(plat::DIK_DOWN);
    frame();
    sounds.take();
    press(plat::DIK_Z);
    EXPECT_EQ(sounds.take(), "cancel");
    EXPECT_EQ(title->menu->getState(), menuShown);
    // X closes it, and the prompt comes back; the dim stays faintly drawn.
    frame();
    press(plat::DIK_X);
    EXPECT_EQ(sounds.take(), "cancel");
    frames(21);
    EXPECT_EQ(title->menu->getState(), menuHidden);
    EXPECT_EQ(alphaOf(title->prompt), 242);
    EXPECT_EQ(alphaOf(title->dim), 6);
    quads = harness.quads();
    EXPECT_EQ(countQuadsAt(quads, 252.0f, 463.0f, 294.0f, 32.0f), 1);
    EXPECT_EQ(countQuadsAt(quads, 200.0f, 0.0f, 400.0f, 600.0f), 2);
    EXPECT_TRUE(app->requests.empty());
}

TEST_F(Screens, StartLeadsToTheShipSelectOneFrameAfterTheMenuHasClosed) {
    CtitleUI* title = enterTitle();
    press(plat::DIK_Z);
    frames(21);
    sounds.take();
    press(plat::DIK_Z); // start: the first closing step
    EXPECT_TRUE(title->started);
    EXPECT_EQ(sounds.take(), "enter");
    frames(19);
    // After the start only the second strip fades; prompt and dim stay.
    EXPECT_EQ(alphaOf(title->dim), 121);
    EXPECT_EQ(alphaOf(title->prompt), 12);
    EXPECT_EQ(alphaOf(title->strips[1]), 12);
    EXPECT_TRUE(app->requests.empty());
    frame(); // the 21st closing update: menuClosed
    EXPECT_EQ(title->menu->getState(), menuHidden);
    ASSERT_EQ(app->requests.size(), 1u);
    EXPECT_EQ(app->requests[0].param, 2);
    frame();
    EXPECT_NE(dynamic_cast<CgameStateSelectChar*>(app->currentState), nullptr);
}

TEST_F(Screens, QuitEndsTheProgramInTheNextFrameWithoutClosingTheMenu) {
    CtitleUI* title = enterTitle();
    press(plat::DIK_Z);
    frames(21);
    press(plat::DIK_UP); // wraps to quit
    frame();
    ASSERT_EQ(title->menu->selection, 2);
    press(plat::DIK_Z);
    EXPECT_EQ(title->menu->getState(), menuShown);
    ASSERT_EQ(app->requests.size(), 1u);
    EXPECT_EQ(app->requests[0].kind, 1);
    EXPECT_FALSE(harness.frame());
    EXPECT_TRUE(harness.loopEnded());
}

TEST_F(Screens, StripsScrollHalfAPixelADrawnFrameAndWrapAt600) {
    float x[2] = {-599.0f, 0.0f};
    scrollStrips(x);
    EXPECT_EQ(x[0], -599.5f);
    EXPECT_EQ(x[1], -0.5f);
    scrollStrips(x);
    EXPECT_EQ(x[0], 800.0f) << "a copy that reaches -600 jumps in the same draw";
    // On the title screen: both copies of the first strip drawn 800 apart.
    CtitleUI* title = enterTitle();
    title->stripX[0] = 100.0f;
    title->stripX[1] = 900.0f;
    frame();
    const std::vector<gxQuad> quads = harness.quads();
    EXPECT_EQ(countQuadsAt(quads, 100.0f, 6.0f, 308.0f, 18.0f), 1);
    EXPECT_EQ(countQuadsAt(quads, 900.0f, 6.0f, 308.0f, 18.0f), 1);
    EXPECT_EQ(title->stripX[0], 99.5f);
}

TEST_F(Screens, TheShipSelectIsLockedFor43FramesThenTakesAConfirm) {
    // Up in any of the first 42 frames is ignored; in the 43rd the opening
    // completes and a confirm is accepted in that same frame.
    for (int pressAt : {1, 22, 23, 42}) {
        SCOPED_TRACE(pressAt);
        CselectUI* select = enterSelect();
        ASSERT_NE(select, nullptr);
        // The frame of entry is the first update.
        for (int f = 2; f <= 43; ++f) {
            if (f == pressAt)
                harness.press(plat::DIK_UP);
            frame();
        }
        EXPECT_EQ(select->menu->selection, 0);
        EXPECT_EQ(select->currentShip, 0);
        EXPECT_EQ(select->targetShip, -1);
        EXPECT_EQ(select->menu->getState(), menuShown);
        enterState(0);
    }
    CselectUI* select = enterSelect();
    // The first cross-fade fades ship 0 in: 21 steps and the finishing update.
    for (int f = 1; f <= 21; ++f) {
        EXPECT_EQ(alphaOf(select->backgrounds[0]), 12 * (f - 1));
        if (f < 21)
            frame();
    }
    frame();
    EXPECT_EQ(alphaOf(select->portraits[0]), 255);
    EXPECT_EQ(select->slide[0], 600.0f);
    frames(20);
    harness.press(plat::DIK_Z);
    frame(); // the 43rd
    EXPECT_TRUE(select->confirmed);
    EXPECT_EQ(sounds.take(), "enter");
}

TEST_F(Screens, EachChangeOfShipCrossFadesWhileTheMenuWaits) {
    CselectUI* select = enterSelect();
    frames(42);
    ASSERT_EQ(select->menu->getState(), menuShown);
    press(plat::DIK_DOWN);
    EXPECT_EQ(select->targetShip, 1);
    EXPECT_EQ(sounds.take(), "change");
    // 22 updates of cross-fade; a key in them is not read.
    for (int f = 1; f <= 22; ++f) {
        if (f == 5)
            harness.press(plat::DIK_DOWN);
        frame();
        if (f <= 21) {
            EXPECT_EQ(alphaOf(select->portraits[1]), 12 * (f - 1));
            EXPECT_EQ(alphaOf(select->portraits[0]), 255 - 12 * (f - 1));
        }
    }
    EXPECT_EQ(select->menu->selection, 1);
    EXPECT_EQ(select->currentShip, 1);
    EXPECT_EQ(select->targetShip, -1);
    EXPECT_EQ(alphaOf(select->backgrounds[1]), 255);
    EXPECT_EQ(sounds.take(), "");
    // The next press starts the next cross-fade.
    frame();
    press(plat::DIK_UP);
    EXPECT_EQ(select->targetShip, 0);
    // During a cross-fade both backgrounds are drawn, the old one first.
    frame();
    const std::vector<gxQuad> quads = harness.quads();
    ASSERT_GE(quads.size(), 2u);
    EXPECT_EQ(quads[0].texture, select->backgrounds[1]->texture);
    EXPECT_EQ(countQuadsAt(quads, 0.0f, 0.0f, 800.0f, 600.0f), 2);
}

TEST_F(Screens, ConfirmingAShipWritesItAndGamingBegins22FramesLater) {
    CselectUI* select = enterSelect();
    frames(42);
    press(plat::DIK_UP); // ship 2
    frames(22);
    frame();
    ASSERT_EQ(select->currentShip, 2);
    CgameWorld::instance().play.shipType = 0;
    harness.press(plat::DIK_Z);
    frame();
    ASSERT_TRUE(select->confirmed);
    for (int f = 1; f < 22; ++f) {
        EXPECT_EQ(dynamic_cast<CgameStateGaming*>(app->currentState), nullptr) << f;
        frame();
    }
    // The exit fade is done: only the chosen ship's display portrait, the
    // background and the emblem at the display's place are left.
    EXPECT_EQ(select->exitStep, 20);
    EXPECT_EQ(alphaOf(select->chosen), 255);
    EXPECT_EQ(select->chosen->srcX, 256);
    for (Csprite* s : {select->portraits[2], select->titleBackground, select->dim, select->caption, select->strip})
        EXPECT_EQ(alphaOf(s), 0);
    EXPECT_EQ(select->emblemX, 42);
    EXPECT_EQ(countQuadsAt(harness.quads(), 592.0f, 120.0f, 256.0f, 480.0f), 1) << "the chosen portrait at 710 + 10";
    EXPECT_EQ(CgameWorld::instance().play.shipType, 2);
    frame(); // 22 frames after the confirm
    EXPECT_NE(dynamic_cast<CgameStateGaming*>(app->currentState), nullptr);
    EXPECT_EQ(CgameWorld::instance().play.shipType, 2);
}

TEST_F(Screens, UpAndConfirmInOneFrameTakeTheNewShipAfterItsCrossFade) {
    CselectUI* select = enterSelect();
    frames(42);
    harness.press(plat::DIK_DOWN);
    harness.press(plat::DIK_Z);
    frame();
    EXPECT_TRUE(select->confirmed);
    EXPECT_EQ(select->targetShip, 1);
    EXPECT_EQ(select->exitStep, 1) << "one exit step in the confirm's frame";
    ASSERT_NE(select->chosen, nullptr);
    EXPECT_EQ(select->chosen->texture, select->portraits[1]->texture);
    frames(22); // the cross-fade: exit fade and closing wait
    EXPECT_EQ(select->exitStep, 1);
    EXPECT_EQ(select->currentShip, 1);
    frames(21);
    EXPECT_TRUE(app->requests.empty() || app->requests[0].param == 3);
    frame();
    EXPECT_NE(dynamic_cast<CgameStateGaming*>(app->currentState), nullptr);
    EXPECT_EQ(CgameWorld::instance().play.shipType, 1);
}
