#pragma once
// The game's BulletML runner: libbulletml's runner class answering the
// pattern's callbacks for one bullet. It speaks degrees to the pattern (0 up,
// growing clockwise, like the bullet's radians), reads and changes the
// bullet's direction and speed, fires straight shots and child bullets into
// the lists the bullet's own kind belongs to, and makes the bullet vanish
// through the world's remove operations. It plays in the world it was built
// for: the pattern's turn is that world's frame counter, its aim is that
// world's ship, and its bullets go to that world's lists (or the enemy's the
// bullet hangs on).
//
// A turn is run through runTurn, which catches everything the library throws
// and stops a runaway pattern: a turn that makes callBudget callbacks (a
// repeat of millions without a wait) ends the runner's actions there. Either
// way the pattern is logged once (by its record, bulletPattern.h) and the
// caller drops the runner. The turns of one frame together are bounded too:
// once the world's runners have made frameCallBudget callbacks in the frame
// (thousands of bullets each firing thousands without a wait), the turns
// left in it are not run, and their bullets go on along their way, to turn
// again in the next frame (logged once a stage). Real stages make a few
// hundred callbacks a frame; the densest benchmark row some 32,000.
//
// The bullet owns its runner and builds it inside its own storage, through
// bulletRunner.h; only the bullets folder, its tests and benchmarks include
// this header.
#include <bulletmlrunner.h>

#include <cstdint>
#include <vector>

class BulletMLParser;
class BulletMLRunnerImpl;
class BulletMLState;
class CbulletObject;
class CgameWorld;

class CMyBulletCommand : public BulletMLRunner {
public:
    // Callbacks one turn may make before the pattern counts as a runaway.
    static constexpr int32_t callBudget = 1 << 16;
    // Callbacks all the turns of one frame may make before the rest wait.
    static constexpr int64_t frameCallBudget = 1 << 18;
    // The largest speed, in pixels a frame either way, a pattern may give.
    static constexpr double maxSpeed = 10000.0;

    // Every top-level action of a whole pattern (never none).
    CMyBulletCommand(CgameWorld& world, BulletMLParser* pattern, CbulletObject* bullet, float rank);
    // A child's actions, handed over by a parent's createBullet (never none);
    // the library takes the state.
    CMyBulletCommand(CgameWorld& world, BulletMLState* state, CbulletObject* bullet, float rank);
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

    // The bullet it runs; the enemy an attached bullet hangs on is the
    // bullet's (CbulletObject::ownerEnemy).
    CbulletObject* bullet = nullptr;

private:
    // Counts one callback; ends the runner's actions once a turn has spent
    // its budget.
    void spend();
    CgameWorld& world_;
    float rank_ = 1.0f;
    int32_t calls_ = 0;
};
