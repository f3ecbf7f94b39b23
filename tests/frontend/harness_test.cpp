// The test harness itself: one frame() is one frame of the real program,
// keys are held for exactly the frames asked, what a frame drew can be read
// back, and nothing of the engine or the game outlives the harness.
#include "engine/CosWin32.h"
#include "engine/CtextureCache.h"
#include "engine/Igx.h"
#include "engine/Iinput.h"
#include "engine/VorloDevice.h"
#include "engine/fs.h"
#include "game/app/CgameApp.h"
#include "game/frontend/gameSetup.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"
#include "platform/audio.h"
#include "platform/input_keys.h"
#include "platform/window.h"
#include "tests/support/first_use.h"
#include "tests/support/game_harness.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"
#include "tools/packFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the state saw, frame by frame.
struct Seen {
    std::vector<std::string> calls;
    std::vector<uint32_t> updateMs; // the test clock at each update
    std::vector<float> steps;       // the OS driver's time step at each update
    std::vector<int> zDown;
};
Seen g_seen;

// Draws one 8 by 8 quad a frame at (the number of its updates, 0).
class DrawingState : public IgameState {
public:
    bool enter() override {
        g_seen.calls.push_back("enter");
        return true;
    }
    bool leave() override {
        g_seen.calls.push_back("leave");
        return true;
    }
    bool update() override {
        CgameApp* app = CgameApp::instance();
        g_seen.calls.push_back("update");
        g_seen.updateMs.push_back(plat::timeGetTime());
        g_seen.steps.push_back(app->os->getDeltaTime());
        g_seen.zDown.push_back(app->input->isKeyDown(plat::DIK_Z));
        ++frame_;
        return false;
    }
    void render() override {
        g_seen.calls.push_back("render");
        Igx* driver = CgameApp::instance()->gx;
        gxQuad q;
        const float xs[4] = {0, 8, 8, 0}, ys[4] = {0, 0, 8, 8};
        for (int i = 0; i < 4; ++i) {
            q.v[i].x = xs[i] + static_cast<float>(frame_);
            q.v[i].y = ys[i];
            q.v[i].colour = 0xFFFFFFFFu;
        }
        driver->beginScene(0xFF000000u);
        driver->renderQuad(&q);
        driver->endScene();
    }

private:
    int frame_ = 0;
};

IgameState* makeDrawingState() { return new DrawingState(); }

struct Harness : tbxtest::GameTest {
    void SetUp() override {
        g_seen = Seen{};
        CgameApp::instance()->registerState(0, makeDrawingState);
    }
};

} // namespace

TEST_F(Harness, OneFrameIsOneUpdateAndOneRenderOfTheFrameLoop) {
    setUpGame(*CgameApp::instance());
    CgameApp* app = harness.startApp();
    ASSERT_NE(app->os, nullptr);
    EXPECT_EQ(g_seen.calls, std::vector<std::string>{"enter"});
    ASSERT_TRUE(harness.frame());
    ASSERT_TRUE(harness.frame());
    ASSERT_TRUE(harness.frame());
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"enter", "update", "render", "update", "render", "update",
                                                      "render"}));
    // The loop waited out the 16 ms interval on the test clock each time.
    ASSERT_EQ(g_seen.updateMs.size(), 3u);
    EXPECT_EQ(g_seen.updateMs[2] - g_seen.updateMs[1], 16u);
    EXPECT_FLOAT_EQ(g_seen.steps[2], 0.016f);
    // The record holds the last frame alone: the third frame's one quad.
    const std::vector<gxQuad> quads = harness.quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].x, 3.0f);
    EXPECT_TRUE(harness.log.contains("info::OS::WIN32::start os!"));
}

TEST_F(Harness, KeysAreHeldForTheFramesAskedAndTheLoopEndsOnF4) {
    setUpGame(*CgameApp::instance());
    harness.startApp();
    harness.frame();
    harness.hold(plat::DIK_Z, 3);
    EXPECT_EQ(harness.frames(5), 5);
    harness.press(plat::DIK_Z);
    harness.frames(2);
    EXPECT_EQ(g_seen.zDown, (std::vector<int>{0, 1, 1, 1, 0, 0, 1, 0}));
    // F4 ends the loop before the state's update; no frame runs after it.
    harness.press(plat::DIK_F4);
    EXPECT_FALSE(harness.frame());
    EXPECT_TRUE(harness.loopEnded());
    EXPECT_FALSE(harness.frame());
    EXPECT_EQ(g_seen.zDown.size(), 8u);
    EXPECT_TRUE(harness.log.contains("info::OS::WIN32::end os!"));
}

// Everything a game run touches, then the harness goes: the process is as
// it was before, and a second run starts exactly like the first.
TEST(HarnessEnd, NothingOutlivesTheHarness) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        g_seen = Seen{};
        {
            tbxtest::GameHarness harness;
            tbxtest::writeFile("gameRes.dat", packFormat::build({{"a.png", "png"}}));
            tbxtest::writeFile("ui_basic.png", tbxtest::makePng(tbxtest::testPattern(4, 4), 4, 4));
            CgameApp* app = CgameApp::instance();
            app->registerState(0, makeDrawingState);
            setUpGame(*app);
            harness.startApp();
            EXPECT_EQ(fsFind("a.png").pack, 0);
            CuiTextures::instance()->loadBasic();
            CtextureCache::instance()->getTexture("ui_basic.png");
            CsoundBank::instance()->load();
            app->requestState(0, 0);
            harness.frames(2);
            EXPECT_EQ(g_seen.calls.size(), 7u); // enter, update, render, leave, enter, update, render
            EXPECT_TRUE(plat::headless());
            EXPECT_TRUE(plat::audioOffline());
        }
        EXPECT_EQ(g_seen.calls.back(), "leave");
        EXPECT_EQ(tbxtest::leftovers(), std::vector<std::string>{});
        EXPECT_EQ(VorloDevice::current(), nullptr);
        EXPECT_EQ(CgameApp::instance()->currentState, nullptr);
        EXPECT_EQ(plat::windowCount(), 0);
    }
}

TEST(HarnessEnd, WhatATestLeavesIsNamedAndPutBack) {
    plat::setHeadless(true);
    plat::setAudioOffline(true);
    VorloDevice::instance()->init();
    CgameApp::instance()->requestState(0, 1);
    const std::vector<std::string> left = tbxtest::leftovers();
    auto names = [&](const std::string& text) {
        for (const std::string& l : left)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(names("the application: 1 queued requests;")) << ::testing::PrintToString(left);
    EXPECT_TRUE(names("the engine: the device; the OS driver; the input driver; the graphics driver; the sound "
                      "driver; the font driver;"));
    EXPECT_TRUE(names("the window system: 1 windows; 1 window classes;"));
    EXPECT_TRUE(names("headless windows still on"));
    EXPECT_TRUE(names("offline audio still on"));
    tbxtest::resetSingletons();
    tbxtest::resetSeams();
    EXPECT_EQ(tbxtest::leftovers(), std::vector<std::string>{});
    EXPECT_EQ(plat::queuedMessages(), 0) << "the window's quit message is gone too";
}
