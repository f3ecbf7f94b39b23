// The world in play at its limits, on the recording back end: 100 enemies
// over the upper field, each carrying 4 attached bullets (a pattern
// that waits); 4000 free enemy bullets (the straight-shot pool, full); 3600
// player shots (the bullet pool, full with the attached bullets; shots that
// hit are tested against the enemies every frame, none placed on one) and
// 4000 falling items (the item pool, full). Prints the milliseconds of a
// frame's update and of its render submission, the shot pass alone, what the
// shot pass would cost trying every enemy for every shot, and the heap
// allocations of a frame in steady play.
//
//   bench_world_play [frames]     (default 600)
//
// Goal: update plus render submission under 4 ms a frame; no allocation in
// steady play.
#include "bench/support/allocation_count.h"
#include "bench/support/bench_support.h"
#include "engine/CgxDX9.h"
#include "engine/CtextureCache.h"
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/objects/objectPools.h"
#include "game/world/ship/CvanshipObject.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using bench::clock_type;
using bench::ms;

// A square sprite of side pixels with a collision rectangle of its size.
void writeSquareDraw(const char* name, int side) {
    std::ofstream f(name, std::ios::binary);
    f << "[global]\nani=0\ntexture=bench_play.png\nstateNum=1\n[state0]\nx=0\ny=0\nwidth=" << side
      << "\nheight=" << side << "\nhotPointX=" << side / 2 << "\nhotPointY=" << side / 2
      << "\nframe=2\nfps=10\nloop=1\nrectNum=1\nrect0x1=" << -side / 2 << "\nrect0x2=" << side / 2
      << "\nrect0y1=" << -side / 2 << "\nrect0y2=" << side / 2 << "\n";
}

const char* const kWaitPattern = "<?xml version=\"1.0\" ?>\n<bulletml type=\"vertical\">\n"
                                 "<action label=\"top\"><wait>1000000</wait></action>\n</bulletml>\n";

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 600;
    if (!bench::enterScratchFolder("tbx-bench-play"))
        return 1;
    writeSquareDraw("enemy.ini", 32);
    writeSquareDraw("small.ini", 4);
    writeSquareDraw("item.ini", 8);
    bench::writeText("wait.xml", kWaitPattern);

    CgameApp* app = bench::startGaming();
    CgxDX9* gx = CgxDX9::current();
    CgameWorld& world = CgameWorld::instance();
    // The picture is made, not read: the cache hands it out by its name.
    CtextureCache::instance()->namedTextures.push_back(namedTexture{"bench_play.png", gx->createTexture(64, 64)});
    world.createDraw(300, "enemy.ini");
    world.createDraw(301, "small.ini");
    world.createDraw(21, "small.ini");
    for (int32_t kind = 0; kind < 7; ++kind)
        world.createDraw(80 + kind, "item.ini");
    world.createBp(1, "wait.xml");
    bench::playThroughIntro();
    if (world.ship) { // kept out of everyone's way
        world.ship->x = 224.0;
        world.ship->y = 640.0;
    }

    // 100 enemies, 10 by 10, 40 pixels apart, on linear movers that hold
    // them in place (a drift would bring the shots between them to hits, and
    // each hit makes a spark, an effect on the heap); 4 bullets on each.
    constexpr int kEnemies = 100, kAttached = 4;
    for (int i = 0; i < kEnemies; ++i) {
        world.createEnemy(i, 300, 0, -1, 44 + 40 * (i % 10), 40 + 40 * (i / 10), 1 << 30);
        world.setEnemySimpleMove(i, 0.0f, 0.0f, 0.0f, 0.0f);
        for (int k = 0; k < kAttached; ++k)
            world.enemyFire(i, 1, 1.0f, 301, (k % 2 ? 12 : -12), (k / 2 ? 12 : -12), 1, 0);
    }
    std::vector<CenemyObject*> enemies;
    world.enemies.forEach([&enemies](CenemyObject* e) { enemies.push_back(e); });

    // Free bullets, shots and items over the whole field; shots that would
    // hit an enemy where they start are not made.
    int made = 0;
    for (int i = 0; made < objectPoolCapacity; ++i) {
        const double x = 6.0 + (i * 37) % 436, y = 6.0 + (i * 53) % 500 + (i % 7) * 0.3;
        if (CshotObject* b = new CshotObject(x, y, 0.001 * i, 0.002, world.findDrawDefinition(301), 0, 1))
            world.addEnemyBullet(b);
        ++made;
    }
    for (int i = 0; bulletPool.freeCount() > 0 && i < 100000; ++i) {
        const double x = 3.0 + (i * 41) % 442 + (i % 3) * 0.25, y = 3.0 + (i * 59) % 590;
        CbulletObject* s = new CbulletObject(world, world.findBulletML(1), world.findDrawDefinition(301), 301, x, y,
                                             0.0, 0.001, true, 0, 1, 1.0f);
        if (!s)
            break;
        // Nor those that would by the end of the run (they rise 0.001 a frame).
        bool onEnemy = false;
        for (CenemyObject* e : enemies) {
            onEnemy = onEnemy || CgameWorld::meets(s, e);
            s->y -= 1.0;
            onEnemy = onEnemy || CgameWorld::meets(s, e);
            s->y += 1.0;
        }
        if (onEnemy)
            delete s;
        else
            world.addShot(s);
    }
    for (int i = 0; i < objectPoolCapacity; ++i) {
        const int32_t x = 6 + (i * 43) % 436, y = 6 + (i * 31) % 430;
        if (CitemObject* it = new CitemObject(x, y, i % 7, 1)) {
            it->fallSpeed = 0.03f; // falling, slowly enough to stay for the run
            it->fallAccel = 0.0f;
            it->fallJerk = 0.0f;
            world.addItem(it);
        }
    }
    size_t attached = 0;
    world.enemies.forEach([&attached](CenemyObject* e) { attached += e->bullets.count(); });
    std::printf("objects: %zu enemies carrying %zu bullets, %zu free enemy bullets, %zu shots, %zu items\n",
                world.enemies.count(), attached, world.enemyBullets.count(), world.shots.count(), world.items.count());

    for (int f = 0; f < 30; ++f) { // warm
        world.update();
        world.render();
    }
    std::vector<double> update, render, total;
    long allocations = 0;
    for (int f = 0; f < frames; ++f) {
        const long before = bench::allocations;
        const auto t0 = clock_type::now();
        world.update();
        const auto t1 = clock_type::now();
        world.render();
        const auto t2 = clock_type::now();
        allocations += bench::allocations - before;
        update.push_back(ms(t1 - t0));
        render.push_back(ms(t2 - t1));
        total.push_back(ms(t2 - t0));
    }
    attached = 0;
    world.enemies.forEach([&attached](CenemyObject* e) { attached += e->bullets.count(); });
    std::printf("after %d frames: %zu enemies carrying %zu bullets, %zu free enemy bullets, %zu shots, %zu items\n",
                frames, world.enemies.count(), attached, world.enemyBullets.count(), world.shots.count(),
                world.items.count());
    const bench::Spread u = bench::spread(update), r = bench::spread(render), t = bench::spread(total);
    std::printf("update %.3f ms, render submission %.3f ms, together %.3f ms a frame (median; p99 %.3f, max %.3f; "
                "goal under 4 ms)\n",
                u.median, r.median, t.median, t.p99, t.max);
    std::printf("heap allocations in steady play: %ld over %d frames\n", allocations, frames);

    // The shot pass alone, and what trying every enemy for every shot costs.
    std::vector<double> shotPass, naive;
    size_t hits = 0;
    for (int f = 0; f < 200; ++f) {
        auto a = clock_type::now();
        world.updateShots();
        shotPass.push_back(ms(clock_type::now() - a));
        a = clock_type::now();
        world.shots.forEach([&](CbulletObject* s) {
            for (size_t k = 0; k < world.enemies.slots(); ++k)
                if (CenemyObject* e = world.enemies.at(k); e && CgameWorld::meets(s, e)) {
                    ++hits;
                    break;
                }
        });
        naive.push_back(ms(clock_type::now() - a));
    }
    std::printf("shot pass %.3f ms a frame (median); every shot against every enemy would take %.3f ms (%zu hits)\n",
                bench::median(shotPass), bench::median(naive), hits);

    bench::stopGame(app);
    return 0;
}
