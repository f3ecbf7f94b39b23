// Runs the real frame loop as the game runs it: a real window (offscreen when
// there is no display) with the OpenGL graphics driver, and every frame a
// scene cleared and presented, as the game does while it has no screen to
// show. Prints how regular the frame starts are, what presenting costs and
// how much processor time the process takes.
//
//   bench_frame_loop [seconds]     (default 10)
//
// Goal on an idle machine: median interval 16 ms, 99th percentile at most
// 17 ms (sleeping in 1 ms steps while more than 3 ms remain, then spinning).
#include "engine/CosWin32.h"
#include "engine/Igx.h"
#include "engine/VorloDevice.h"
#include "engine/log.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double cpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);

    plat::setGpuBackend(plat::GpuBackend::OpenGL);
    VorloDevice* device = VorloDevice::instance();
    device->config.x = 40;
    device->config.y = 40;
    device->config.title = "frame loop";
    device->config.inputKind = device->config.sndKind = device->config.ftKind = 1;
    device->init();
    Ios* os = device->os;
    Igx* gx = device->gx;
    if (!os || !gx) {
        printf("no window or no graphics driver\n");
        return 1;
    }

    using clock = std::chrono::steady_clock;
    std::vector<double> intervalsMs;
    intervalsMs.reserve(static_cast<size_t>(seconds * 70) + 16);
    const clock::time_point start = clock::now();
    clock::time_point last = start;
    // Processor time and wall time count from the first frame on.
    double cpuStart = cpuSeconds();
    clock::time_point firstAt = start;
    bool first = true;
    os->setUpdateFunc([&]() {
        const clock::time_point now = clock::now();
        if (first) {
            first = false;
            cpuStart = cpuSeconds();
            firstAt = now;
        } else {
            intervalsMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = now;
        return std::chrono::duration<double>(now - start).count() >= seconds;
    });
    std::vector<double> presentMs;
    presentMs.reserve(intervalsMs.capacity());
    os->setRenderFunc([&]() {
        const clock::time_point t = clock::now();
        gx->beginScene(0xFF000000u);
        gx->endScene();
        presentMs.push_back(std::chrono::duration<double, std::milli>(clock::now() - t).count());
    });
    os->run();
    const double cpu = cpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(clock::now() - firstAt).count();
    const int fps = os->getFps();
    device->release();
    delete device;

    if (intervalsMs.empty()) {
        printf("no frames ran\n");
        return 1;
    }
    std::vector<double> sorted = intervalsMs;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))]; };
    std::sort(presentMs.begin(), presentMs.end());
    auto presentPct = [&](double p) {
        return presentMs.empty() ? 0.0 : presentMs[std::min(presentMs.size() - 1, static_cast<size_t>(p * presentMs.size()))];
    };
    printf("frames                 %zu in %.2f s, each cleared and presented on OpenGL (last caption: fps is %d)\n",
           intervalsMs.size() + 1, wall, fps);
    printf("frame-start interval   median %.3f ms   p99 %.3f ms   max %.3f ms   min %.3f ms\n", pct(0.5),
           pct(0.99), sorted.back(), sorted.front());
    printf("scene and present      median %.3f ms   p99 %.3f ms   max %.3f ms\n", presentPct(0.5), presentPct(0.99),
           presentMs.empty() ? 0.0 : presentMs.back());
    printf("processor time         %.1f ms per second of running (all threads of the process)\n",
           1000.0 * cpu / wall);
    printf("goal                   median 16 ms, p99 <= 17 ms: %s\n",
           (pct(0.5) >= 15.5 && pct(0.5) < 17.0 && pct(0.99) <= 17.0) ? "met" : "NOT met");
    return 0;
}
