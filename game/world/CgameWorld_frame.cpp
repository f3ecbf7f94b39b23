// The world's frame: the update in its fixed order (what runs depends on the
// frame's situation: stopped, between-stage picture, dialogue, held by the
// heads-up display, stage-clear fades, or normal play) and the render that
// draws the play field into its target and composes the screen.
#include "game/world/CgameWorld.h"

#include "engine/CparticleSystem.h"
#include "engine/Csprite.h"
#include "engine/random.h"
#include "game/world/presentation/Cbackground.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/world/presentation/CstageTitle.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "game/world/ui/IstgMenu.h"

#include <cmath>

// Sideways offset of the play field for each frame of a shake, read front to back while
// play.shakeCount falls from shakeFrames to 1.
const int32_t CgameWorld::shakeTable[shakeFrames] = {5,  9,  11, 9,  5,  -5, -9, -11, -9, -5, 5,  10, 5,  -5,
                                                     -10, -5, 5,  3,  -5, -3, 5,  7,   5,  3,  1,  -1, -3, -5,
                                                     -7, -5, -3, -1, 1,  3,  5,  3,   1,  -1, -2, -5, -3, -1,
                                                     1,  2,  1,  0,  -1, -2, -1, 0,   1,  0,  -1, 0};

namespace {

// The boss bar's width for the boss's hit points: whole texels of 420, none
// for a boss without hit points.
int32_t bossBarWidth(int32_t hp, int32_t maxHp) {
    if (maxHp <= 0)
        return 0;
    // 50 of 200 hit points give 105 texels; 1 of 1000 gives 0.42, cut to 0, so a boss barely alive
    // can show an empty bar.
    const double w = std::trunc(static_cast<double>(hp) / static_cast<double>(maxHp) * 420.0);
    if (!(w > 0.0))
        return 0;
    // Hit points above the maximum stop at the full width, and the bound comes before the cast so
    // that the value fits.
    return w >= 420.0 ? 420 : static_cast<int32_t>(w);
}

} // namespace

bool CgameWorld::update() {
    if (play.stopped)
        return false;
    if (bossParticles)
        bossParticles->update();
    if (!updateStageClear())
        return false;
    // A dialogue ends the frame before the command pass: commands posted meanwhile stay queued
    // until it closes.
    if (dialogBox && dialogBox->active) {
        dialogBox->update();
        return false;
    }

    // The hold is this frame's decision: a stage reloaded by a command of
    // this pass (a retry) is first run and drawn in the next frame.
    bool hold = play.held;
    // The display's update answers whether play may go on. While the stage clears it is not asked,
    // and the last frame's hold stands.
    if (!play.clearing)
        hold = hud ? !hud->update() : false;
    play.held = hold;
    processCommands();
    // Written again because a command may have changed it, for example by reloading the stage.
    play.held = hold;
    // Held frames leave only after the command pass, so the fades posted by the display's
    // sequences still advance.
    if (play.held)
        return false;

    if (!play.clearing && stageTitle)
        stageTitle->update();
    if (boss && bossBarFill)
        bossBarFill->setTextureRect(1, 495, bossBarWidth(boss->hp, boss->maxHp), 8);

    ++play.frame;
    // The script's clock stands still while the stage clears, though play.frame goes on counting.
    if (!play.clearing) {
        ++play.tick;
        timeline.runTick(play.tick);
    }
    if (background)
        background->update();

    // The script ran first, so an enemy it made moves in this same frame. Repeat fire comes after
    // the enemies and their bullets: its new bullets start from the moved enemy and take their
    // first step next frame.
    updateEnemyBullets();
    updateEnemies();
    updateShots();
    updateEffects();
    updateItems();
    updateRepeatFire();
    updateCombo();

    // Zero means no respawn is pending. A countdown of 120 set in this frame's command pass is
    // already 119 after this line.
    if (play.respawnCountdown != 0 && --play.respawnCountdown == 0) {
        delete ship;
        ship = createShip(play.shipType);
    }
    updateShake();
    if (ship)
        ship->update();
    updateClearCountdown();
    return false;
}

void CgameWorld::render() {
    if (play.stopped || !gx)
        return;

    // While held or in dialogue the target is not redrawn, and the sprite below goes on showing
    // the picture it last received.
    if (!play.held && !(dialogBox && dialogBox->active)) {
        gx->beginRenderTarget(playFieldTarget, 0xFFFFFFFFu);
        if (background)
            background->render();
        enemies.forEach([](CenemyObject* e) { e->draw(); });
        effects.forEach([](CeffectObject* e) { e->draw(); });
        items.forEach([](CitemObject* i) { i->draw(); });
        shots.forEach([](CbulletObject* s) { s->draw(); });
        enemyBullets.forEach([](CbulletObject* b) { b->draw(); });
        // Root bullets hang on their enemies and are not in enemyBullets, so they need a pass of
        // their own.
        enemies.forEach([](CenemyObject* e) { e->drawBullets(); });
        if (ship)
            ship->draw();
        if (!play.clearing && stageTitle)
            stageTitle->draw();
        if (boss) {
            if (bossBarFill)
                bossBarFill->render(14.0f, 5.0f);
            if (bossBarFrame)
                bossBarFrame->render(14.0f, 5.0f);
        }
        if (bossParticles)
            bossParticles->render();
        gx->endRenderTarget(false);
    }

    gx->beginScene(0xFF000000u);
    if (hud)
        hud->draw();
    // Only the field shakes; the heads-up display and menus keep their place.
    if (playFieldSprite)
        playFieldSprite->render(176.0f + static_cast<float>(play.shakeX), 0.0f);
    if (hud) {
        if (IstgMenu* pause = hud->getMenu(0))
            pause->draw();
        if (IstgMenu* cont = hud->getMenu(1))
            cont->draw();
    }
    if (dialogBox && dialogBox->active)
        dialogBox->render();
    if (play.fadeOverlayShown && fadeOverlay)
        fadeOverlay->render(400.0f, 300.0f);
    if (play.clearing && fieldOverlay)
        fieldOverlay->render(400.0f, 300.0f);
    if (play.betweenCountdown != 0 && betweenSprite)
        betweenSprite->render(176.0f, 44.0f);
    gx->endScene();
}

void CgameWorld::updateShake() {
    if (play.shakeCount == 0) {
        play.shakeX = 0;
        return;
    }
    // A full count reads entry 0 and a count of 1 the last one; a count above shakeFrames would
    // index before the table.
    play.shakeX = shakeTable[shakeFrames - play.shakeCount] + randomInt(-1, 1);
    --play.shakeCount;
}

void CgameWorld::onDeviceReset() {
    CgameWorld& w = instance();
    if (w.playFieldSprite && w.playFieldTarget && w.gx) {
        // The sprite must be given the target's texture anew after a reset, or it would keep
        // pointing at the earlier one.
        w.playFieldTexture = w.gx->renderTargetTexture(w.playFieldTarget);
        w.playFieldSprite->setTexture(w.playFieldTexture);
    }
}
