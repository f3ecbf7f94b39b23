// The world at its limits: the gaming state with the three pools full
// (4000 enemy bullets, 4000 player shots, 4000 items, all moving, each with
// a sprite-mode draw instance and a collision shape) and the ship on the
// field. Prints the milliseconds a frame of the world's update and of its
// render submission (into the graphics driver's batches) on the recording
// back end.
//
//   bench_world_frame [frames]     (default 600)
//
// Goal: update plus render submission under 2 ms a frame.
#include "bench/support/bench_support.h"
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/bullets/CshotObject.h"
#include "game/world/items/CitemObject.h"
#include "game/world/objects/objectPools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using bench::clock_type;
using bench::median;
using bench::ms;

// A 16 by 16 sprite with a small round collision shape, drawn at double size.
const char* const kDrawFile = "[global]\nani=0\ntexture=bench.png\nstateNum=1\n"
                              "[state0]\nx=0\ny=0\nwidth=16\nheight=16\nhotPointX=8\nhotPointY=8\n"
                              "frame=2\nfps=10\nloop=1\nballNum=1\nball0posx=0\nball0posy=0\nball0radius=3\n";

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 600;
    if (!bench::enterScratchFolder("tbx-bench-world"))
        return 1;
    bench::writeText("bench.ini", kDrawFile);

    CgameApp* app = bench::startGaming();
    CgameWorld& world = CgameWorld::instance();
    world.createDraw(200, "bench.ini");
    bench::playThroughIntro();

    // Slow movers spread over the field, so none leaves it during the run.
    const Cdraw* draw = world.findDrawDefinition(200);
    for (int i = 0; i < objectPoolCapacity; ++i) {
        const double x = 20.0 + (i * 37) % 400, y = 20.0 + (i * 53) % 400;
        if (CshotObject* b = new CshotObject(x, y, 0.001 * i, 0.002, draw, 0, 1))
            world.addEnemyBullet(b);
        if (CbulletObject* s =
                new CbulletObject(world, nullptr, draw, 200, x, y + 1.0, 0.0, 0.001, true, 0, 1, 1.0f)) {
            s->noHit = true;
            world.addShot(s);
        }
        if (CitemObject* it = new CitemObject(static_cast<int32_t>(x), static_cast<int32_t>(y), 0, 1)) {
            it->fallSpeed = 0.0f;
            it->fallAccel = 0.0f;
            it->fallJerk = 0.0f;
            world.addItem(it);
        }
    }
    std::printf("objects: %zu enemy bullets, %zu shots, %zu items\n", world.enemyBullets.count(), world.shots.count(),
                world.items.count());

    std::vector<double> update, render;
    for (int f = 0; f < frames; ++f) {
        const auto t0 = clock_type::now();
        world.update();
        const auto t1 = clock_type::now();
        world.render();
        const auto t2 = clock_type::now();
        update.push_back(ms(t1 - t0));
        render.push_back(ms(t2 - t1));
    }
    std::printf("after %d frames: %zu enemy bullets, %zu shots, %zu items\n", frames, world.enemyBullets.count(),
                world.shots.count(), world.items.count());
    const double u = median(update), r = median(render);
    std::printf("update %.3f ms, render submission %.3f ms, together %.3f ms a frame (median; goal under 2 ms)\n", u,
                r, u + r);

    bench::stopGame(app);
    return 0;
}
