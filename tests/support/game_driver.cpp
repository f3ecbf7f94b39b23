/*
 * Plays the running game through scripted keys and tells how far it got. The steps run through
 * frame(), which runs one harness frame, counts it and calls the observer, so the end of the
 * program passes up as false through runUntil, tap, play and the choices built on them. Menu steps
 * wait on the current state and on the menu's getState before they press a key. start() comes
 * first: until it sets app, the state tests answer no.
 */
#include "game/frontend/gameSetup.h"
#include "tests/support/game_driver.h"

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
#include "game/world/presentation/CdialogBox.h"
#include "game/world/CgameWorld.h"
#include "game/world/ship/CvanshipObject.h"
#include "platform/input_keys.h"

#include <string>

namespace tbxtest {

PlayerState PlayerState::of(const CgameWorld& w) {
    PlayerState s;
    s.stage = w.play.stage;
    s.score = w.play.score;
    s.combo = w.play.combo;
    s.comboTimer = w.play.comboTimer;
    s.lives = w.play.lives;
    s.continues = w.play.continues;
    if (const CvanshipObject* ship = w.ship) {
        s.ship = true;
        s.shipLives = ship->lives;
        s.bombs = ship->bombs;
        for (int i = 0; i < 3; ++i) {
            s.power[i] = ship->powerPoints[i];
            s.level[i] = ship->powerLevel[i];
        }
    }
    return s;
}

checkpoint PlayerState::asCheckpoint() const {
    checkpoint c;
    c.score = score;
    // The ship's lives, not the world's counter in lives; without a ship these, the bombs and the
    // power are 0.
    c.lives = shipLives;
    c.bombs = bombs;
    for (int i = 0; i < 3; ++i)
        c.power[i] = power[i];
    c.continues = continues;
    return c;
}

bool sameCheckpoint(const checkpoint& a, const checkpoint& b) {
    return a.score == b.score && a.lives == b.lives && a.bombs == b.bombs && a.power[0] == b.power[0] &&
           a.power[1] == b.power[1] && a.power[2] == b.power[2] && a.continues == b.continues;
}

std::string describe(const checkpoint& c) {
    return "{score " + std::to_string(c.score) + ", lives " + std::to_string(c.lives) + ", bombs " +
           std::to_string(c.bombs) + ", power " + std::to_string(c.power[0]) + "/" + std::to_string(c.power[1]) +
           "/" + std::to_string(c.power[2]) + ", continues " + std::to_string(c.continues) + "}";
}

CgameApp* GameDriver::start() {
    setUpGame(*CgameApp::instance());
    app = harness.startApp();
    return app;
}

bool GameDriver::frame() {
    if (!harness.frame())
        return false;
    // Counted before the observer runs, so the number it sees includes the frame just run.
    ++framesRun;
    if (observer)
        observer();
    return true;
}

bool GameDriver::runUntil(const std::function<bool()>& done, int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
        if (done())
            return true;
        if (!frame())
            return false;
    }
    // A last test after the final frame: limit 40 allows up to 41 tests, and limit 0 tests once
    // without running a frame.
    return done();
}

// The second frame reads the key as up, so two taps in a row are two presses, not one long hold.
bool GameDriver::tap(uint8_t key) {
    harness.press(key);
    return frame() && frame();
}

bool GameDriver::inLogo() const { return state<CgameStateLogo>() != nullptr; }
bool GameDriver::inTitle() const { return state<CgameStateTitle>() != nullptr; }
bool GameDriver::inSelect() const { return state<CgameStateSelectChar>() != nullptr; }
bool GameDriver::inGaming() const { return state<CgameStateGaming>() != nullptr; }

bool GameDriver::toTitle(int32_t limit) {
    return runUntil([this] { return inTitle(); }, limit);
}

bool GameDriver::startGame(int32_t ship) {
    bot.release(harness.input);
    CgameStateTitle* title = state<CgameStateTitle>();
    if (!title)
        return false;
    auto* screen = static_cast<CtitleUI*>(title->ui);
    // The confirm key opens the menu; its start item (the first) closes it
    // and the ship select follows.
    if (!tap(plat::DIK_Z) || !runUntil([&] { return screen->menu->getState() == menuShown; }, 40))
        return false;
    // One frame instead of a tap's two: the release is already scripted for the next keyboard
    // read, and the wait below tests the state straight after this frame.
    harness.press(plat::DIK_Z);
    if (!frame() || !runUntil([this] { return inSelect(); }, 40))
        return false;
    auto* select = static_cast<CselectUI*>(state<CgameStateSelectChar>()->ui);
    // The menu takes keys once the first cross-fade and its opening are over;
    // every change of ship is a cross-fade of its own.
    for (int32_t i = 0; i < ship; ++i) {
        // targetShip is -1 when no cross-fade is under way. Ship 2 takes two downs, each after
        // such a wait, and the wait after the loop covers the last fade; ship 0 goes straight to
        // that one.
        if (!runUntil([&] { return select->menu->getState() == menuShown && select->targetShip == -1; }, 80))
            return false;
        if (!tap(plat::DIK_DOWN))
            return false;
    }
    if (!runUntil([&] { return select->menu->getState() == menuShown && select->targetShip == -1; }, 80))
        return false;
    harness.press(plat::DIK_Z);
    return frame() && runUntil([this] { return inGaming(); }, 40);
}

bool GameDriver::play() {
    CgameWorld& world = CgameWorld::instance();
    if (inGaming() && answersContinueMenu && world.hud) {
        IstgMenu* cont = world.hud->getMenu(1);
        auto* hud = dynamic_cast<CgamingUI*>(world.hud);
        if (cont && cont->getState() == menuShown && hud && !hud->retryRunning && !hud->toTitleRunning) {
            // Item 0 runs two frames (keys up, confirm), item 1 four, as its down tap adds two.
            // The counters go up before the answer, whether or not it gets through.
            if (world.play.continues > 0) {
                ++continuesTaken;
                return answerContinue(0);
            }
            ++retriesFromContinue;
            return answerContinue(1);
        }
    }
    if (inGaming()) {
        bot.step(world, harness.input);
        // An open dialogue goes on while the confirm key is held, whatever
        // the bot does.
        if (world.dialogBox && world.dialogBox->active)
            harness.input.setKey(plat::DIK_Z, true);
    } else {
        bot.release(harness.input);
    }
    return frame();
}

bool GameDriver::playUntil(const std::function<bool()>& done, int32_t limit) {
    // Counted in frames run, not in turns of the loop, because one play() can run several. An
    // answer may overshoot: from 100 with limit 60 the end is 160, and a retry begun at 159 stops
    // at 163.
    const int64_t end = framesRun + limit;
    while (framesRun < end) {
        if (done())
            return true;
        if (!play())
            return false;
    }
    return done();
}

bool GameDriver::chooseFrom(int32_t item) {
    for (int32_t i = 0; i < item; ++i)
        if (!tap(plat::DIK_DOWN))
            return false;
    // Only the frame with the key down is run; the release falls in whatever frame the caller runs
    // next.
    harness.press(plat::DIK_Z);
    return frame();
}

// A clearCountdown of 0, or of 9 and more, lets the pause through; 8 down to 1 does not. Without a
// CgamingUI as the display the answer is no.
bool GameDriver::canPause() const {
    const CgameWorld& w = CgameWorld::instance();
    const auto* hud = dynamic_cast<const CgamingUI*>(w.hud);
    if (!inGaming() || !hud || w.play.stopped)
        return false;
    // The display reads the pause key in play: not in its intro or its
    // sequences, not with a menu out, not while the stage-clear sequence or
    // a dialogue holds the world (nor just before the darkening begins).
    return !hud->introRunning && !hud->retryRunning && !hud->toTitleRunning &&
           hud->pauseMenu->getState() == menuHidden && hud->continueMenu->getState() == menuHidden &&
           !w.play.clearing && (w.play.clearCountdown == 0 || w.play.clearCountdown > 8) &&
           !(w.dialogBox && w.dialogBox->active);
}

bool GameDriver::pauseAndChoose(int32_t item) {
    // Played on until the pause key can be taken; the keys the bot held are
    // let go first.
    if (!playUntil([this] { return canPause(); }, 60 * 60 * 5))
        return false;
    // The frame run with the keys up moves the world on, so canPause is asked again before the
    // pause key is sent.
    bot.release(harness.input);
    if (!frame() || !canPause())
        return false;
    auto* hud = static_cast<CgamingUI*>(CgameWorld::instance().hud);
    if (!tap(plat::DIK_ESCAPE) || !runUntil([hud] { return hud->pauseMenu->getState() == menuShown; }, 40))
        return false;
    return chooseFrom(item);
}

bool GameDriver::answerContinue(int32_t item) {
    auto* hud = dynamic_cast<CgamingUI*>(CgameWorld::instance().hud);
    if (!hud || hud->continueMenu->getState() != menuShown)
        return false;
    // A frame with the keys up, so that a confirm key held in play is released before chooseFrom
    // presses it.
    bot.release(harness.input);
    if (!frame())
        return false;
    return chooseFrom(item);
}

bool GameDriver::awaitTitle(int32_t limit) {
    bot.release(harness.input);
    // Run without the bot, so a menu that opens on the way is not answered.
    return runUntil([this] { return inTitle(); }, limit);
}

} // namespace tbxtest
