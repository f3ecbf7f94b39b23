// The ship's life: construction and reset, the entry move, the frame under
// the player's keys (blink, movement, slow mode, charge), drawing, hits,
// the stop after touching an enemy, and the life and bomb pick-ups.
#include "game/world/ship/CvanshipObject.h"

#include "engine/CparticleSystem.h"
#include "engine/Csprite.h"
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/resources/keyMap.h"
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/objects/deleteAndClear.h"
#include "game/world/ui/IstgUI.h"

namespace {

// The diagonal factor, a float constant.
constexpr float kDiagonal = 0.7f;

} // namespace

// Lives carry over from the world's play data, while bombs start at 3 and the weapon at 0 with
// every new ship; the display is then sent these values.
CvanshipObject::CvanshipObject() {
    id = -1;
    lives = CgameWorld::instance().play.lives;
    bombs = 3;
    weapon = 0;
    reset();
    hitShape.addRect(-2.0f, -2.0f, 2.0f, 2.0f);
    stopped = 0;
    sendToHud(hudLives, lives);
    sendToHud(hudBombs, bombs);
    sendToHud(hudWeapon, 0);
    for (int32_t w = 0; w < weaponCount; ++w)
        sendToHud(hudPowerLevel, w, 0);
}

CvanshipObject::~CvanshipObject() {
    deleteAndClear(stopMarker);
    deleteAndClear(slowMarker);
    deleteAndClear(shipSprite);
    deleteAndClear(moveBehavior);
    deleteAndClear(fireParticles); // before the sprite it draws with
    deleteAndClear(particleSprite);
    if (shipTexture) {
        if (Igx* gx = CgameApp::instance()->gx)
            gx->freeTexture(shipTexture);
        shipTexture = 0;
    }
    hitShape.rects.clear();
    hitShape.balls.clear();
}

void CvanshipObject::sendToHud(int32_t event, int32_t a, int32_t b) {
    // Cast through uint32_t so that a negative value is widened with zeros, not with its sign: -1
    // arrives as 0xFFFFFFFF.
    if (IstgUI* hud = CgameWorld::instance().hud)
        hud->onEvent(event, static_cast<uintptr_t>(static_cast<uint32_t>(a)), b, 0);
}

// Puts the ship at y 620, below the 600 where the down key stops working, and hands it to move 0.
// flight is cleared before the invincibility is set, because that count is part of it.
void CvanshipObject::reset() {
    x = 224.0;
    y = 620.0;
    state = 0;
    flight = {};
    flight.invincible = entryInvincibility;
    if (shipSprite)
        shipSprite->playClip(0);
    setMoveBehavior(CgameWorld::instance().createMoveInstance(0));
}

void CvanshipObject::setMoveBehavior(ImoveBehavior* behavior) {
    // Without this test, installing the same behaviour again would delete it and then use it. The
    // ship owns the behaviour from here on; with null, update goes straight to the keys.
    if (behavior == moveBehavior)
        return;
    delete moveBehavior;
    moveBehavior = behavior;
    if (!behavior)
        return;
    behavior->setOwner(this);
    behavior->start(0);
    flight.moveStopped = false;
}

void CvanshipObject::update() {
    // Blinking while invincible: shown 4 frames, hidden 4.
    if (flight.invincible > 0) {
        // At 16 both tests hold and the later one wins, so the ship shows from 16 to 13 and hides
        // from 12 to 9. The count ends in a hidden stretch, 4 to 1, so reaching 0 must restore the
        // alpha.
        if (shipSprite) {
            if (flight.invincible % 4 == 0)
                shipSprite->setAlpha(0, -1);
            if (flight.invincible % 8 == 0)
                shipSprite->setAlpha(255, -1);
        }
        if (--flight.invincible == 0 && shipSprite)
            shipSprite->setAlpha(255, -1);
    }
    if (fireParticles) {
        fireParticles->moveTo(static_cast<float>(x - 22.0), static_cast<float>(y - 28.0), false);
        fireParticles->update();
    }
    // While a move steers the ship, the keys, stop count, charge and burst all wait; only the
    // blinking and the particles above go on.
    if (moveBehavior && !flight.moveStopped) {
        moveBehavior->update();
        return;
    }
    // Counted before steer, so the update that brings it to 0 already lets the ship move.
    if (stopped > 0)
        --stopped;
    // slow was read at the end of the last update under the keys, so the speed changes one frame
    // after the key.
    step = flight.slow ? 1.0f : shipSpeed;
    steer();

    CgameWorld& world = CgameWorld::instance();
    if (isKeyPressed(actShot))
        fire(world);
    else if (fireParticles)
        fireParticles->stop(false);
    if (isKeyPressed(actBomb))
        bomb(world);
    if (isKeyPressed(actSwitchWeapon))
        switchWeapon();

    // Held for 60 updates, the shot is charged and letting go releases it; let go after 59, the
    // count just returns to 0.
    if (isKeyDown(actShot)) {
        if (!flight.charged && ++flight.charge >= 60)
            flight.charged = true;
    } else {
        flight.charge = 0;
        if (flight.charged)
            releaseCharge();
    }
    flight.slow = isKeyDown(actSlow);
    updateBurst(world);
}

void CvanshipObject::steer() {
    const bool up = isKeyDown(actUp);
    const bool down = isKeyDown(actDown);
    const bool left = isKeyDown(actLeft);
    const bool right = isKeyDown(actRight);
    // Each axis shrinks when a key of the other is held, so a diagonal is about as long as a
    // straight step: 0.7 both ways gives 0.99 for a step of 1.
    const float across = (up || down) ? step * kDiagonal : step;
    const float along = (left || right) ? step * kDiagonal : step;
    // The edges are tested on the position before the move, so the ship may
    // pass an edge by less than one step.
    if (left && stopped == 0) {
        // The clip starts only when the state changes, or it would begin anew every frame. Left
        // wins when both keys are held.
        if (state == 0 || state == 2) {
            state = 4;
            if (shipSprite)
                shipSprite->playClip(4);
        }
        if (x >= 0.0)
            x -= across;
    } else if (right && stopped == 0) {
        if (state == 0 || state == 4) {
            state = 2;
            if (shipSprite)
                shipSprite->playClip(2);
        }
        if (x <= 448.0)
            x += across;
    } else {
        if (state != 0 && shipSprite)
            shipSprite->playClip(0);
        state = 0;
    }
    if (up && y >= 0.0 && stopped == 0)
        y -= along;
    if (down && y <= 600.0 && stopped == 0)
        y += along;
}

void CvanshipObject::draw() {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (shipSprite)
        shipSprite->render(fx, fy);
    if (fireParticles)
        fireParticles->render();
    if (stopped > 0 && stopMarker)
        stopMarker->render(fx, fy);
    if (flight.slow && slowMarker)
        slowMarker->render(fx, fy);
}

void CvanshipObject::hit(CgameWorld& world) {
    if (flight.invincible > 0)
        return;
    world.addScore(1);
    // Lowered before the command is chosen: going from 2 to 1 posts shipDestroyed, from 1 to 0
    // gameOver.
    --lives;
    world.addEffect(new CeffectObject(x, y, 70, 20, 0));
    // Not made invincible: every further hit before the ship is deleted in
    // the next frame costs a life again.
    world.postCommand(lives == 0 ? gameOver : shipDestroyed, 0);
    sendToHud(hudLives, lives);
}

void CvanshipObject::stop() {
    // A further touch during a stop neither lengthens it nor repeats the sound.
    if (stopped != 0 || flight.invincible != 0)
        return;
    stopped = stopFrames;
    CsoundBank::instance()->playStop();
}

void CvanshipObject::addLife(CgameWorld& world) {
    if (lives >= 5) {
        world.addScore(5000);
        return;
    }
    ++lives;
    // Stored in the world too, since a new ship takes its lives from there.
    world.play.lives = lives;
    world.addEffect(new CeffectObject(x, y - 36.0, 90, 14, 0));
    sendToHud(hudLives, lives);
}

void CvanshipObject::addBomb(CgameWorld& world) {
    // At 5 the pick-up is worth points instead. Unlike lives, the count is not copied to the
    // world, as a new ship starts with 3.
    if (bombs == 5) {
        world.addScore(5000);
        return;
    }
    ++bombs;
    world.addEffect(new CeffectObject(x, y - 36.0, 90, 14, 0));
    sendToHud(hudBombs, bombs);
}
