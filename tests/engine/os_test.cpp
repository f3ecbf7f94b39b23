// The frame loop, run on a steppable clock with a scripted window system.
#include "engine/CosWin32.h"
#include "platform/scripted_events.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The OS driver alone, made by the test; time moves 1 us a timer read and
// 1 ms a sleep.
struct FrameLoop : tbxtest::GameTest {
    plat::SteppableClock& clock = harness.clock;
    plat::ScriptedEvents& events = harness.events;
    // The driver gets this by address and setFullScreen writes its fullScreen flag, so it has to
    // outlive the driver; TearDown deletes the driver before the fixture's members go.
    deviceConfig config;
    CosWin32* os = nullptr;
    tbxtest::LogCapture log;

    // The step and the start time of each update, entry i belonging to frame i + 1; both are
    // filled before onUpdate runs.
    std::vector<float> steps;
    std::vector<uint32_t> frameStarts;
    int renders = 0;
    // Gets the frame number counted from 1; returning true ends the loop, and the default never
    // does.
    std::function<bool(int)> onUpdate = [](int) { return false; };

    // Just the settings are made here; the driver waits for create(), so a test can still change
    // them, as the one with fps 0 does.
    void SetUp() override {
        config.width = 800;
        config.height = 600;
        config.x = 40;
        config.y = 40;
        config.title = "TEMBRIX0-stg";
        config.fps = 60;
    }
    // Also runs after a failed create() and after the close box has ended the window, so destroy()
    // is called in those states too.
    void TearDown() override {
        if (os) {
            os->destroy();
            delete os;
        }
    }
    // A failed assertion returns from this helper, not from the test, and leaves the callbacks
    // unset.
    void create() {
        os = CosWin32::instance();
        ASSERT_TRUE(os->create(&config));
        os->setUpdateFunc([this]() {
            steps.push_back(os->getDeltaTime());
            frameStarts.push_back(os->lastFrameMs);
            return onUpdate(static_cast<int>(steps.size()));
        });
        os->setRenderFunc([this]() { ++renders; });
    }
};

} // namespace

TEST_F(FrameLoop, CreateLogsAndOpensTheWindow) {
    create();
    EXPECT_EQ(log.lines()[0], "info::OS::WIN32::begin create OS!\n");
    EXPECT_EQ(log.lines()[1].rfind("info::OS::WIN32::Date: ", 0), 0u);
    EXPECT_EQ(log.lines()[2], "info::OS::WIN32::Application: TEMBRIX0-stg\n");
    EXPECT_EQ(log.lines()[3].rfind("info::OS::WIN32::OS: ", 0), 0u);
    EXPECT_EQ(log.lines()[4].rfind("info::OS::WIN32::Memory: ", 0), 0u);
    EXPECT_NE(log.lines()[4].find("K total, "), std::string::npos);
    EXPECT_EQ(log.lines()[5], "info::OS::WIN32::create os complete!\n");
    // 1000 ms over 60 frames is 16.67, kept as 16.
    EXPECT_EQ(os->intervalMs, 16u);
    plat::HWND w = os->getHwnd();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(plat::windowText(w), "TEMBRIX0-stg");
    int x, y, wd, ht;
    plat::windowRect(w, x, y, wd, ht);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(wd, 800);
    EXPECT_EQ(ht, 600);
    EXPECT_EQ(plat::windowStyle(w), 0x90CA0000u);
    EXPECT_TRUE(plat::isVisible(w));
    EXPECT_EQ(plat::timerPeriod(), 1u);
}

TEST_F(FrameLoop, FramesComeEvery16MsAndTheStepFollowsTheWork) {
    // The update's work takes as long as the table says; the step of the next
    // frame is the time since the last frame started, and a stall of 200 ms or
    // more is replaced by the interval.
    const struct {
        uint32_t workMs;
        float nextStep;
    } table[] = {{0, 0.016f}, {17, 0.017f}, {199, 0.199f}, {200, 0.016f}, {250, 0.016f}, {5, 0.016f}, {16, 0.016f}};
    create();
    onUpdate = [&](int frame) {
        // Frame 8 is one past the seven rows: it ends the loop, which gives eight steps but seven
        // renders.
        if (frame > static_cast<int>(std::size(table)))
            return true;
        clock.advanceMs(table[frame - 1].workMs);
        return false;
    };
    EXPECT_TRUE(os->run());
    ASSERT_EQ(steps.size(), std::size(table) + 1);
    EXPECT_FLOAT_EQ(steps[0], 0.016f);
    float total = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            // Row i - 1 is the work done inside the frame before: 17 ms overruns the 16 ms
            // interval and becomes the step, 5 ms is filled up to 16.
            EXPECT_FLOAT_EQ(steps[i], table[i - 1].nextStep) << "frame " << i + 1;
        }
        total += steps[i];
    }
    // Game time is the sum of the steps, 0.312 s here, so the stalls of 200 and 250 ms count as 16
    // ms each.
    EXPECT_FLOAT_EQ(os->getTime(), total);
    // Frame starts are at least the interval apart, start to start.
    for (size_t i = 1; i < frameStarts.size(); ++i)
        EXPECT_GE(frameStarts[i] - frameStarts[i - 1], 16u);
    // The update that returned true ended the loop without a render.
    EXPECT_EQ(renders, static_cast<int>(std::size(table)));
    EXPECT_EQ(log.lines().back(), "info::OS::WIN32::end os!\n");
    EXPECT_FALSE(os->isActive());
}

// With an interval of 0 a stall cannot be replaced by the interval: the 300 ms spent in frame 3
// become a step of 0.01 in frame 4, which is steps[3].
TEST_F(FrameLoop, WithoutAFrameRateFramesRunEveryMillisecond) {
    config.fps = 0;
    create();
    EXPECT_EQ(os->intervalMs, 0u);
    onUpdate = [&](int frame) {
        if (frame == 3)
            clock.advanceMs(300);
        return frame == 5;
    };
    os->run();
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_FLOAT_EQ(steps[0], 0.001f);
    EXPECT_FLOAT_EQ(steps[3], 0.01f); // the stall
    EXPECT_FLOAT_EQ(steps[4], 0.001f);
}

TEST_F(FrameLoop, TheCaptionShowsTheFramesOfEachSecond) {
    create();
    plat::HWND w = os->getHwnd();
    std::string captionAtFrame63;
    onUpdate = [&](int frame) {
        if (frame == 62) {
            EXPECT_EQ(plat::windowText(w), "TEMBRIX0-stg");
        }
        if (frame == 63)
            captionAtFrame63 = plat::windowText(w);
        // Long enough for a second count: with starts 16 ms apart, frame 126 is the first at least
        // 1000 ms past frame 63 and closes frames 64 to 125, again 62.
        return frame == 130;
    };
    os->run();
    // Frame 63 is the first to start 1000 ms after create; it closes the
    // window of frames 1 to 62 and is counted in neither.
    EXPECT_EQ(captionAtFrame63, "fps is 62");
    EXPECT_EQ(os->getFps(), 62);
    EXPECT_EQ(plat::windowText(w), "fps is 62");
    // The count replaces the window's caption; the configured title is kept apart.
    EXPECT_EQ(os->getTitle(), "TEMBRIX0-stg");
}

TEST_F(FrameLoop, NoFramesWhileInactiveButPaintsStillRender) {
    create();
    int focusLost = 0, focusGained = 0;
    os->setFocusLostFunc([&]() { ++focusLost; });
    os->setFocusGainFunc([&]() { ++focusGained; });
    const uint32_t t0 = clock.ms();
    // Inactive from 100 to 500 ms, with a paint request in the middle and the close box at 700.
    events.at(t0 + 100, plat::WindowEvent::FocusLost);
    events.at(t0 + 300, plat::WindowEvent::Exposed);
    events.at(t0 + 500, plat::WindowEvent::FocusGained);
    events.at(t0 + 700, plat::WindowEvent::Close);
    std::vector<std::pair<uint32_t, bool>> updates;
    onUpdate = [&](int) {
        updates.emplace_back(clock.ms() - t0, os->isActive());
        return false;
    };
    int rendersWhileInactive = 0;
    os->setRenderFunc([&]() {
        ++renders;
        if (!os->isActive())
            ++rendersWhileInactive;
    });
    EXPECT_TRUE(os->run());
    EXPECT_EQ(focusLost, 1);
    EXPECT_EQ(focusGained, 1);
    for (const auto& u : updates) {
        EXPECT_TRUE(u.first < 101 || u.first > 499) << "a frame ran at " << u.first << " ms";
        EXPECT_TRUE(u.second);
    }
    EXPECT_EQ(rendersWhileInactive, 1);
    // The loop slept while inactive rather than spinning.
    EXPECT_GE(clock.sleeps(), 190u);
    // The close box ended the loop; the window is gone.
    EXPECT_EQ(plat::windowCount(), 0);
    EXPECT_GT(updates.back().first, 600u);
}

TEST_F(FrameLoop, TheCloseBoxCallsTheCloseFunctionAndEndsTheLoop) {
    create();
    int closes = 0;
    os->setCloseFunc([&]() { ++closes; });
    events.at(clock.ms() + 50, plat::WindowEvent::Close);
    EXPECT_TRUE(os->run());
    EXPECT_EQ(closes, 1);
    // Frames starting about every 16 ms fit three times into 50 ms; the bounds leave one either
    // way.
    EXPECT_LE(steps.size(), 4u);
    EXPECT_GE(steps.size(), 2u);
    EXPECT_EQ(log.lines().back(), "info::OS::WIN32::end os!\n");
    EXPECT_TRUE(os->destroy()); // the window is gone already
}

TEST_F(FrameLoop, AFailedClassRegistrationStopsCreate) {
    // Takes the class name first, so the driver's own registration of it is refused.
    plat::WNDCLASS wc;
    wc.name = "VORLO__WNDCLASS";
    wc.proc = [](plat::HWND, uint32_t, plat::WPARAM, plat::LPARAM) -> plat::LRESULT { return 0; };
    ASSERT_TRUE(plat::registerClass(wc));
    os = CosWin32::instance();
    EXPECT_FALSE(os->create(&config));
    EXPECT_EQ(log.lines().back(), "ERROR: register windows class failed!!!");
    EXPECT_EQ(os->getHwnd(), nullptr);
    // Success shows that the failed create left this registration alone, and the name is free
    // again for later tests.
    EXPECT_TRUE(plat::unregisterClass("VORLO__WNDCLASS"));
}

TEST_F(FrameLoop, FullScreenSwitchKeepsTheWindowedRectangle) {
    create();
    plat::HWND w = os->getHwnd();
    os->setFullScreen(true);
    EXPECT_EQ(config.fullScreen, 1);
    EXPECT_EQ(plat::windowStyle(w), 0x90000000u);
    EXPECT_TRUE(plat::windowExStyle(w) & plat::WS_EX_TOPMOST);
    // Repeating the call must not lose the windowed rectangle, whose x of 40 and width of 800 are
    // checked after the switch back.
    os->setFullScreen(true); // already set: nothing
    os->setFullScreen(false);
    EXPECT_EQ(config.fullScreen, 0);
    EXPECT_EQ(plat::windowStyle(w), 0x90CA0000u);
    int x, y, wd, ht;
    plat::windowRect(w, x, y, wd, ht);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(wd, 800);
    EXPECT_FALSE(plat::windowExStyle(w) & plat::WS_EX_TOPMOST);
}
