// One frame of the game's logo movie as the logo state shows it: the Flash
// sprite's update with a new frame due, that is the movie control drawing
// the frame into the player's 400 by 200 bitmap (after its transparent
// white clear) and the copy of the bitmap into the sprite's texture. The
// movie's own clock is stepped one frame interval (1/24 s) before each
// update, so every update draws; the graphics device records nothing.
//
//   bench_flash_logo [frames] [Low|Medium|High]   (default 2000 frames, High)
//
// Goal: well under 2 ms a frame (a frame has 16 ms).
#include "bench/support/bench_support.h"
#include "engine/CflashPlayer.h"
#include "engine/CflashSprite.h"
#include "engine/VorloDevice.h"
#include "platform/timer.h"
#include "tools/logoMovie.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
using bench::clock_type;
using bench::ms;
} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const char* quality = argc > 2 ? argv[2] : "High";
    const int32_t qualityIndex = std::strcmp(quality, "Low") == 0 ? 0 : std::strcmp(quality, "Medium") == 0 ? 1 : 2;

    const std::string path = "/tmp/bench_flash_logo_" + std::to_string(getpid()) + ".swf";
    {
        const std::vector<uint8_t> bytes = logoMovie::build();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    VorloDevice* device = bench::startRecordingDevice("flash logo");
    if (!device)
        return 1;

    plat::SteppableClock movieClock(0, 0, 1000);
    plat::ScopedClock scoped(movieClock);
    CflashSprite logo;
    logo.open(path.c_str(), logoMovie::stageWidth, logoMovie::stageHeight);
    logo.setLoop(true); // round and round: fades, holds and slides all get their share
    if (!logo.player || !logo.player->control || !logo.player->control->hasMovie()) {
        printf("the logo movie cannot be played\n");
        return 1;
    }
    logo.player->setQuality(qualityIndex);

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    int redrawn = 0;
    uint64_t us = 0;
    for (int f = 0; f < frames; ++f) {
        us += 1000000 / 24;
        movieClock.advanceUs(us - movieClock.us());
        const int32_t before = logo.player->control->currentFrame();
        const clock_type::time_point a = clock_type::now();
        logo.update();
        const clock_type::time_point b = clock_type::now();
        frameMs.push_back(ms(b - a));
        redrawn += logo.player->control->currentFrame() != before;
    }
    const bench::Spread frame = bench::spread(frameMs);
    double total = 0;
    for (double v : frameMs)
        total += v;
    printf("logo movie %dx%d, %d frames at 24 a second, quality %s, %d updates (%d showed a new frame)\n",
           logoMovie::stageWidth, logoMovie::stageHeight, logoMovie::frameCount, quality, frames, redrawn);
    printf("frame    mean %.3f ms, median %.3f ms, p99 %.3f ms, max %.3f ms (draw into the bitmap and copy into "
           "the texture; goal well under 2 ms)\n",
           total / static_cast<double>(frameMs.size()), frame.median, frame.p99, frame.max);

    logo.release();
    device->release();
    delete device;
    std::remove(path.c_str());
    return 0;
}
