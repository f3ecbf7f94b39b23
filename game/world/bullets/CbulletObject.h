#pragma once
// A BulletML bullet: every enemy bullet and every player shot. Each runs its
// pattern through its own runner, one turn a frame, then steps along its
// direction. A bullet is a player shot (in the world's shots), a free enemy
// bullet (in the world's enemy bullets) or an attached enemy bullet (in the
// list of the enemy that fired it, which moves, draws and tests it). The
// ship's weapon-2 shots (draw ids 8 to 11) never run their pattern: they rise
// 10 pixels a frame under the ship.
//
// A bullet is made with everything it needs handed in: the world makes a
// bullet on a pattern of its table (CgameWorld::makeBullet looks the pattern
// and the draw definition up by id), and a bullet's runner makes its
// children and straight shots with the bullet's own pattern and draw. The
// runner plays in the world it is handed.
//
// Bullets take their storage from the bullet pool, and keep off the general
// heap otherwise: the runner lives inside the bullet (built and run through
// bulletRunner.h), the draw instance in the pool's draw of the bullet's slot
// (pooledDraw: a pass over the bullets reads no draw), and the step along
// the direction keeps its sine and cosine until the direction or the speed
// changes. (The library's runner still allocates its own small records when
// it is built.)
#include "engine/cdBox.h"
#include "game/world/bullets/bulletRunner.h"
#include "game/world/objects/CgameObject.h"

#include <cstddef>
#include <cstdint>

class BulletMLState;
class CMyBulletCommand;
class Cdraw;
class CenemyObject;
class CgameWorld;
class bulletPattern;

class CbulletObject : public CgameObject {
public:
    // Room for the runner inside the bullet.
    static constexpr size_t runnerRoom = bulletRunnerRoom;

    // A bullet for the pool: no runner, no draw, no owner, rank 1.
    CbulletObject() = default;
    // A bullet on every top-level action of a whole pattern, its runner
    // playing in the world; direction in radians. It draws with the draw
    // definition (none: it is not drawn and meets nothing); drawId is the id
    // it was asked for (the ship's weapon-2 shots are told by it). A bullet
    // made on no pattern has no runner, and then stands still.
    CbulletObject(CgameWorld& world, bulletPattern* pattern, const Cdraw* draw, int32_t drawId, double x, double y,
                  double direction, double speed, bool player, int32_t seq, int32_t damage, float rank);
    // A child on the actions a parent's runner hands over (the library
    // takes them; none, or refused: no runner), where the parent stands, on
    // the parent's pattern and draw, of its kind, clip, damage and rank.
    CbulletObject(CgameWorld& world, BulletMLState* actions, const CbulletObject& parent, double direction,
                  double speed);
    ~CbulletObject() override;

    void update() override;
    void draw() override;
    const CcdShape* getCollision() final;
    // The reach of the shape (empty without a draw).
    const cdBox& getBox() const { return box_; }
    // Whether the bullet, where it stands, may meet a shape whose reach is
    // placed (false only when it cannot).
    bool mayReach(const cdBox& placed) const {
        return box_.mayMeetPlaced(static_cast<float>(x), static_cast<float>(y), placed);
    }
    virtual CenemyObject* getOwnerEnemy() { return ownerEnemy; }
    // The enemy an attached bullet hangs on (its runner's children hang on
    // it too).
    void setOwnerEnemy(CenemyObject* enemy) { ownerEnemy = enemy; }

    // The motion of one step: sin(direction) * speed across, -cos(direction)
    // * speed down (positive is downward).
    double speedX();
    double speedY();

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    // What a frame reads comes first: after the object's position, motion
    // and list (the first 72 bytes), the runner, the step and the reach, so
    // that a bullet's frame reads the bullet's first three cache lines and
    // no more (a pass over thousands of bullets is bound by the memory it
    // reads). The rest is read when the bullet fires, is hit or vanishes.
private:
    alignas(bulletRunnerAlign) unsigned char runnerStorage_[runnerRoom];

public:
    CMyBulletCommand* runner = nullptr; // owned, built inside the bullet

private:
    // The step's sine and cosine times the speed, for the direction and
    // speed they were worked out for.
    double stepDirection_ = 0.0;
    double stepSpeed_ = 0.0;
    double stepX_ = 0.0;
    double stepY_ = 0.0;
    cdBox box_;                // the reach of the shape
    bool followsShip_ = false; // a weapon-2 shot (draw ids 8 to 11)

public:
    bool player = false;
    bool noHit = false; // never tested against enemies nor culled
    Cdraw* drawInstance = nullptr; // owned: its slot's draw, or none
    // The definition it draws with (the world keeps it), for its children.
    const Cdraw* drawDefinition = nullptr;
    CenemyObject* ownerEnemy = nullptr;
    // The pattern the bullet's runner came from (the world keeps it), for
    // the log; children carry their parent's.
    bulletPattern* pattern = nullptr;
    int32_t drawId = 0;
    int32_t seq = 0;
    int32_t damage = 0;
    float rank = 1.0f;

protected:
    // Position, motion, draw instance and fields, without a runner.
    void setUp(double x, double y, double direction, double speed, const Cdraw* draw, int32_t drawId, bool player,
               int32_t seq, int32_t damage, float rank);
    // One step along the direction: x += sin(direction) * speed,
    // y -= cos(direction) * speed.
    void step();
    // Destroys the runner, if any.
    void dropRunner();

private:
    void refreshStep();
    const CcdShape* shape_ = nullptr; // the draw's shape, or none
};
