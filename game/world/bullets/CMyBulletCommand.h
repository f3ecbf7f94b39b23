#pragma once
// The game's BulletML runner: libbulletml's runner class answering the
// pattern's callbacks for one bullet. It speaks degrees to the pattern (0 up,
// growing clockwise, like the bullet's radians), reads and changes the
// bullet's direction and speed, fires straight shots and child bullets into
// the lists the bullet's own kind belongs to, and makes the bullet vanish
// through the world's remove operations. The pattern's turn is the world's
// frame counter.
//
// A turn is run through runTurn, which catches everything the library throws
// and stops a runaway pattern: a turn that makes callBudget callbacks (a
// repeat of millions without a wait) ends the runner's actions there. Either
// way the pattern is logged once and the caller drops the runner.
//
// The bullet owns its runner and builds it inside its own storage.
#include <bulletmlrunner.h>

#include <cstdint>
#include <vector>

class BulletMLParser;
class BulletMLRunnerImpl;
class BulletMLState;
class CbulletObject;
class CenemyObject;

class CMyBulletCommand : public BulletMLRunner {
public:
    // Callbacks one turn may make before the pattern counts as a runaway.
    static constexpr int32_t callBudget = 1 << 16;
    // The largest speed, in pixels a frame either way, a pattern may give.
    static constexpr double maxSpeed = 10000.0;

    // Every top-level action of a whole pattern (never none).
    CMyBulletCommand(BulletMLParser* pattern, CbulletObject* bullet, float rank);
    // A child's actions, handed over by a parent's createBullet (never none);
    // the library takes the state.
    CMyBulletCommand(BulletMLState* state, CbulletObject* bullet, float rank);
    ~CMyBulletCommand() override;

    double getBulletDirection() override;
    double getAimDirection() override;
    double getBulletSpeed() override;
    double getDefaultSpeed() override;
    double getRank() override;
    void createSimpleBullet(double direction, double speed) override;
    void createBullet(BulletMLState* state, double direction, double speed) override;
    int getTurn() override;
    void doVanish() override;
    void doChangeDirection(double direction) override;
    void doChangeSpeed(double speed) override;
    void doAccelX(double speedX) override;
    void doAccelY(double speedY) override;
    double getBulletSpeedX() override;
    double getBulletSpeedY() override;
    virtual void setOwnerEnemy(CenemyObject* enemy) { ownerEnemy = enemy; }

    // One turn of the pattern. False when it failed (the library threw, or
    // the turn ran away): the failure is logged and the runner must not run
    // again.
    bool runTurn();
    // Takes the bullet out of its list (deleted by the next command pass);
    // nothing when it is out already.
    void vanish();

    // Frees the records of the repeats a runner's actions are inside, which
    // the library keeps and never frees when the runner goes: for the
    // runner's destructor (this one's, and any other runner's of the library).
    static void freeRepeatRecords(const std::vector<BulletMLRunnerImpl*>& impls);

    CbulletObject* bullet = nullptr;
    CenemyObject* ownerEnemy = nullptr;
    float rank = 1.0f;

private:
    // Counts one callback; ends the runner's actions once a turn has spent
    // its budget.
    void spend();
    int32_t calls_ = 0;
};
