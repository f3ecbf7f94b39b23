// The runner's answers to the pattern: angles between the bullet's radians
// and the pattern's degrees, aim at the ship, speeds and accelerations,
// straight shots and child bullets into the right lists, the vanish, and the
// guarded turn; and the bullet's operations on its runner (bulletRunner.h).
#include "game/world/bullets/CMyBulletCommand.h"

#include "engine/log.h"
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/bullets/patterns/bulletPattern.h"
#include "game/world/bullets/bulletRunner.h"
#include "game/world/bullets/patterns/bulletmlAccess.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/ship/CvanshipObject.h"

#include <cmath>
#include <exception>
#include <new>

static_assert(sizeof(CMyBulletCommand) <= bulletRunnerRoom, "the runner fits inside the bullet");
static_assert(alignof(CMyBulletCommand) <= bulletRunnerAlign, "the runner's room is aligned for it");

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

// A speed from the pattern: finite, within the largest speed.
double boundSpeed(double v) {
    if (!std::isfinite(v))
        return 0.0;
    return v > CMyBulletCommand::maxSpeed ? CMyBulletCommand::maxSpeed
                                          : (v < -CMyBulletCommand::maxSpeed ? -CMyBulletCommand::maxSpeed : v);
}

// A list that refused an object leaves it with no list: it is deleted.
template <class T>
void keepOrDelete(T* object) {
    if (!object->listOwner)
        delete object;
}

} // namespace

CMyBulletCommand::CMyBulletCommand(CgameWorld& world, BulletMLParser* parser, CbulletObject* b, float r)
    : BulletMLRunner(parser), bullet(b), world_(world), rank_(r) {}

CMyBulletCommand::CMyBulletCommand(CgameWorld& world, BulletMLState* state, CbulletObject* b, float r)
    : BulletMLRunner(state), bullet(b), world_(world), rank_(r) {}

CMyBulletCommand::~CMyBulletCommand() { freeRepeatRecords(impl_); }

void CMyBulletCommand::freeRepeatRecords(const std::vector<BulletMLRunnerImpl*>& impls) {
    for (BulletMLRunnerImpl* impl : impls)
        if (impl)
            ::freeRepeatRecords(*impl);
}

void CMyBulletCommand::spend() {
    // Not by an exception: the library holds some of its records by plain
    // pointers while it calls back, and would lose them. A runner whose
    // actions have ended stops at the next command, whatever loop it is in.
    if (++calls_ == callBudget)
        for (BulletMLRunnerImpl* impl : impl_)
            if (impl)
                endRunnerActions(*impl);
}

bool CMyBulletCommand::runTurn() {
    CgameWorld::patternWorkCount& work = world_.patternWork;
    if (work.frame != world_.play.frame) {
        work.frame = world_.play.frame;
        work.calls = 0;
    }
    if (work.calls >= frameCallBudget) {
        if (!work.logged)
            logPrint("ERROR::WORLD::the bullets' patterns made %lld callbacks in frame %d: the turns left in the "
                     "frame wait for the next\n",
                     static_cast<long long>(work.calls), world_.play.frame);
        work.logged = true;
        return true;
    }
    calls_ = 0;
    bool ran = false;
    try {
        run();
        ran = calls_ < callBudget;
        if (!ran)
            reportPatternFailure(bullet->pattern, "a turn ran away (too many bullets or steps in one frame)");
    } catch (const std::exception& e) {
        reportPatternFailure(bullet->pattern, e.what());
    } catch (...) {
        reportPatternFailure(bullet->pattern, "unknown error");
    }
    work.calls += calls_;
    return ran;
}

double CMyBulletCommand::getBulletDirection() {
    spend();
    // Kept within 0 to 360: the library walks a direction it is given back
    // into that range 360 degrees at a time.
    const double deg = bullet->direction * kDegPerRad;
    if (deg >= 0.0 && deg < 360.0)
        return deg;
    const double r = std::fmod(deg, 360.0);
    if (!std::isfinite(r))
        return 0.0;
    return r < 0.0 ? r + 360.0 : r;
}

double CMyBulletCommand::getAimDirection() {
    spend();
    const CvanshipObject* ship = world_.ship;
    if (!ship)
        return 180.0;
    const double aim = (kPi - std::atan2(ship->x - bullet->x, ship->y - bullet->y)) * kDegPerRad;
    return std::isfinite(aim) ? aim : 180.0;
}

double CMyBulletCommand::getBulletSpeed() {
    spend();
    return bullet->speed;
}

double CMyBulletCommand::getDefaultSpeed() {
    spend();
    return 1.0;
}

double CMyBulletCommand::getRank() {
    spend();
    return rank_;
}

void CMyBulletCommand::createSimpleBullet(double dir, double spd) {
    spend();
    const double radians = std::isfinite(dir) ? dir * kRadPerDeg : 0.0;
    CshotObject* shot = new CshotObject(bullet->x, bullet->y, radians, boundSpeed(spd), bullet->drawDefinition,
                                        bullet->seq, bullet->damage);
    if (!shot)
        return; // the shot pool is empty
    if (bullet->player)
        world_.addShot(shot);
    else
        world_.addEnemyBullet(shot); // free, even when this bullet hangs on an enemy
    keepOrDelete(shot);
}

void CMyBulletCommand::createBullet(BulletMLState* state, double dir, double spd) {
    spend();
    const double radians = std::isfinite(dir) ? dir * kRadPerDeg : 0.0;
    CbulletObject* child = new CbulletObject(world_, state, *bullet, radians, boundSpeed(spd));
    if (!child) {
        delete state; // the bullet pool is empty
        return;
    }
    if (!child->runner) {
        // The library refused the state (it took the state all the same).
        delete child;
        return;
    }
    CenemyObject* ownerEnemy = bullet->ownerEnemy;
    if (bullet->player) {
        world_.addShot(child);
    } else if (ownerEnemy) {
        child->setOwnerEnemy(ownerEnemy);
        ownerEnemy->addBullet(child);
    } else {
        world_.addEnemyBullet(child);
    }
    keepOrDelete(child);
}

int CMyBulletCommand::getTurn() {
    spend();
    return world_.play.frame;
}

void CMyBulletCommand::vanish() {
    if (bullet->player)
        world_.removeShot(bullet);
    else if (CenemyObject* ownerEnemy = bullet->ownerEnemy)
        ownerEnemy->removeBullet(bullet);
    else
        world_.removeEnemyBullet(bullet);
}

void CMyBulletCommand::doVanish() {
    spend();
    vanish();
}

void CMyBulletCommand::doChangeDirection(double dir) {
    spend();
    if (std::isfinite(dir))
        bullet->direction = dir * kRadPerDeg;
}

void CMyBulletCommand::doChangeSpeed(double spd) {
    spend();
    bullet->speed = boundSpeed(spd);
}

void CMyBulletCommand::doAccelX(double sx) {
    spend();
    const double vx = boundSpeed(sx);
    const double vy = bullet->speedY();
    bullet->direction = std::atan2(vx, -vy);
    bullet->speed = boundSpeed(std::sqrt(vx * vx + vy * vy));
}

void CMyBulletCommand::doAccelY(double sy) {
    spend();
    const double vy = boundSpeed(sy);
    const double vx = bullet->speedX();
    bullet->direction = std::atan2(vx, -vy);
    bullet->speed = boundSpeed(std::sqrt(vx * vx + vy * vy));
}

double CMyBulletCommand::getBulletSpeedX() {
    spend();
    return bullet->speedX();
}

double CMyBulletCommand::getBulletSpeedY() {
    spend();
    return bullet->speedY();
}

// ---------------------------------------------------------------- the bullet's operations

namespace {

// Builds a runner in place; none when the library refused (logged).
template <class Pattern>
CMyBulletCommand* buildInPlace(void* room, CgameWorld& world, Pattern* pattern, CbulletObject& bullet, float rank) {
    if (!pattern)
        return nullptr;
    try {
        return new (room) CMyBulletCommand(world, pattern, &bullet, rank);
    } catch (const std::exception& e) {
        logPrint("ERROR::WORLD::a BulletML runner cannot be built: %s\n", e.what());
    } catch (...) {
        logPrint("ERROR::WORLD::a BulletML runner cannot be built\n");
    }
    return nullptr;
}

} // namespace

CMyBulletCommand* buildBulletRunner(void* room, CgameWorld& world, BulletMLParser* pattern, CbulletObject& bullet,
                                    float rank) {
    return buildInPlace(room, world, pattern, bullet, rank);
}

CMyBulletCommand* buildBulletRunner(void* room, CgameWorld& world, BulletMLState* actions, CbulletObject& bullet,
                                    float rank) {
    return buildInPlace(room, world, actions, bullet, rank);
}

bool runBulletTurn(CMyBulletCommand& runner) { return runner.runTurn(); }

void vanishBullet(CMyBulletCommand& runner) { runner.vanish(); }

void destroyBulletRunner(CMyBulletCommand& runner) { runner.~CMyBulletCommand(); }
