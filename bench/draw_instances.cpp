// Draw instances, as every bullet, shot, item and effect makes one: prints
// the cost of making and destroying a sprite-mode instance of a definition
// (with the heap allocations it makes), of making an existing draw again in
// place, and of drawing 4000 instances a frame through the graphics driver
// on its recording back end.
//
//   bench_draw_instances [frames]     (default 600 frames of drawing)
//
// Goal: an instance costs a small fraction of a microsecond and allocates
// nothing but itself (nothing when made again in place), and 4000 of them
// are handed to the driver well within a millisecond or two a frame.
#include "bench/support/allocation_count.h"
#include "bench/support/bench_support.h"
#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/CtextureCache.h"
#include "engine/VorloDevice.h"
#include "game/world/objects/Cdraw.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using bench::clock_type;
using bench::ns;

const char* const kDrawFile = "bench_draw_instances.ini";

// A bullet's draw: four clips of a 64 by 64 sheet, a looping one first, a
// rectangle and a ball.
void writeDrawFile() {
    std::ofstream out(kDrawFile, std::ios::trunc);
    out << "[global]\nani=0\ntexture=bench_draw_instances.png\nstateNum=4\n";
    for (int i = 0; i < 4; ++i)
        out << "[state" << i << "]\nx=" << 16 * i << "\ny=0\nwidth=16\nheight=16\nhotPointX=8\nhotPointY=8\n"
            << "frame=4\nfps=15\nloop=" << (i == 0 ? 1 : 0) << "\nnext=0\n";
    out << "[state0]\nrectNum=1\nrect0x1=-3\nrect0x2=3\nrect0y1=-3\nrect0y2=3\nballNum=1\nball0radius=4\n";
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 600;
    VorloDevice* device = bench::startRecordingDevice("draw instances");
    if (!device)
        return 1;
    CgxDX9* gx = CgxDX9::current();
    CosWin32* os = CosWin32::current();
    // The sheet is made, not read: the cache hands it out by its name.
    CtextureCache::instance()->namedTextures.push_back(
        namedTexture{"bench_draw_instances.png", gx->createTexture(64, 64)});
    writeDrawFile();
    const Cdraw def(kDrawFile, 100, 0);

    // Making and destroying instances.
    constexpr int kMade = 1000000;
    long before = bench::allocations;
    clock_type::time_point a = clock_type::now();
    for (int i = 0; i < kMade; ++i) {
        Cdraw* d = new Cdraw(100, def);
        d->setSeq(i & 3);
        delete d;
    }
    const double makeNs = ns(clock_type::now() - a) / kMade;
    const double makeAllocs = static_cast<double>(bench::allocations - before) / kMade;

    Cdraw pooled;
    before = bench::allocations;
    a = clock_type::now();
    for (int i = 0; i < kMade; ++i) {
        pooled.instanceFrom(def);
        pooled.setSeq(i & 3);
    }
    const double remakeNs = ns(clock_type::now() - a) / kMade;
    const double remakeAllocs = static_cast<double>(bench::allocations - before) / kMade;

    // Drawing 4000 instances a frame at 60 frames a second of game time.
    constexpr int kLive = 4000;
    std::vector<std::unique_ptr<Cdraw>> live;
    for (int i = 0; i < kLive; ++i) {
        live.push_back(std::make_unique<Cdraw>(100, def));
        live.back()->setSeq(i & 3);
    }
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        os->gameTime = static_cast<float>(f) / 60.0f;
        a = clock_type::now();
        gx->beginScene(0xFF000000u);
        for (int i = 0; i < kLive; ++i) {
            if ((i + f) % 97 == 0)
                live[static_cast<size_t>(i)]->setTintLevel(5);
            live[static_cast<size_t>(i)]->draw(static_cast<float>(i % 448), static_cast<float>((i / 448) * 60 + f % 60));
        }
        gx->endScene();
        frameMs.push_back(ns(clock_type::now() - a) / 1e6);
    }
    const bench::Spread frame = bench::spread(frameMs);

    printf("sprite-mode draw instance, made and destroyed: %.1f ns, %.2f heap allocations (the object itself)\n",
           makeNs, makeAllocs);
    printf("draw made again in place:                      %.1f ns, %.2f heap allocations\n", remakeNs,
           remakeAllocs);
    printf("drawing %d instances (graphics device recording nothing): median %.3f ms a frame, p99 %.3f ms, max "
           "%.3f ms over %d frames\n",
           kLive, frame.median, frame.p99, frame.max, frames);

    live.clear();
    CtextureCache::instance()->releaseAll();
    device->release();
    delete device;
    std::remove(kDrawFile);
    return 0;
}
