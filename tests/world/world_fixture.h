#pragma once
// The real application, headless on the recording graphics back end with an
// offline sound device, scripted keys and a steppable clock, entered into
// the gaming state and run frame by frame.
#include "game/frontend/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "platform/gpu.h"
#include "platform/scripted_input.h"
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <string>

class CgxDX9;

namespace tbxtest {

class WorldTest : public testing::Test {
protected:
    // The graphics back end the test runs on (OpenGL: a real window, on SDL's
    // offscreen driver in the unit tests).
    virtual plat::GpuBackend backend() const { return plat::GpuBackend::Recording; }
    void SetUp() override;
    void TearDown() override;

    // Asks for the gaming state and runs the frame in which it is entered.
    void enterGaming();
    // One frame of the application: its update step, then its render step.
    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // A picture of w by h texels, each texel a value of its position.
    static void picture(const std::string& name, int w, int h);
    // A sprite-mode draw file on the picture: clips frames of w by h texels
    // side by side (one row of clips), each of 2 frames at 10 fps, looping,
    // with one collision rectangle of the frame's size around the hot spot.
    static void spriteDraw(const std::string& file, const std::string& picture, int w, int h, int clips = 1);

    plat::SteppableClock clock{1'000'000'000ull, 1, 1000};
    plat::ScopedClock useClock{clock};
    plat::ScriptedInput keys;
    CgameApp* app = nullptr;
    CgameWorld* world = nullptr;
    CgxDX9* gx = nullptr;
    plat::GpuDevice* gpu = nullptr;
};

} // namespace tbxtest
