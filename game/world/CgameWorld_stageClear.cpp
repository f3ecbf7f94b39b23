// The end of a stage: the clear countdown, the darkening of the play field,
// the between-stage picture behind which the next stage loads, the
// brightening; the skip-stage key; and the checkpoint saved at every stage
// start and put back by a retry.
#include "game/world/CgameWorld.h"

#include "engine/Csprite.h"
#include "game/world/resources/keyMap.h"
#include "game/world/ship/CvanshipObject.h"

#include <cstdio>

namespace {
int32_t levelOf(int32_t points) {
    const int32_t level = points / 100;
    return level > 3 ? 3 : (level < 0 ? 0 : level);
}

int32_t overlayAlpha(const Csprite* s) { return static_cast<int32_t>(s->quad.v[0].colour >> 24); }

// The darkening's frames: the overlay from 0 up by 4 to 252, then the load.
constexpr int32_t kDarkeningFrames = 64;
} // namespace

bool CgameWorld::updateStageClear() {
    if (!play.clearing || !fieldOverlay)
        return true;
    if (play.betweenCountdown != 0) {
        const int32_t c = --play.betweenCountdown;
        if (c == 0) {
            if (betweenSprite)
                betweenSprite->setAlpha(0, -1);
            play.clearFadeIn = false;
        } else if (c >= 200) {
        } else if (c >= 81) {
            if (betweenSprite)
                betweenSprite->setAlpha(2 * (200 - c), -1);
        } else if (c == 80) {
            if (betweenSprite)
                betweenSprite->setAlpha(255, -1);
            clear(false);
            loadStage(play.stage, false);
            saveCheckpoint();
            if (hud)
                hud->onEvent(hudStageNameHide, 0, 0, 0);
        } else if (c >= 30) {
        } else if (betweenSprite) {
            betweenSprite->setAlpha(8 * c, -1);
        }
        return false;
    }
    const int32_t a = overlayAlpha(fieldOverlay);
    if (play.clearFadeIn) {
        if (a + 4 < 255) {
            fieldOverlay->setAlpha(a + 4, -1);
            return true;
        }
        char name[48];
        std::snprintf(name, sizeof name, "stageBetween%d.png", static_cast<int>(play.stage));
        if (betweenTexture && gx)
            gx->freeTexture(betweenTexture);
        delete betweenSprite;
        betweenTexture = gx ? gx->loadTexture(name) : 0;
        betweenSprite = new Csprite(betweenTexture, 0, 0, 224, 256);
        betweenSprite->setAlpha(0, -1);
        betweenSprite->hscale = 2.0f;
        betweenSprite->vscale = 2.0f;
        ++play.stage;
        play.betweenCountdown = 230;
        play.shakeX = 0;
        fieldOverlay->setAlpha(255, -1);
        return true;
    }
    if (a - 4 > 0) {
        fieldOverlay->setAlpha(a - 4, -1);
        return true;
    }
    play.clearing = false;
    play.clearFadeIn = true;
    fieldOverlay->setAlpha(0, -1);
    return true;
}

void CgameWorld::updateClearCountdown() {
    if (isKeyPressed(actSkipStage)) {
        postCommand(stageClear, 0);
        bossExplosion(224, 300);
    }
    if (play.clearCountdown != 0) {
        --play.clearCountdown;
        if (play.clearCountdown == 80 || play.clearCountdown == 40)
            play.shakeCount = shakeFrames;
        if (play.clearCountdown == 0) {
            play.clearing = true;
            play.clearFadeIn = true;
        }
    }
    // A ship that is made while the stage ends (a respawn during the
    // countdown or the darkening) stays invincible until the next stage's
    // load resets it, as the ship that saw the stage end does: no ship is
    // lost between a stage's end and the next stage.
    if (ship && (play.clearCountdown != 0 || (play.clearing && play.clearFadeIn))) {
        const int32_t untilLoad = play.clearCountdown + kDarkeningFrames + 1;
        if (ship->flight.invincible < untilLoad)
            ship->setInvincible(untilLoad);
    }
}

void CgameWorld::saveCheckpoint() {
    play.savedCheckpoint.score = play.score;
    play.savedCheckpoint.continues = play.continues;
    if (ship) {
        play.savedCheckpoint.lives = ship->lives;
        play.savedCheckpoint.bombs = ship->bombs;
        for (int w = 0; w < 3; ++w)
            play.savedCheckpoint.power[w] = ship->powerPoints[w];
    }
    if (hud)
        for (int32_t w = 0; w < 3; ++w)
            hud->onEvent(hudPowerLevel, static_cast<uintptr_t>(w), levelOf(play.savedCheckpoint.power[w]), 0);
}

void CgameWorld::restoreCheckpoint() {
    const checkpoint& c = play.savedCheckpoint;
    play.continues = c.continues;
    play.score = c.score;
    if (hud)
        hud->onEvent(hudBombs, static_cast<uintptr_t>(c.bombs), 0, 0);
    if (ship)
        ship->bombs = c.bombs;
    play.lives = c.lives;
    if (hud)
        hud->onEvent(hudLives, static_cast<uintptr_t>(c.lives), 0, 0);
    if (ship) {
        ship->lives = c.lives;
        for (int w = 0; w < 3; ++w) {
            ship->powerPoints[w] = c.power[w];
            ship->powerLevel[w] = levelOf(c.power[w]);
        }
    }
    if (hud)
        for (int32_t w = 0; w < 3; ++w)
            hud->onEvent(hudPowerLevel, static_cast<uintptr_t>(w), levelOf(c.power[w]), 0);
}
