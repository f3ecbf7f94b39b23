/*
 * Runs the engine or the whole program under scripted input and a test clock. The constructor
 * picks the graphics back end and the audio mode before a device exists; once one is up,
 * watchGraphics sets its record to keep vertices or finished frames, which quads() and screen()
 * read. frame() starts the loop on its first call and ends it once.
 */
#include "tests/support/game_harness.h"

#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/VorloDevice.h"
#include "tests/support/first_use.h"
#include "tests/support/recorded_quads.h"
#include "tests/support/scratch.h"
#include "platform/gpu_record.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace tbxtest {

GameHarness::GameHarness(HarnessOptions options)
    : headless_(options.graphics == Graphics::Recording),
      backend_(options.graphics == Graphics::Recording ? plat::GpuBackend::Recording : plat::GpuBackend::OpenGL) {
    if (options.sound == Sound::Offline)
        offline_.emplace();
    else
        audioDriver_.emplace("SDL_AUDIODRIVER", "dummy");
    input.install();
    events.install();
}

GameHarness::~GameHarness() {
    if (loopStarted_ && !loopEnded_)
        if (CosWin32* os = CosWin32::current())
            os->endLoop();
    // Done in the body, while the clock, the input and the back-end guards still stand: members
    // are destroyed after it.
    resetSingletons();
}

VorloDevice* GameHarness::startDevice(unsigned drivers, const std::function<void(deviceConfig&)>& adjust) {
    VorloDevice* device = VorloDevice::instance();
    deviceConfig& c = device->config;
    // A set bit gives kind 0, a clear one 1: osDriver | gxDriver (5) leaves input, sound and ft at
    // 1.
    c.osKind = (drivers & osDriver) ? 0 : 1;
    c.inputKind = (drivers & inputDriver) ? 0 : 1;
    c.gxKind = (drivers & gxDriver) ? 0 : 1;
    c.sndKind = (drivers & sndDriver) ? 0 : 1;
    c.ftKind = (drivers & ftDriver) ? 0 : 1;
    if (adjust)
        adjust(c);
    device->init();
    watchGraphics();
    return device;
}

void GameHarness::stopDevice() {
    if (VorloDevice* device = VorloDevice::current()) {
        device->release();
        delete device;
    }
}

void GameHarness::watchGraphics() {
    plat::GpuDevice* g = gpu();
    if (!g)
        return;
    if (g->backend() == plat::GpuBackend::Recording)
        plat::gpuRecord(*g).setRecordVertices(true);
    else
        plat::gpuRecord(*g).setCaptureFrames(true);
}

bool GameHarness::frame() {
    CosWin32* os = CosWin32::current();
    if (!os || loopEnded_)
        return false;
    if (!loopStarted_) {
        os->startLoop();
        loopStarted_ = true;
    }
    // Cleared before the frame, not after, so that quads() can still read what it drew once it has
    // returned.
    if (plat::GpuDevice* g = gpu())
        plat::gpuRecord(*g).clear();
    if (os->frame())
        return true;
    os->endLoop();
    loopEnded_ = true;
    return false;
}

int GameHarness::frames(int n) {
    int ran = 0;
    while (ran < n && frame())
        ++ran;
    return ran;
}

void GameHarness::hold(uint8_t key, uint32_t frames) {
    // The input driver reads the keyboard once a frame.
    input.keyAt(input.keyboardReads, key, true);
    // With 10 reads done and frames 3, the key is down at reads 10, 11 and 12 and up at 13.
    input.keyAt(input.keyboardReads + frames, key, false);
}

CgxDX9* GameHarness::gx() const { return CgxDX9::current(); }

plat::GpuDevice* GameHarness::gpu() const {
    CgxDX9* g = gx();
    return g ? g->getD3DDevice() : nullptr;
}

std::vector<gxQuad> GameHarness::quads() const {
    plat::GpuDevice* g = gpu();
    return g ? recordedQuads(*g) : std::vector<gxQuad>();
}

const std::vector<uint32_t>& GameHarness::screen() const {
    // Static, because the reference returned must outlive the call.
    static const std::vector<uint32_t> none;
    plat::GpuDevice* g = gpu();
    return g ? plat::gpuRecord(*g).lastFrame() : none;
}

void linkContent(const std::vector<std::string>& except) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(sourcePath("content"), ec)) {
        const std::string name = e.path().filename().string();
        if (name == "CMakeLists.txt" || name == "debug_console" ||
            std::find(except.begin(), except.end(), name) != except.end())
            continue;
        // A link that fails, as when the name already exists, only sets ec, and the loop goes on.
        fs::create_symlink(e.path(), name, ec);
    }
}

} // namespace tbxtest
