#pragma once
// The player's ship: it enters from below along move definition 0, then
// flies by the direction keys (slowly with the slow key), holds the lives
// and bombs and three weapons with their power, fires bursts of shots and
// bombs the screen. The three ship types differ in speed, picture and
// weapon damage. The world owns the one ship.
#include "engine/CcdShape.h"
#include "engine/CrandomOrder.h"
#include "engine/Igx.h"
#include "game/world/objects/CgameObject.h"

#include <cstdint>

class CparticleSystem;
class Csprite;

class CvanshipObject : public CgameObject {
public:
    CvanshipObject();
    ~CvanshipObject() override;

    void update() override;
    void draw() override;
    void setMoveBehavior(ImoveBehavior* behavior) override;
    void resumeMove() override { moveStopped = false; }
    void stopMove() override { moveStopped = true; }
    const CcdShape* getCollision() override { return &hitShape; }

    // A new stage or a new ship: position below the field, 120 invincible
    // frames, the burst state cleared and the entry move started.
    virtual void reset();
    // Struck by an enemy bullet (nothing while invincible).
    virtual void hit();
    virtual void addPower(int32_t amount);
    virtual void addLife();
    virtual void addBomb();
    virtual void fire();
    virtual void bomb() = 0;
    virtual void releaseCharge() { charged = false; }
    virtual void switchWeapon();
    virtual void updateBurst();
    virtual void setInvincible(int32_t frames) { invincible = frames; }
    // Touched an enemy's body: stopped for 30 frames.
    virtual void stop();

    Csprite* shipSprite = nullptr;        // owned
    Csprite* slowMarker = nullptr;        // owned
    Csprite* particleSprite = nullptr;    // owned; its texture is the cache's
    CparticleSystem* fireParticles = nullptr; // owned
    Csprite* stopMarker = nullptr;        // owned
    gxTexture shipTexture = 0;            // loaded by this ship, freed by it
    ImoveBehavior* moveBehavior = nullptr; // owned
    bool moveStopped = false;
    CcdShape hitShape;
    int32_t lives = 0;
    int32_t invincible = 0;
    float shipSpeed = 0.0f;
    float step = 0.0f;
    int32_t stopped = 0;
    bool slow = false;
    int32_t bombs = 3;
    int32_t charge = 0;
    bool charged = false;
    int32_t weapon = 0;
    int32_t powerPoints[3] = {0, 0, 0};
    int32_t powerLevel[3] = {0, 0, 0};
    int32_t damageTable[3][4] = {};

    // Burst state.
    bool burstRunning = false;
    bool burstQueued = false;
    int32_t lastBurstFrame = 0;
    int32_t weapon0Count = 0;
    int32_t weapon0Interval = 8;
    int32_t weapon1Interval = 8;
    int32_t weapon2Count = 0;
    int32_t weapon2Interval = 4;
    CrandomOrder clipOrder;

protected:
    // The type's part of construction: speed, damage table, picture.
    void setUpType(float speed, const int32_t damage[3][4], const char* picture);
};

class CvanshipType0 : public CvanshipObject {
public:
    CvanshipType0();
    void bomb() override;
};

class CvanshipType1 : public CvanshipObject {
public:
    CvanshipType1();
    void bomb() override;
};

class CvanshipType2 : public CvanshipObject {
public:
    CvanshipType2();
    void bomb() override;
};
