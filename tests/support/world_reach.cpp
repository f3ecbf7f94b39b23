/*
 * Measures what a long run might accumulate: resident memory, and pooled objects still reachable
 * from the world. Both are plain readings, so a caller compares them over time or with the pools'
 * own counts.
 */
#include "tests/support/world_reach.h"

#include "game/world/CgameWorld.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/objects/objectPools.h"

#include <unistd.h>

#include <cstdio>

namespace tbxtest {

long residentKb() {
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The second field is resident pages; with 4096-byte pages each counts as 4 KiB. A failed
        // read gives 0.
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

namespace {
bool pooled(const void* p) { return bulletPool.owns(p) || shotPool.owns(p) || itemPool.owns(p); }
} // namespace

int32_t reachablePooled(const CgameWorld& w) {
    int32_t n = static_cast<int32_t>(w.shots.count() + w.enemyBullets.count() + w.items.count());
    w.enemies.forEach([&n](const CenemyObject* e) { n += static_cast<int32_t>(e->bullets.count()); });
    for (const worldCommand& c : w.commands) {
        // Only a deletion command's arg is read as an object here. A queued enemy is not pooled
        // itself, so its bullets are counted instead.
        if (c.code != deleteObject)
            continue;
        const auto* o = reinterpret_cast<const CgameObject*>(c.arg);
        if (pooled(o))
            ++n;
        else if (const auto* e = dynamic_cast<const CenemyObject*>(o))
            n += static_cast<int32_t>(e->bullets.count());
    }
    return n;
}

} // namespace tbxtest
