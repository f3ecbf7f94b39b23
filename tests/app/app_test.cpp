// The application object: start-up, the state table, the request queue and
// shutdown, run frame by frame on a steppable clock in a headless window.
#include "engine/VorloDevice.h"
#include "engine/fs.h"
#include "game/app/CgameApp.h"
#include "platform/scripted_events.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tools/packFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_trace;
// What each state's update does, by state id and the state's own frame number.
std::function<void(int id, int frame)> g_onUpdate = [](int, int) {};
std::function<void(int id)> g_onEnter = [](int) {};

template <int Id>
class TraceState : public IgameState {
public:
    bool enter() override {
        g_trace.push_back(std::to_string(Id) + " enter");
        g_onEnter(Id);
        return true;
    }
    bool leave() override {
        g_trace.push_back(std::to_string(Id) + " leave");
        return true;
    }
    bool update() override {
        g_trace.push_back(std::to_string(Id) + " update");
        g_onUpdate(Id, ++frames_);
        return false;
    }
    void render() override { g_trace.push_back(std::to_string(Id) + " render"); }

private:
    int frames_ = 0;
};

template <int Id>
IgameState* make() {
    return new TraceState<Id>();
}

// The application with four tracing states, on the harness's clock and
// scripted window system.
struct App : tbxtest::GameTest {
    plat::SteppableClock& clock = harness.clock;
    plat::ScriptedEvents& events = harness.events;
    CgameApp* app = nullptr;

    void SetUp() override {
        g_trace.clear();
        g_onUpdate = [](int, int) {};
        g_onEnter = [](int) {};
        app = CgameApp::instance();
        app->registerState(0, make<0>);
        app->registerState(1, make<1>);
        app->registerState(2, make<2>);
        app->registerState(3, make<3>);
    }
    // The trace from the first entry that contains text on.
    std::vector<std::string> traceFrom(const std::string& text) const {
        for (size_t i = 0; i < g_trace.size(); ++i)
            if (g_trace[i] == text)
                return std::vector<std::string>(g_trace.begin() + static_cast<long>(i), g_trace.end());
        return {};
    }
};

} // namespace

TEST_F(App, InitStartsTheEngineAndEntersStateZeroBeforeTheFirstFrame) {
    tbxtest::LogCapture log;
    app->init();
    EXPECT_EQ(g_trace, std::vector<std::string>{"0 enter"});
    ASSERT_NE(app->device, nullptr);
    EXPECT_EQ(app->device, VorloDevice::instance());
    EXPECT_EQ(app->device->config.title, "TEMBRIX0-stg");
    EXPECT_EQ(app->device->config.x, 40.0f);
    EXPECT_EQ(app->device->config.y, 40.0f);
    EXPECT_EQ(app->device->config.width, 800.0f);
    EXPECT_EQ(app->device->config.height, 600.0f);
    EXPECT_EQ(app->device->config.fps, 60);
    EXPECT_EQ(app->os, app->device->os);
    ASSERT_NE(app->os, nullptr);
    // The log file starts with the engine's banner; there is no pack here.
    const std::string file = tbxtest::readFile("debug_console");
    EXPECT_EQ(file.rfind("//-------------------------Engine Init---------------------------//\n"
                         "info::vorloDevice::begin create all driver \n"
                         "info::OS::WIN32::begin create OS!\n",
                         0),
              0u);
    EXPECT_TRUE(log.contains("ERROR::FS::cannot attach file gameRes.dat"));

    // The first frame updates and renders state 0; closing the window ends the run.
    events.at(clock.ms() + 20, plat::WindowEvent::Close);
    EXPECT_TRUE(app->run());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"0 enter", "0 update", "0 render"}));
    app->shutdown();
    EXPECT_EQ(g_trace.back(), "0 leave");
    EXPECT_EQ(app->device, nullptr);
    EXPECT_EQ(app->currentState, nullptr);
    EXPECT_EQ(log.lines().back(), "info::vorloDevice:: all driver released\n");
    EXPECT_NE(tbxtest::readFile("debug_console").find("//------------------------Program Exit"), std::string::npos);
}

TEST_F(App, TheGameResourcePackIsAttachedToSlotZeroUntilShutdown) {
    tbxtest::writeFile("gameRes.dat", packFormat::build({{"a.png", "png"}}));
    app->init();
    EXPECT_EQ(fsFind("a.png").pack, 0);
    app->shutdown();
    EXPECT_EQ(fsFind("a.png").pack, -1);
}

TEST_F(App, TwoRequestsInOneFrameBothRunAtTheStartOfTheNext) {
    g_onUpdate = [&](int id, int frame) {
        if (id == 0 && frame == 1) {
            app->requestState(0, 2);
            app->requestState(0, 3);
        }
        if (id == 3 && frame == 1)
            app->requestState(1, 1);
    };
    app->init();
    app->run();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"0 enter", "0 update", "0 render", // the request does nothing yet
                                                 "0 leave", "2 enter", "2 leave", "3 enter", "3 update",
                                                 "3 render"}));
    app->shutdown();
    EXPECT_EQ(g_trace.back(), "3 leave");
}

TEST_F(App, AChangeThenAQuitEndsTheLoopBeforeTheNewStatesFirstUpdate) {
    g_onUpdate = [&](int id, int frame) {
        if (id == 0 && frame == 2) {
            app->requestState(0, 1);
            app->requestState(1, 1);
        }
    };
    app->init();
    tbxtest::LogCapture log;
    EXPECT_TRUE(app->run());
    EXPECT_EQ(traceFrom("0 leave"), (std::vector<std::string>{"0 leave", "1 enter"}));
    EXPECT_TRUE(app->quit);
    EXPECT_TRUE(log.contains("info::OS::WIN32::end os!"));
    app->shutdown();
    EXPECT_EQ(g_trace.back(), "1 leave");
}

TEST_F(App, ARequestMadeWhileTheQueueRunsRunsInTheSamePass) {
    g_onEnter = [&](int id) {
        if (id == 2)
            app->requestState(0, 3);
    };
    g_onUpdate = [&](int id, int frame) {
        if (id == 0 && frame == 1)
            app->requestState(0, 2);
        if (id == 3)
            app->requestState(1, 0);
    };
    app->init();
    app->run();
    EXPECT_EQ(traceFrom("0 leave"),
              (std::vector<std::string>{"0 leave", "2 enter", "2 leave", "3 enter", "3 update", "3 render"}));
    app->shutdown();
}

TEST_F(App, UnknownStatesAndRequestKindsAreIgnored) {
    g_onUpdate = [&](int id, int frame) {
        if (id == 0 && frame == 1) {
            app->requestState(0, 7);
            app->requestState(5, 1);
            app->requestState(-1, 0);
        }
        if (id == 0 && frame == 3)
            app->requestState(1, 0);
    };
    app->init();
    tbxtest::LogCapture log;
    app->run();
    EXPECT_TRUE(log.contains("ERROR::APP::game state 7 is not in the state table"));
    // State 0 stayed current and was never left during the run.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"0 enter", "0 update", "0 render", "0 update", "0 render",
                                                 "0 update", "0 render"}));
    // A second registration of an id keeps the first factory.
    app->registerState(0, make<3>);
    app->changeState(0);
    EXPECT_EQ(g_trace.back(), "0 enter");
    app->shutdown();
}

// The hooks the game gives the application: the frame hook runs first in
// every update, before the queued requests; the shutdown hook runs first at
// shutdown, while the pack, the state and the drivers are all still there.
TEST_F(App, TheFrameHookRunsBeforeTheRequestsAndTheShutdownHookBeforeAnythingGoes) {
    tbxtest::writeFile("gameRes.dat", packFormat::build({{"a.png", "png"}}));
    app->frameStartHook = [] { g_trace.push_back("frame hook"); };
    app->shutdownHook = [] {
        const CgameApp* a = CgameApp::instance();
        g_trace.push_back(std::string("shutdown hook") + (fsFind("a.png").pack == 0 ? ", pack" : "") +
                          (a->currentState ? ", state" : "") + (a->device && a->gx ? ", drivers" : ""));
    };
    app->init();
    app->requestState(0, 1);
    EXPECT_FALSE(CgameApp::updateCallback());
    EXPECT_EQ(traceFrom("frame hook"), (std::vector<std::string>{"frame hook", "0 leave", "1 enter", "1 update"}));
    app->shutdown();
    EXPECT_EQ(traceFrom("shutdown hook, pack, state, drivers"),
              (std::vector<std::string>{"shutdown hook, pack, state, drivers", "1 leave"}));
    // The test reset empties them with the rest.
    app->reset();
    EXPECT_EQ(app->frameStartHook, nullptr);
    EXPECT_EQ(app->shutdownHook, nullptr);
}
