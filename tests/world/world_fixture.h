#pragma once
// The real application on the test harness (headless, recording graphics or
// OpenGL, offline sound, scripted keys, steppable clock), entered into the
// gaming state and run frame by frame.
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "tests/support/game_harness.h"

#include <gtest/gtest.h>

#include <string>

class CgxDX9;

namespace tbxtest {

class WorldTest : public GameTest {
protected:
    explicit WorldTest(HarnessOptions options = {}) : GameTest(options) {}
    void SetUp() override;

    // Asks for the gaming state and runs the frame in which it is entered.
    void enterGaming();
    // One frame of the program's frame loop.
    void frame() { harness.frame(); }
    void frames(int n) { harness.frames(n); }
    plat::GpuRecord& record() const { return plat::gpuRecord(*gpu); }

    // A picture of w by h texels, each texel a value of its position.
    static void picture(const std::string& name, int w, int h);
    // A sprite-mode draw file on the picture: clips frames of w by h texels
    // side by side (one row of clips), each of 2 frames at 10 fps, looping,
    // with one collision rectangle of the frame's size around the hot spot.
    static void spriteDraw(const std::string& file, const std::string& picture, int w, int h, int clips = 1);

    CgameApp* app = nullptr;
    CgameWorld* world = nullptr;
    CgxDX9* gx = nullptr;
    plat::GpuDevice* gpu = nullptr;
};

} // namespace tbxtest
