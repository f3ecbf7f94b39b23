#include "engine/CinputDI.h"
#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "game/app/CgameApp.h"
#include "platform/input_keys.h"
#include "platform/scripted_input.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the test states saw.
struct Seen {
    int updates = 0;
    int enters = 0;
    std::vector<int> zPressedAtEnter;
    std::vector<int> zPressedAtUpdate;
    int requestAfter = -1; // update number that asks for state 1
    int quitAfter = 200;   // a loop that F4 failed to end still ends
};
Seen g_seen;

class TestState : public IgameState {
public:
    bool enter() override {
        input = CgameApp::instance()->input;
        ++g_seen.enters;
        g_seen.zPressedAtEnter.push_back(input->isKeyPressed(plat::DIK_Z));
        return true;
    }
    bool leave() override { return true; }
    bool update() override {
        ++g_seen.updates;
        g_seen.zPressedAtUpdate.push_back(input->isKeyPressed(plat::DIK_Z));
        if (g_seen.updates == g_seen.requestAfter)
            CgameApp::instance()->requestState(0, 1);
        if (g_seen.updates == g_seen.quitAfter)
            CgameApp::instance()->requestState(1, 1);
        return false;
    }
    void render() override {}
};

IgameState* makeTestState() { return new TestState(); }

class AppInput : public tbxtest::GameTest {
protected:
    void SetUp() override {
        g_seen = Seen{};
        app = CgameApp::instance();
        app->registerState(0, &makeTestState);
        app->registerState(1, &makeTestState);
        harness.startApp();
        ASSERT_NE(app->input, nullptr);
        ASSERT_EQ(app->input, app->device->input);
    }

    plat::ScriptedInput& source = harness.input;
    CgameApp* app = nullptr;
};

} // namespace

TEST_F(AppInput, F4EndsTheFrameLoopBeforeTheStateUpdate) {
    // The keyboard is read once a frame: F4 goes down in the sixth frame.
    source.keyAt(5, plat::DIK_F4, true);
    EXPECT_TRUE(app->run());
    EXPECT_EQ(source.keyboardReads, 6u);
    EXPECT_EQ(g_seen.updates, 5);
}

TEST_F(AppInput, F4AlreadyDownEndsTheFirstFrameButHeldF4DoesNot) {
    source.setKey(plat::DIK_F4, true);
    EXPECT_TRUE(CgameApp::updateCallback());
    EXPECT_EQ(g_seen.updates, 0);
    // Held, not pressed: the frames go on.
    EXPECT_FALSE(CgameApp::updateCallback());
    EXPECT_FALSE(CgameApp::updateCallback());
    EXPECT_EQ(g_seen.updates, 2);
    source.setKey(plat::DIK_F4, false);
    EXPECT_FALSE(CgameApp::updateCallback());
    source.setKey(plat::DIK_F4, true);
    EXPECT_TRUE(CgameApp::updateCallback());
    EXPECT_EQ(g_seen.updates, 3);
}

TEST_F(AppInput, RequestsRunBeforeThePoll) {
    // The first update asks for state 1; in the next frame the new state is
    // entered before the poll in which Z goes down, and its first update
    // sees that poll.
    g_seen.requestAfter = 1;
    EXPECT_EQ(g_seen.enters, 1);
    EXPECT_FALSE(CgameApp::updateCallback());
    source.setKey(plat::DIK_Z, true);
    EXPECT_FALSE(CgameApp::updateCallback());
    EXPECT_EQ(g_seen.enters, 2);
    EXPECT_EQ(g_seen.zPressedAtEnter, (std::vector<int>{0, 0}));
    EXPECT_EQ(g_seen.zPressedAtUpdate, (std::vector<int>{0, 1}));
}

TEST_F(AppInput, QuitRequestEndsTheLoopAfterThePoll) {
    g_seen.quitAfter = 1;
    EXPECT_FALSE(CgameApp::updateCallback());
    const uint32_t reads = source.keyboardReads;
    EXPECT_TRUE(CgameApp::updateCallback());
    EXPECT_EQ(source.keyboardReads, reads + 1);
    EXPECT_EQ(g_seen.updates, 1);
}
