#pragma once
// An enemy, boss included: hit points, a draw, a movement behaviour or a
// linear mover, the bullets it has fired that still hang on it (its attached
// bullets, which it moves, draws and tests against the ship), a kill score,
// die events and the boss mark. The stage script makes and drives enemies
// through the world.
#include "game/world/objects/CgameObject.h"
#include "game/world/objects/CobjectList.h"

#include <cstdint>
#include <vector>

class CbulletObject;
class ClinearMove;
struct cdBox;
class Cdraw;
class CgameWorld;

// Any other type does nothing.
enum dieEventType : int32_t {
    dieEffect = 0,     // an effect of draw p1 (clip 0) at the enemy, 70 frames; p2 unused
    dieDropItems = 1,  // p2 items of kind p1, scattered
    dieStageClear = 3, // the stage is cleared; the boss explosion
};

struct dieEvent {
    int32_t type = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
};

class CenemyObject : public CgameObject {
public:
    CenemyObject(int32_t x, int32_t y, int32_t drawId, int32_t seq);
    ~CenemyObject() override;

    void update() override;
    void draw() override;
    void setMoveBehavior(ImoveBehavior* behavior) override;
    void resumeMove() override { moveStopped = false; }
    void stopMove() override { moveStopped = true; }
    const CcdShape* getCollision() override;
    // The reach of the shape (empty without a draw).
    const cdBox& getBox() const;
    virtual void setSimpleMove(float vx, float vy, float ax, float ay);

    // A hit for damage; true when it killed the enemy (it has left the
    // world's enemy list then). A killed enemy takes no further hits. The
    // score, the combo and the die events go to the world.
    bool hit(CgameWorld& world, int32_t damage);
    void addDieEvent(int32_t type, int32_t p1, int32_t p2);
    void runDieEvents(CgameWorld& world);
    void addBullet(CbulletObject* bullet);
    // Out of the attached bullets at once and deleted by the next command
    // pass; nothing for a bullet that is not attached.
    void removeBullet(CbulletObject* bullet);
    void drawBullets();

    Cdraw* drawInstance = nullptr;        // owned
    ImoveBehavior* moveBehavior = nullptr; // owned
    ClinearMove* simpleMove = nullptr;     // owned
    bool moveStopped = false;
    int32_t currentSeq = 0;
    CobjectList<CbulletObject> bullets; // owned
    std::vector<dieEvent> dieEvents;
    int32_t score = 200;
    float prevX = 0.0f;
    float prevY = 0.0f;
    bool killed = false;
    bool boss = false;
    bool indexed = false; // in the world's enemy index (while in its list)
};
