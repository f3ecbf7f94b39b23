#pragma once
// The harness for engine and game code: the engine started headless the way
// the game runs it, and the real program run frame by frame.
//
// While a GameHarness lives:
//  - windows are headless and the graphics device records (or, with
//    Graphics::OpenGl, windows are real SDL windows, offscreen in the unit
//    tests, drawn by OpenGL);
//  - audio devices are offline, so a test can pull the mix (or run on SDL's
//    dummy driver);
//  - the keyboard, mouse and joystick are scripted (input), the window
//    system's events too (events), and all time is a steppable clock (clock)
//    on which the frame loop's waits pass at once;
//  - every log line is captured (log), and each test's own LogCapture sees
//    its lines as well.
// When it goes, every singleton is put back to its first use (the
// application's state left and deleted, the sound bank, the UI textures and
// the texture cache released, the packs detached, the device and its drivers
// released, the windows gone) and then every seam is restored.
//
// One call of frame() is one frame of the OS driver's frame loop, as the
// game runs it: the waiting messages, the wait for the frame interval on the
// test clock, the time step, the update callback and the render callback.
#include "engine/Igx.h"
#include "platform/gpu.h"
#include "platform/scripted_events.h"
#include "platform/scripted_input.h"
#include "platform/timer.h"
#include "tests/support/guards.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CgameApp;
class CgxDX9;
struct deviceConfig;
class VorloDevice;

namespace tbxtest {

enum class Graphics { Recording, OpenGl };
enum class Sound { Offline, Dummy };

struct HarnessOptions {
    Graphics graphics = Graphics::Recording;
    Sound sound = Sound::Offline;
};

// Which drivers startDevice makes (the device's own order is kept).
enum : unsigned {
    osDriver = 1u,
    inputDriver = 2u,
    gxDriver = 4u,
    sndDriver = 8u,
    ftDriver = 16u,
    allDrivers = 31u,
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // ---- the engine alone
    // The engine device with the drivers asked for, the rest of its settings
    // the engine's defaults (adjust may change them before the drivers start).
    VorloDevice* startDevice(unsigned drivers = allDrivers, const std::function<void(deviceConfig&)>& adjust = {});
    // Releases and deletes the device now (its exit lines can be read).
    void stopDevice();

    // ---- the game
    // The application's init: the engine with every driver, the pack, state
    // 0 entered, with the states and hooks put in before (the game's own
    // with setUpGame, a test's own with registerState). Defined in the
    // application's test support.
    CgameApp* startApp();
    // One frame of the frame loop; false if the loop ended instead (the quit
    // message, F4, a quit request), and from then on.
    bool frame();
    // Up to n frames; the number that ran.
    int frames(int n);
    bool loopEnded() const { return loopEnded_; }

    // ---- keys, by DirectInput code
    // Down in the next frame only.
    void press(uint8_t key) { hold(key, 1); }
    // Down in each of the next n frames, up after.
    void hold(uint8_t key, uint32_t frames);

    // ---- what was drawn
    CgxDX9* gx() const;
    plat::GpuDevice* gpu() const;
    // The quads drawn since the last frame began (recording back end; the
    // record is cleared at the start of every frame).
    std::vector<gxQuad> quads() const;
    // The last frame presented, ARGB, row 0 at the top (OpenGL back end).
    const std::vector<uint32_t>& screen() const;

    plat::SteppableClock clock{1'000'000'000ull, 1, 1000};
    plat::ScriptedInput input;
    plat::ScriptedEvents events;
    LogCapture log;

private:
    void watchGraphics();

    std::optional<ScopedEnv> audioDriver_;
    ScopedHeadless headless_;
    ScopedGpuBackend backend_;
    ScopedGpuFaults faults_;
    std::optional<ScopedOfflineAudio> offline_;
    plat::ScopedClock useClock_{clock};
    bool loopStarted_ = false;
    bool loopEnded_ = false;
};

// A test fixture that holds a harness.
class GameTest : public ::testing::Test {
protected:
    explicit GameTest(HarnessOptions options = {}) : harness(options) {}
    GameHarness harness;
};

// Links every entry of the game's content folder (as the build made it)
// into the working directory, so that the game finds its data there while
// its log file and anything it writes stay in the test's scratch directory.
// Entries named in except are left out (e.g. "LuaScript": no stage script).
void linkContent(const std::vector<std::string>& except = {});

} // namespace tbxtest
