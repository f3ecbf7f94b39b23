// Feeds arbitrary text to the game's BulletML pattern path (the file's
// screening, the library's reader, the pattern's check and bounds) and, when
// a pattern comes out, runs it for a few hundred frames from every kind of
// bullet (a free enemy bullet, one attached to an enemy, a player shot)
// through the world's own passes (the enemies' pass runs the attached
// bullets), or until it has made a few hundred thousand bullet-steps or a
// few frames' bound of pattern callbacks; then everything is cleared and
// every pool object must have come back.
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CMyBulletCommand.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/objects/objectPools.h"

#include "tests/fuzz/memory_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kFrames = 300;
// A pattern that fills the pools keeps thousands of bullets running every
// frame; its run ends once this many bullet-steps are made, which is far
// past the frame where it filled them.
constexpr size_t kMostSteps = 300000;
// Nor may it make more callbacks than a few frames of the world's bound.
constexpr int64_t kMostCalls = 4 * CMyBulletCommand::frameCallBudget;

bool sane(const CbulletObject* b) {
    return std::isfinite(b->x) && std::isfinite(b->y) && std::isfinite(b->direction) && std::isfinite(b->speed) &&
           std::fabs(b->speed) <= CMyBulletCommand::maxSpeed;
}

void check(const CobjectList<CbulletObject>& list) {
    list.forEach([](CbulletObject* b) {
        if (!sane(b))
            __builtin_trap();
    });
}

} // namespace

// libbulletml's reader keeps some of what it allocated for a file it gave up
// on (a node made before an attribute it refused, parts of a broken XML
// document); what the game takes from the library in play (runner records,
// child states) is still checked.
// (The library's own frames stop the leak checker's walk of the stack, so
// the reader's functions are named one by one.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:BulletMLParser\nleak:TiXml\nleak:BulletMLNode::setValue\nleak:calc\nleak:yyparse\n";
}

// Every input makes and frees bullets by the thousand: a smaller quarantine
// of freed memory keeps the run within the fuzzers' memory limit.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }

// The library reports every number it cannot read on the standard output;
// the fuzzer's own report goes to the standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::MemoryFile file("bulletml");
    if (!file.fill(data, size))
        return 0;
    CgameWorld& world = CgameWorld::instance();
    world.createBp(1, file.path());
    if (world.findBulletML(1)) {
        world.createEnemy(1, -1, 0, -1, 480, 100, 100);
        CenemyObject* enemy = world.findEnemy(1);
        // Near the field's right edge and drifting toward it (still inside
        // it after the last frame), so its pass carries every bullet it
        // visits, a child born in the visit too, out of the field.
        world.setEnemySimpleMove(1, 0.1f, 0.0f, 0.0f, 0.0f);
        world.enemyFire(1, 1, 0.5f, -1, 0, 0, 1, 0);
        size_t steps = 0;
        int64_t calls = 0;
        for (int f = 0; f < kFrames && steps < kMostSteps && calls < kMostCalls; ++f) {
            // The enemy's bullets have the first frame to themselves (a
            // pattern that breeds fills the pool from whichever bullet runs
            // first); a free bullet and a player shot join in the second.
            if (f == 1) {
                if (CbulletObject* b = world.makeBullet(1, 100.0, 200.0, 0.0, 1.0, -1, false, 0, 1, 1.0f))
                    world.addEnemyBullet(b);
                if (CbulletObject* s = world.makeBullet(1, 300.0, 500.0, 0.0, 0.0, -1, true, 0, 10, 1.0f)) {
                    s->noHit = true;
                    world.addShot(s);
                }
            }
            steps += world.enemyBullets.count() + world.shots.count() + (enemy ? enemy->bullets.count() : 0);
            world.processCommands();
            ++world.play.frame;
            world.updateEnemyBullets();
            world.updateEnemies(); // also the attached bullets
            if (enemy)
                check(enemy->bullets);
            world.updateShots();
            calls += world.patternWork.frame == world.play.frame ? world.patternWork.calls : 0;
            check(world.enemyBullets);
            check(world.shots);
        }
    }
    world.runPendingDeletes();
    world.clear(true);
    world.play.frame = 0;
    if (bulletPool.liveCount() != 0 || shotPool.liveCount() != 0 || itemPool.liveCount() != 0)
        __builtin_trap();
    return 0;
}
