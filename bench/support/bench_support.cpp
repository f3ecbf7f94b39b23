// The benchmarks' shared start-up, scratch folder and figures.
#include "bench/support/bench_support.h"

#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/VorloDevice.h"
#include "game/frontend/CgameApp.h"
#include "platform/audio.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/window.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace bench {

double ms(clock_type::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double ns(clock_type::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

Range range(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0};
    return {v[v.size() / 2], v.front(), v.back()};
}

void printLoad(const char* when) {
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("machine load %s: %.1f %.1f %.1f (1, 5, 15 minutes) on %ld processors\n", when, load[0], load[1],
                    load[2], sysconf(_SC_NPROCESSORS_ONLN));
}

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

bool enterScratchFolder(const char* prefix) {
    std::string dir = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        std::perror("scratch directory");
        return false;
    }
    return true;
}

void writeText(const char* name, const std::string& text) {
    std::ofstream f(name, std::ios::binary);
    f << text;
}

CgameApp* startGaming() {
    plat::setHeadless(true);
    plat::setGpuBackend(plat::GpuBackend::Recording);
    plat::setAudioOffline(true);
    CgameApp* app = CgameApp::instance();
    app->init();
    if (plat::GpuDevice* gpu = CgxDX9::current()->getD3DDevice())
        plat::gpuRecord(*gpu).setRecording(false);
    app->requestState(0, 3);
    CgameApp::updateCallback();
    return app;
}

void playThroughIntro() {
    for (int i = 0; i < 80; ++i)
        CgameApp::updateCallback();
}

void stopGame(CgameApp* app) {
    app->requestState(1, 1);
    app->shutdown();
    plat::setAudioOffline(false);
}

VorloDevice* startDevice(const char* title) {
    VorloDevice* device = VorloDevice::instance();
    device->config.title = title;
    device->config.inputKind = device->config.sndKind = device->config.ftKind = 1;
    device->init();
    CgxDX9* gx = CgxDX9::current();
    if (!gx || !gx->getD3DDevice() || !CosWin32::current()) {
        printf("no graphics device\n");
        return nullptr;
    }
    plat::gpuRecord(*gx->getD3DDevice()).setRecording(false);
    return device;
}

VorloDevice* startRecordingDevice(const char* title) {
    plat::setHeadless(true);
    plat::setGpuBackend(plat::GpuBackend::Recording);
    return startDevice(title);
}

} // namespace bench
