// The ship's weapons: a press of the shot key fires one burst of the
// selected weapon (weapon 0: three shots 8 frames apart, weapon 1: one shot
// and 8 frames, weapon 2: five shots 4 frames apart), a press during a burst
// queues the next one; power per weapon in four levels; the weapon switch;
// and the bomb that clears the screen.
#include "game/world/ship/CvanshipObject.h"

#include "engine/CparticleSystem.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/effects/CeffectObject.h"
#include "game/world/ui/IstgUI.h"

namespace {

int32_t clampLevel(int32_t level) {
    return level < 0 ? 0 : (level > CvanshipObject::maxPowerLevel ? CvanshipObject::maxPowerLevel : level);
}

} // namespace

CvanshipObject::shotKind CvanshipObject::shotOf(int32_t w, int32_t level) {
    const int32_t l = clampLevel(level);
    switch (w) {
    case 0: return shotKind{0, l, -42.0};
    case 1: return shotKind{l + 4, l + 4, -12.0};
    default: return shotKind{8, l + 8, -12.0};
    }
}

void CvanshipObject::fireShot(CgameWorld& world, int32_t clip, bool noHit) {
    const int32_t w = weapon < 0 || weapon >= weaponCount ? 0 : weapon;
    const int32_t level = clampLevel(powerLevel[w]);
    const shotKind kind = shotOf(w, level);
    CbulletObject* shot =
        world.makeBullet(kind.pattern, x, y + kind.dy, 0.0, 0.0, kind.drawId, true, clip, damageTable[w][level], 1.0f);
    if (!shot)
        return; // no such pattern (logged), or no room
    shot->noHit = noHit;
    world.addShot(shot);
}

void CvanshipObject::fire(CgameWorld& world) {
    if (flight.burstRunning) {
        flight.burstQueued = true;
        return;
    }
    if (fireParticles)
        fireParticles->fire();
    CsoundBank::instance()->playShot();
    flight.burstRunning = true;
    const int32_t now = world.play.frame;
    switch (weapon) {
    case 0:
        flight.weapon0Count = 1;
        flight.lastBurstFrame = now;
        // A scrambled 1, 2, 3 (then 0): the clips 0, 1 and 2 once each.
        clipOrder.init(4);
        fireShot(world, clipOrder.next(false) - 1, true);
        break;
    case 1:
        flight.lastBurstFrame = now;
        fireShot(world, 0, true);
        break;
    default:
        flight.weapon2Count = 1;
        flight.lastBurstFrame = now;
        fireShot(world, 0, false);
        break;
    }
}

void CvanshipObject::updateBurst(CgameWorld& world) {
    if (!flight.burstRunning)
        return;
    const int32_t now = world.play.frame;
    switch (weapon) {
    case 0:
        if (now - flight.lastBurstFrame < flight.weapon0Interval)
            return;
        flight.lastBurstFrame = now;
        if (++flight.weapon0Count == 4) {
            flight.weapon0Count = 0;
            endBurst(world);
            return;
        }
        fireShot(world, clipOrder.next(false) - 1, false);
        break;
    case 1:
        if (now - flight.lastBurstFrame < flight.weapon1Interval)
            return;
        flight.lastBurstFrame = now;
        endBurst(world);
        return;
    default:
        if (now - flight.lastBurstFrame < flight.weapon2Interval)
            return;
        flight.lastBurstFrame = now;
        if (++flight.weapon2Count == 6) {
            flight.weapon2Count = 0;
            endBurst(world);
            return;
        }
        fireShot(world, 0, false);
        break;
    }
    if (fireParticles)
        fireParticles->fire();
    CsoundBank::instance()->playShot();
}

void CvanshipObject::endBurst(CgameWorld& world) {
    flight.burstRunning = false;
    if (flight.burstQueued)
        fire(world); // the queued press starts the next burst in this frame
    flight.burstQueued = false;
}

void CvanshipObject::switchWeapon() {
    weapon = weapon >= weaponCount - 1 ? 0 : weapon + 1;
    flight.burstRunning = false;
    flight.burstQueued = false;
    flight.weapon0Count = 0;
    flight.weapon2Count = 0;
    CsoundBank::instance()->playMenuChange();
    sendToHud(hudWeapon, weapon);
}

void CvanshipObject::addPower(CgameWorld& world, int32_t amount) {
    const int32_t w = weapon < 0 || weapon >= weaponCount ? 0 : weapon;
    if (powerPoints[w] >= 400) {
        world.addScore(20 * static_cast<int64_t>(amount));
        return;
    }
    powerPoints[w] += amount;
    const int32_t old = powerLevel[w];
    powerLevel[w] = powerPoints[w] / 100;
    if (powerLevel[w] > maxPowerLevel) {
        powerLevel[w] = maxPowerLevel;
        return;
    }
    if (powerLevel[w] != old) {
        world.addEffect(new CeffectObject(x, y - 36.0, 90, 12, 0));
        sendToHud(hudPowerLevel, w, powerLevel[w]);
    }
}

void CvanshipObject::bombScreen(CgameWorld& world) {
    if (bombs == 0)
        return;
    --bombs;
    sendToHud(hudBombs, bombs);
    flight.invincible = entryInvincibility;
    world.postCommand(shakeScreen, 0);
    // Fixed points of the field (those right of 448 lie outside it).
    for (int32_t ex = 40; ex <= 740; ex += 100)
        for (int32_t ey = 40; ey <= 540; ey += 100)
            world.addEffect(new CeffectObject(ex, ey, 120, 23, 0));
    CsoundBank::instance()->playBomb();
    world.bulletsToItems();
    world.damageAllEnemies(555);
}
