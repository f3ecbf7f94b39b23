#pragma once
// A BulletML bullet: every enemy bullet and every player shot. Each runs its
// pattern through its own runner, one turn a frame, then steps along its
// direction. A bullet is a player shot (in the world's shots), a free enemy
// bullet (in the world's enemy bullets) or an attached enemy bullet (in the
// list of the enemy that fired it, which moves, draws and tests it).
//
// Bullets take their storage from the bullet pool.
#include "game/world/objects/CgameObject.h"

#include <cstddef>
#include <cstdint>

class BulletMLParser;
class BulletMLState;
class CMyBulletCommand;
class CenemyObject;
class Cdraw;

class CbulletObject : public CgameObject {
public:
    // A bullet for the pool: no runner, no draw, no owner, rank 1.
    CbulletObject() = default;
    // A whole pattern (every top-level action of it runs) or a child's
    // actions handed over by the pattern's runner; direction in radians.
    CbulletObject(BulletMLParser* pattern, double x, double y, double direction, double speed, int32_t drawId,
                  bool player, int32_t seq, int32_t damage, float rank);
    CbulletObject(BulletMLState* pattern, double x, double y, double direction, double speed, int32_t drawId,
                  bool player, int32_t seq, int32_t damage, float rank);
    ~CbulletObject() override;

    void update() override;
    void draw() override;
    const CcdShape* getCollision() override;
    virtual CenemyObject* getOwnerEnemy() { return ownerEnemy; }
    // The enemy an attached bullet hangs on (also told to the runner).
    void setOwnerEnemy(CenemyObject* enemy);

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    CMyBulletCommand* runner = nullptr; // owned
    Cdraw* drawInstance = nullptr;      // owned
    CenemyObject* ownerEnemy = nullptr;
    int32_t drawId = 0;
    int32_t seq = 0;
    bool player = false;
    int32_t damage = 0;
    bool noHit = false; // never tested against enemies nor culled
    float rank = 1.0f;

protected:
    // Position, motion, draw instance and fields, without a runner.
    void setUp(double x, double y, double direction, double speed, int32_t drawId, bool player, int32_t seq,
               int32_t damage, float rank);
};
