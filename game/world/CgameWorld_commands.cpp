// The world's deferred commands: deletions of objects that have left their
// lists, the ship's losses, game over and continues, the fades of the
// heads-up display's sequences, the return to the title and the stage's end.
// Posted anywhere, run in order by the command pass of the world's frame.
#include "game/world/CgameWorld.h"

#include "engine/Csprite.h"
#include "engine/log.h"
#include "game/app/CgameApp.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/objects/objectPools.h"
#include "game/world/ship/CvanshipObject.h"
#include "game/world/ui/IstgMenu.h"

namespace {
constexpr int32_t kRespawnFrames = 120;
constexpr int32_t kContinueRespawnFrames = 40;
constexpr int32_t kClearCountdown = 120;
constexpr int32_t kClearInvincible = 200;

// A fade step as the sequences post it (0 to 99), held small enough that
// five times it is an alpha the sprite ignores rather than an overflow.
int32_t fadeStep(uintptr_t arg) { return arg > 1000u ? 1000 : static_cast<int32_t>(arg); }
} // namespace

void CgameWorld::postCommand(int32_t code, uintptr_t arg) { commands.push_back(worldCommand{code, arg}); }

void CgameWorld::deleteObjectChecked(CgameObject* object) {
    if (!object)
        return;
    if (!objectIsLive(object)) {
        logPrint("ERROR::WORLD::refused to delete an object that was deleted already\n");
        return;
    }
    delete object;
}

void CgameWorld::processCommands() {
    // The length is read again before every entry: a command posted while
    // the queue runs (by a destructor, a stage load, a command's own effect)
    // runs in this pass, after those before it.
    for (size_t i = 0; i < commands.size(); ++i) {
        const worldCommand c = commands[i];
        switch (c.code) {
        case deleteObject: deleteObjectChecked(reinterpret_cast<CgameObject*>(c.arg)); break;
        case shakeScreen: play.shakeCount = shakeFrames; break;
        case shipDestroyed:
            // After a game over (a further hit in the frame of the last
            // life's) there is no life to lose: no sound, no respawn beside
            // the continue menu.
            if (play.lives <= 0)
                break;
            CsoundBank::instance()->playDie();
            --play.lives;
            delete ship;
            ship = nullptr;
            play.respawnCountdown = kRespawnFrames;
            break;
        case gameOver:
            play.lives = 0;
            delete ship;
            ship = nullptr;
            play.respawnCountdown = 0; // a respawn still pending would pass the menu by
            if (hud) {
                hud->onEvent(hudContinues, static_cast<uintptr_t>(play.continues), 0, 0);
                if (IstgMenu* m = hud->getMenu(1))
                    m->open();
            }
            break;
        case introFade:
            if (playFieldSprite)
                playFieldSprite->setAlpha(5 * fadeStep(c.arg), -1);
            break;
        case introEnd:
            if (playFieldSprite)
                playFieldSprite->setAlpha(255, -1);
            break;
        case toTitleFade:
            play.fadeOverlayShown = true;
            if (fadeOverlay)
                fadeOverlay->setAlpha(5 * fadeStep(c.arg), -1);
            break;
        case toTitle:
            CgameApp::instance()->requestState(appRequestChangeState, 1);
            play.stopped = true;
            break;
        case retryFade: {
            const int32_t step = fadeStep(c.arg);
            if (step == 50) {
                clear(true);
                loadStage(play.stage, true);
                restoreCheckpoint();
                if (hud)
                    hud->onEvent(hudStageNameHide, 0, 0, 0);
            } else if (playFieldSprite) {
                if (step > 50)
                    playFieldSprite->setAlpha(5 * (step - 50), -1);
                else {
                    playFieldSprite->setAlpha(5 * (51 - step), -1);
                    if (step == 49)
                        playFieldSprite->setAlpha(0, -1);
                }
            }
            break;
        }
        case retryEnd:
            if (playFieldSprite)
                playFieldSprite->setAlpha(255, -1);
            break;
        case stageClear:
            play.clearCountdown = kClearCountdown;
            if (ship)
                ship->setInvincible(kClearInvincible);
            play.shakeCount = shakeFrames;
            CsoundBank::instance()->stopMusic();
            break;
        case continueGame:
            // The continue menu posts it only while continues are left.
            if (play.continues <= 0)
                break;
            --play.continues;
            play.lives = livesPerGame;
            play.respawnCountdown = kContinueRespawnFrames;
            break;
        default: break;
        }
    }
    // The storage stays: steady play posts commands every frame.
    commands.clear();
}

void CgameWorld::runPendingDeletes() {
    // With the length read again: a deletion that posts one (a destructor)
    // has it run too.
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].code == deleteObject)
            deleteObjectChecked(reinterpret_cast<CgameObject*>(commands[i].arg));
    commands.clear();
}
