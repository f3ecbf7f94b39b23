#pragma once
// The player's ship: it enters from below along move definition 0, then
// flies by the direction keys (slowly with the slow key), holds the lives
// and bombs and three weapons with their power, fires bursts of shots and
// bombs the screen. The three ship types differ in speed, picture and
// weapon damage. The world owns the one ship.
//
// The ship's picture (one texture of 128 by 96 texels or more) holds five
// clips of two 32 by 32 frames each, at (0, 0), (64, 0), (0, 32), (64, 32)
// and (0, 64) (clip 0 standing, 2 moving right, 4 moving left; 1 and 3 are
// set up for move nodes), the slow marker at (64, 64) and the stop marker at
// (96, 64). The ship loads it itself and frees it with itself.
//
// Files: CvanshipObject.cpp (life, movement, hits and pick-ups),
// CvanshipWeapons.cpp (bursts, power, weapon switch, bomb),
// CvanshipTypes.cpp (the three types and their pictures).
#include "engine/CcdShape.h"
#include "engine/CrandomOrder.h"
#include "engine/Igx.h"
#include "game/world/objects/CgameObject.h"

#include <cstdint>

class CgameWorld;
class CparticleSystem;
class Csprite;

class CvanshipObject : public CgameObject {
public:
    static constexpr int32_t weaponCount = 3;
    static constexpr int32_t maxPowerLevel = 3;
    // Frames of invincibility of a new or reset ship, and after a bomb.
    static constexpr int32_t entryInvincibility = 120;
    static constexpr int32_t stopFrames = 30;

    // What one shot of a weapon at a power level is made of.
    struct shotKind {
        int32_t pattern; // BulletML pattern id
        int32_t drawId;
        double dy;       // start, relative to the ship's y
    };
    static shotKind shotOf(int32_t weapon, int32_t level);

    CvanshipObject();
    ~CvanshipObject() override;

    void update() override;
    void draw() override;
    void setMoveBehavior(ImoveBehavior* behavior) override;
    void resumeMove() override { flight.moveStopped = false; }
    void stopMove() override { flight.moveStopped = true; }
    const CcdShape* getCollision() override { return &hitShape; }

    // A new stage or a new ship: position below the field, 120 invincible
    // frames, the burst state cleared and the entry move started.
    virtual void reset();
    // The world's calls hand the world in: the ship scores, posts and adds
    // effects and shots there.
    // Struck by an enemy bullet (nothing while invincible).
    virtual void hit(CgameWorld& world);
    // Power points for the selected weapon (items give 10 or 100).
    virtual void addPower(CgameWorld& world, int32_t amount);
    virtual void addLife(CgameWorld& world);
    virtual void addBomb(CgameWorld& world);
    // Starts a burst of the selected weapon, or queues one while a burst runs.
    virtual void fire(CgameWorld& world);
    virtual void bomb(CgameWorld& world) = 0;
    virtual void releaseCharge() { flight.charged = false; }
    virtual void switchWeapon();
    // The rest of the running burst, on the world's frame counter.
    virtual void updateBurst(CgameWorld& world);
    virtual void setInvincible(int32_t frames) { flight.invincible = frames; }
    // Touched an enemy's body: stopped for 30 frames.
    virtual void stop();

    Csprite* shipSprite = nullptr;        // owned
    Csprite* slowMarker = nullptr;        // owned
    Csprite* particleSprite = nullptr;    // owned; its texture is the cache's
    CparticleSystem* fireParticles = nullptr; // owned
    Csprite* stopMarker = nullptr;        // owned
    gxTexture shipTexture = 0;            // loaded by this ship, freed by it
    ImoveBehavior* moveBehavior = nullptr; // owned
    CcdShape hitShape;
    int32_t lives = 0;
    float shipSpeed = 0.0f;
    float step = 0.0f;
    int32_t stopped = 0;
    int32_t bombs = 3;
    int32_t weapon = 0;
    int32_t powerPoints[weaponCount] = {0, 0, 0};
    int32_t powerLevel[weaponCount] = {0, 0, 0};
    int32_t damageTable[weaponCount][maxPowerLevel + 1] = {};

    // What a reset puts back (then entryInvincibility frames of
    // invincibility): the lives, bombs, weapon and power stay.
    struct flightState {
        bool moveStopped = false;
        int32_t invincible = 0;
        bool slow = false;
        int32_t charge = 0;
        bool charged = false;
        // The burst.
        bool burstRunning = false;
        bool burstQueued = false;
        int32_t lastBurstFrame = 0;
        int32_t weapon0Count = 0;
        int32_t weapon0Interval = 8;
        int32_t weapon1Interval = 8;
        int32_t weapon2Count = 0;
        int32_t weapon2Interval = 4;
    };
    flightState flight;
    CrandomOrder clipOrder;

protected:
    // The type's part of construction: speed, damage table, picture.
    void setUpType(float speed, const int32_t damage[weaponCount][maxPowerLevel + 1], const char* picture);
    // The bomb all three types drop.
    void bombScreen(CgameWorld& world);

private:
    // One shot of the selected weapon at its level, with the clip as its seq.
    void fireShot(CgameWorld& world, int32_t clip, bool noHit);
    void endBurst(CgameWorld& world);
    // Moves by the direction keys (step 5 to 7 of a frame under control).
    void steer();
    void sendToHud(int32_t event, int32_t a, int32_t b = 0);
};

class CvanshipType0 : public CvanshipObject {
public:
    CvanshipType0();
    void bomb(CgameWorld& world) override;
};

class CvanshipType1 : public CvanshipObject {
public:
    CvanshipType1();
    void bomb(CgameWorld& world) override;
};

class CvanshipType2 : public CvanshipObject {
public:
    CvanshipType2();
    void bomb(CgameWorld& world) override;
};
