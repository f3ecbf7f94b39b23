// The three ship types: speed, damage table and picture of each, and the
// sprites the type's construction builds on the picture (the ship with its
// clips, the slow and stop markers, the fire particles' sprite and emitter).
#include "game/world/ship/CvanshipObject.h"

#include "engine/CparticleSystem.h"
#include "engine/Csprite.h"
#include "engine/CtextureCache.h"
#include "game/app/CgameApp.h"

namespace {

constexpr int32_t kDamage0[3][4] = {{10, 14, 18, 22}, {8, 10, 12, 14}, {8, 9, 10, 11}};
constexpr int32_t kDamage1[3][4] = {{10, 18, 26, 34}, {8, 9, 10, 11}, {8, 9, 10, 11}};
constexpr int32_t kDamage2[3][4] = {{10, 14, 18, 22}, {8, 9, 10, 11}, {8, 10, 12, 14}};

// The clips of the ship picture: where each strip of two 32 by 32 frames
// starts, its rate and whether it loops.
struct clipLayout {
    float x, y;
    int32_t fps;
    bool loop;
};
constexpr clipLayout kClips[5] = {{0, 0, 5, true}, {64, 0, 10, false}, {0, 32, 5, true}, {64, 32, 10, false},
                                  {0, 64, 5, true}};

Csprite* marker(gxTexture texture, int32_t x, int32_t y) {
    Csprite* s = new Csprite(texture, x, y, 32, 32);
    s->hotX = 16.0f;
    s->hotY = 16.0f;
    s->hscale = 2.0f;
    s->vscale = 2.0f;
    return s;
}

} // namespace

void CvanshipObject::setUpType(float speedOfType, const int32_t damage[weaponCount][maxPowerLevel + 1],
                               const char* picture) {
    shipSpeed = speedOfType;
    for (int32_t w = 0; w < weaponCount; ++w)
        for (int32_t l = 0; l <= maxPowerLevel; ++l)
            damageTable[w][l] = damage[w][l];

    // The ship's own texture, not the cache's: it goes with the ship.
    Igx* gx = CgameApp::instance()->gx;
    shipTexture = gx ? gx->loadTexture(picture) : 0;
    shipSprite = new Csprite(shipTexture, 0, 0, 32, 32);
    for (int32_t c = 0; c < 5; ++c)
        shipSprite->setClip(c, kClips[c].x, kClips[c].y, 32.0f, 32.0f, 128.0f, 16.0f, 16.0f, 2, kClips[c].fps,
                            kClips[c].loop);
    shipSprite->hotX = 16.0f;
    shipSprite->hotY = 16.0f;
    shipSprite->hscale = 2.0f;
    shipSprite->vscale = 2.0f;
    shipSprite->setZ(0.1f);
    shipSprite->playClip(0);
    slowMarker = marker(shipTexture, 64, 64);
    stopMarker = marker(shipTexture, 96, 64);

    particleSprite = new Csprite(CtextureCache::instance()->getTexture("particles.png"), 0, 96, 32, 32);
    particleSprite->hotX = 16.0f;
    particleSprite->hotY = 16.0f;
    particleSprite->setZ(0.5f);
    particleSprite->quad.blend = 0; // added to what lies behind
    fireParticles = new CparticleSystem("particle//fire.psi", particleSprite);
}

CvanshipType0::CvanshipType0() { setUpType(2.75f, kDamage0, "0vanship.png"); }
void CvanshipType0::bomb(CgameWorld& world) { bombScreen(world); }

CvanshipType1::CvanshipType1() { setUpType(2.5f, kDamage1, "1vanship.png"); }
void CvanshipType1::bomb(CgameWorld& world) { bombScreen(world); }

CvanshipType2::CvanshipType2() { setUpType(3.0f, kDamage2, "2vanship.png"); }
void CvanshipType2::bomb(CgameWorld& world) { bombScreen(world); }
