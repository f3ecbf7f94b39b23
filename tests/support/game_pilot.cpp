#include "game/frontend/gameSetup.h"
#include "tests/support/game_pilot.h"

#include "engine/CosWin32.h"
#include "game/app/CgameApp.h"
#include "game/frontend/states/CgameStateGaming.h"
#include "game/frontend/menus/CselectMenu.h"
#include "game/frontend/menus/CtitleMenu.h"
#include "game/frontend/screens/CselectUI.h"
#include "game/frontend/screens/CtitleUI.h"
#include "game/frontend/states/CgameStateLogo.h"
#include "game/frontend/states/CgameStateSelectChar.h"
#include "game/frontend/states/CgameStateTitle.h"
#include "game/world/CgameWorld.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "platform/gpu_record.h"
#include "platform/input_keys.h"

#include <cstdio>
#include <sys/stat.h>

namespace tbxtest {

namespace {

// Frames between two keys on the front end's screens: longer than a menu's
// opening and the ship select's cross-fade, so every key lands on a screen
// at rest.
constexpr int32_t kFrontEndPause = 30;
// An invincibility kept at a multiple of 8: the ship's blinking shows it in
// those frames, so it stays in sight.
constexpr int32_t kKeptInvincible = 1000;

} // namespace

bool PilotedStart::start() {
    plat::setClock(&clock);
    input.install();
    plat::setGpuBackend(plat::GpuBackend::OpenGL);
    app = CgameApp::instance();
    setUpGame(*app);
    app->init();
    os = CosWin32::current();
    return os && app->gx;
}

PilotScreen pilotScreen(const CgameApp& app) {
    IgameState* s = app.currentState;
    if (!s)
        return PilotScreen::None;
    if (dynamic_cast<CgameStateLogo*>(s))
        return PilotScreen::Logo;
    if (dynamic_cast<CgameStateTitle*>(s))
        return PilotScreen::Title;
    if (dynamic_cast<CgameStateSelectChar*>(s))
        return PilotScreen::ShipSelect;
    if (dynamic_cast<CgameStateGaming*>(s))
        return PilotScreen::Play;
    return PilotScreen::None;
}

LiveObjects liveObjects(const CgameWorld& world) {
    LiveObjects n;
    n.enemies = world.enemies.count();
    world.enemies.forEach([&n](const CenemyObject* e) { n.attachedBullets += e->bullets.count(); });
    n.freeBullets = world.enemyBullets.count();
    n.shots = world.shots.count();
    n.items = world.items.count();
    n.effects = world.effects.count();
    return n;
}

int32_t stageScriptCount() {
    int32_t n = 0;
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "LuaScript/stage%d.lua", n + 1);
        struct stat st {};
        if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
            return n;
        ++n;
    }
}

GamePilot::GamePilot(plat::ScriptedInput& input, int32_t ship, uint32_t seed)
    : bot(seed), input_(input), ship_(ship) {
    bot.bombs = false; // an invincible ship needs none, and bombs thin the bullets out
}

void GamePilot::press(uint8_t key) {
    // Down for the next keyboard read (the input driver reads once a frame).
    input_.keyAt(input_.keyboardReads, key, true);
    input_.keyAt(input_.keyboardReads + 1, key, false);
    cooldown_ = kFrontEndPause;
}

void GamePilot::step(CgameApp& app) {
    screen = pilotScreen(app);
    if (screen != PilotScreen::Play && botKeysDown_) {
        bot.release(input_);
        botKeysDown_ = false;
    }
    if (cooldown_ > 0)
        --cooldown_;
    switch (screen) {
    case PilotScreen::None:
    case PilotScreen::Logo:
        return;
    case PilotScreen::Title: {
        auto* ui = static_cast<CtitleUI*>(static_cast<CgameStateTitle*>(app.currentState)->ui);
        if (cooldown_ > 0 || !ui || !ui->menu || ui->started)
            return;
        // Z opens the menu; Z again takes its first item, the start.
        const int32_t m = ui->menu->getState();
        if (m == menuHidden || m == menuShown)
            press(plat::DIK_Z);
        return;
    }
    case PilotScreen::ShipSelect: {
        auto* ui = static_cast<CselectUI*>(static_cast<CgameStateSelectChar*>(app.currentState)->ui);
        if (cooldown_ > 0 || !ui || !ui->menu || ui->confirmed || ui->menu->getState() != menuShown)
            return;
        if (ui->targetShip != -1)
            return; // still cross-fading
        press(ui->currentShip == ship_ ? plat::DIK_Z : plat::DIK_DOWN);
        return;
    }
    case PilotScreen::Play:
        break;
    }
    CgameWorld& world = CgameWorld::instance();
    if (invincible && world.ship)
        world.ship->flight.invincible = kKeptInvincible;
    bot.step(world, input_);
    botKeysDown_ = true;
    if (skipPending_) {
        skipPending_ = false;
        input_.keyAt(input_.keyboardReads, plat::DIK_F, true);
        input_.keyAt(input_.keyboardReads + 1, plat::DIK_F, false);
    }
}

} // namespace tbxtest
