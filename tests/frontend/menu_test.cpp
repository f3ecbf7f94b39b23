// The menus: their 21-update transitions, the cursor moving with Up and Down
// (wrapping, with the change sound), the events they send their screen, and
// the alphas and places of what they draw.
#include "engine/Csprite.h"
#include "game/frontend/menus/CgamingMenu.h"
#include "game/frontend/menus/CselectMenu.h"
#include "game/frontend/menus/CtitleMenu.h"
#include "game/world/ui/uiSprite.h"
#include "game/world/ui/IstgUI.h"
#include "platform/input_keys.h"
#include "tests/support/front_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using tbxtest::alphaOf;
using tbxtest::countQuadsAt;

// A screen that notes every event it is sent.
struct Listener : IstgUI {
    struct event {
        int32_t code;
        uintptr_t a;
    };
    std::vector<event> events;
    bool draw() override { return true; }
    bool update() override { return true; }
    int32_t onEvent(int32_t code, uintptr_t a, int32_t b, int32_t c) override {
        EXPECT_EQ(b, 0);
        EXPECT_EQ(c, 0);
        events.push_back({code, a});
        return 0;
    }
};

enum class Kind { Title, Select, Pause, Continue };

std::unique_ptr<IstgMenu> makeMenu(Kind kind) {
    switch (kind) {
    case Kind::Title: return std::make_unique<CtitleMenu>();
    case Kind::Select: return std::make_unique<CselectMenu>();
    case Kind::Pause: return std::make_unique<CgamingMenu>();
    case Kind::Continue: return std::make_unique<CcontinueMenu>();
    }
    return nullptr;
}

class Menus : public tbxtest::GameFrontTest {
protected:
    // A menu of the kind, with the listener, updated and drawn every frame.
    IstgMenu* use(Kind kind) {
        menu = makeMenu(kind);
        menu->setListener(&listener);
        onUpdate = [this] { menu->update(); };
        onRender = [this] { drawn = menu->draw(); };
        return menu.get();
    }
    void openFully() {
        menu->open();
        frames(21);
        ASSERT_EQ(menu->getState(), menuShown);
    }
    // The progress of step k of a transition, as the menu computes it.
    static float progress(int k) { return static_cast<float>(50 * k) * 0.001f; }

    Listener listener;
    std::unique_ptr<IstgMenu> menu;
    bool drawn = false;
    tbxtest::MenuSoundSpy sounds;
};

} // namespace

TEST_F(Menus, ATransitionIs21UpdatesDuringWhichKeysAreIgnored) {
    // A press of Down in the first, a middle and the completing update of the
    // opening moves nothing; the first press after it does.
    for (int pressAt : {1, 11, 21}) {
        SCOPED_TRACE(pressAt);
        use(Kind::Title);
        menu->open();
        EXPECT_EQ(menu->getState(), menuMoving);
        for (int f = 1; f <= 21; ++f) {
            if (f == pressAt)
                harness.press(plat::DIK_DOWN);
            frame();
            EXPECT_EQ(menu->getState(), f < 21 ? menuMoving : menuShown) << "update " << f;
        }
        EXPECT_EQ(menu->selection, 0);
        EXPECT_EQ(sounds.take(), "");
        frame(); // the key goes up
        harness.press(plat::DIK_DOWN);
        frame();
        EXPECT_EQ(menu->selection, 1);
        EXPECT_EQ(sounds.take(), "change");
    }
    // Closing: 20 steps and the completing update, keys ignored again.
    menu->close();
    harness.press(plat::DIK_UP);
    frames(20);
    EXPECT_EQ(menu->getState(), menuMoving);
    frame();
    EXPECT_EQ(menu->getState(), menuHidden);
    EXPECT_EQ(menu->selection, 1) << "the selection outlives the closing";
    EXPECT_EQ(sounds.take(), "");
    // A hidden menu's update reads nothing and says so.
    EXPECT_FALSE(menu->update());
}

TEST_F(Menus, TheCursorWrapsBothWaysAndUpAndDownInOneFrameSoundTwice) {
    use(Kind::Pause);
    openFully();
    struct step {
        std::vector<uint8_t> keys;
        int32_t selection;
        const char* heard;
    } steps[] = {
        {{plat::DIK_UP}, 2, "change"},                      // from the first item to the last
        {{plat::DIK_DOWN}, 0, "change"},                    // from the last to the first
        {{plat::DIK_DOWN}, 1, "change"},                    //
        {{plat::DIK_UP, plat::DIK_DOWN}, 1, "change change"}, // up, then down again
        {{}, 1, ""},                                        //
    };
    for (const step& s : steps) {
        for (uint8_t k : s.keys)
            harness.press(k);
        frame();
        EXPECT_EQ(menu->selection, s.selection);
        EXPECT_EQ(sounds.take(), s.heard);
        frame(); // the keys go up
    }
    // The select menu tells its screen each move, twice for Up and Down at once.
    use(Kind::Select);
    openFully();
    listener.events.clear();
    harness.press(plat::DIK_UP);
    harness.press(plat::DIK_DOWN);
    frame();
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0].code, menuSelected);
    EXPECT_EQ(listener.events[0].a, 2u);
    EXPECT_EQ(listener.events[1].a, 0u);
}

TEST_F(Menus, OpenAndCloseInTheWrongStateDoNothing) {
    use(Kind::Continue);
    // Hidden: close does nothing.
    menu->close();
    EXPECT_EQ(menu->getState(), menuHidden);
    // Opening: neither open nor close restarts or reverses it.
    menu->open();
    frames(10);
    menu->close();
    menu->open();
    frames(10);
    EXPECT_EQ(menu->getState(), menuMoving);
    frame();
    EXPECT_EQ(menu->getState(), menuShown) << "the opening ran its 21 updates undisturbed";
    // Shown: open keeps the selection.
    harness.press(plat::DIK_DOWN);
    frame();
    menu->open();
    EXPECT_EQ(menu->getState(), menuShown);
    EXPECT_EQ(menu->selection, 1);
    // Closing: open and close change nothing.
    menu->close();
    frames(5);
    menu->open();
    menu->close();
    frames(15);
    EXPECT_EQ(menu->getState(), menuMoving);
    frame();
    EXPECT_EQ(menu->getState(), menuHidden);
    // Hidden again: open starts from the first item.
    menu->open();
    EXPECT_EQ(menu->selection, 0);
}

TEST_F(Menus, TheTitleMenuPassesEveryStepsProgressToItsScreen) {
    use(Kind::Title);
    openFully();
    menu->close();
    frames(21);
    ASSERT_EQ(listener.events.size(), 41u);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(listener.events[k].code, menuOpening);
        EXPECT_EQ(wordFloat(listener.events[k].a), progress(k));
        EXPECT_EQ(listener.events[20 + k].code, menuClosing);
        EXPECT_EQ(wordFloat(listener.events[20 + k].a), progress(k)) << "p, not 1 - p";
    }
    EXPECT_EQ(listener.events[40].code, menuClosed);
    EXPECT_EQ(listener.events[40].a, 0u);
    // The select menu reports its closing too; the in-game menus report nothing.
    use(Kind::Select);
    listener.events.clear();
    openFully();
    menu->close();
    frames(21);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].code, menuClosed);
    use(Kind::Pause);
    listener.events.clear();
    openFully();
    menu->close();
    frames(21);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(Menus, AShownMenuDrawsItsPicturesAtTheirAlphasAndPlaces) {
    struct row {
        Kind kind;
        int32_t captionAlpha;
        float cursorTop; // the bar of the first item, 800 pixels wide
        float cursorHeight;
    } rows[] = {
        {Kind::Title, 242, 360.0f, 32.0f},
        {Kind::Select, 255, 321.0f, 64.0f},
        {Kind::Pause, 243, 204.0f, 32.0f},
        {Kind::Continue, 243, 204.0f, 32.0f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.kind));
        use(r.kind);
        openFully();
        frame();
        EXPECT_TRUE(drawn);
        EXPECT_EQ(alphaOf(menu->cursor), 121);
        const std::vector<gxQuad> quads = harness.quads();
        EXPECT_EQ(countQuadsAt(quads, 0.0f, r.cursorTop, 800.0f, r.cursorHeight), 1);
        std::vector<Csprite*> captions;
        if (auto* t = dynamic_cast<CtitleMenu*>(menu.get()))
            captions.assign(std::begin(t->items), std::end(t->items));
        if (auto* s = dynamic_cast<CselectMenu*>(menu.get()))
            for (Csprite** group : {s->iconSelected, s->iconNormal, s->badgeSelected, s->badgeNormal,
                                    s->lineSelected, s->lineNormal})
                captions.insert(captions.end(), group, group + 3);
        if (auto* p = dynamic_cast<CpanelMenu*>(menu.get())) {
            captions = {p->title, p->item0, p->item1, p->item2};
            if (p->digit)
                captions.push_back(p->digit);
            EXPECT_EQ(alphaOf(p->panel), 188);
            EXPECT_EQ(alphaOf(p->band), 128);
            // The band covers the play field, the panel sits behind the captions.
            EXPECT_EQ(countQuadsAt(quads, 176.0f, 0.0f, 448.0f, 600.0f), 1);
            EXPECT_EQ(countQuadsAt(quads, 252.0f, 155.0f, 296.0f, 200.0f), 1);
        }
        for (Csprite* c : captions)
            EXPECT_EQ(alphaOf(c), r.captionAlpha);
    }
}

TEST_F(Menus, TheSelectMenuDrawsTheSelectedShipsRowInItsSelectedLook) {
    auto* select = static_cast<CselectMenu*>(use(Kind::Select));
    openFully();
    harness.press(plat::DIK_DOWN);
    frame();
    const std::vector<gxQuad> quads = harness.quads();
    // Row 1 (base line 390) selected, rows 0 and 2 normal.
    auto shows = [&](Csprite* s, float x, float y) {
        for (const gxQuad& q : quads)
            if (q.v[0].x == x && q.v[0].y == y && q.v[0].u == s->quad.v[0].u && q.v[0].v == s->quad.v[0].v)
                return true;
        return false;
    };
    EXPECT_TRUE(shows(select->iconSelected[1], 8.0f, 385.0f));
    EXPECT_TRUE(shows(select->badgeSelected[1], 84.0f, 390.0f));
    EXPECT_TRUE(shows(select->lineSelected[1], 156.0f, 402.0f));
    EXPECT_TRUE(shows(select->iconNormal[0], 8.0f, 321.0f));
    EXPECT_TRUE(shows(select->lineNormal[2], 156.0f, 466.0f));
    EXPECT_FALSE(shows(select->iconSelected[0], 8.0f, 321.0f));
    // The badges are drawn twice their size.
    EXPECT_EQ(countQuadsAt(quads, 84.0f, 390.0f, 64.0f, 64.0f), 1);
}

TEST_F(Menus, HiddenInGameMenusStillDrawTheirBandAndPanelInvisibly) {
    for (Kind kind : {Kind::Pause, Kind::Continue}) {
        use(kind);
        frame();
        EXPECT_FALSE(drawn);
        const std::vector<gxQuad> quads = harness.quads();
        ASSERT_EQ(quads.size(), 2u);
        for (const gxQuad& q : quads)
            EXPECT_EQ(q.v[0].colour >> 24, 0u);
    }
    for (Kind kind : {Kind::Title, Kind::Select}) {
        use(kind);
        frame();
        EXPECT_FALSE(drawn);
        EXPECT_TRUE(harness.quads().empty());
    }
}

TEST_F(Menus, TheContinueMenuHandsItsDigitToItsListener) {
    auto* cont = static_cast<CcontinueMenu*>(use(Kind::Continue));
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].code, continueDigit);
    EXPECT_EQ(listener.events[0].a, reinterpret_cast<uintptr_t>(cont->digit));
    // The pause menu has no digit and keeps the base listener.
    listener.events.clear();
    auto* pause = static_cast<CgamingMenu*>(use(Kind::Pause));
    EXPECT_EQ(pause->digit, nullptr);
    EXPECT_EQ(pause->listener, &listener);
    EXPECT_TRUE(listener.events.empty());
}
