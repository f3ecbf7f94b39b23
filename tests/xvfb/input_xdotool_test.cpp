// Keys sent by xdotool to the game's real window on an X server reach the
// input driver as the key codes the game asks for.
#include "engine/CinputDI.h"
#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "platform/input_keys.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/guards.h"
#include "tests/support/scratch.h"
#include "tests/support/x11_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace {

const char* const kTitle = "tbx-xvfb-input-test";

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

class XdotoolKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        // The suite's default is the offscreen driver; this test wants X.
        videoDriver.emplace("SDL_VIDEODRIVER", "x11");
        device = VorloDevice::instance();
        device->config.title = kTitle;
        device->config.width = 320.0f;
        device->config.height = 240.0f;
        device->init();
        ASSERT_NE(device->os, nullptr);
        ASSERT_NE(device->input, nullptr);
        ASSERT_NE(plat::sdlWindow(device->os->getHwnd()), nullptr);
        pump(200);
        // This process's window only: one of an earlier test may still be
        // going away.
        wid = run("timeout 10 xdotool search --sync --pid " + std::to_string(getpid()) + " --name '^" + kTitle +
                  "$' | head -n 1");
        while (!wid.empty() && (wid.back() == '\n' || wid.back() == ' '))
            wid.pop_back();
        ASSERT_FALSE(wid.empty());
    }
    void TearDown() override {
        if (device) {
            device->release();
            delete device;
        }
        // The window's destroy posted the quit message, which the next
        // frame loop of this process must not read.
        plat::resetWindowSystem();
    }
    // Lets the window system's events arrive for about ms milliseconds.
    void pump(int ms) {
        for (int i = 0; i < ms; ++i) {
            plat::MSG msg;
            while (plat::peekMessage(msg))
                plat::dispatchMessage(msg);
            plat::sleepMs(1);
        }
    }
    // Polls once a frame until a key reads as pressed (at most two seconds);
    // the codes pressed in that poll.
    std::set<int> nextPress() {
        for (int frame = 0; frame < 120; ++frame) {
            pump(16);
            device->input->update();
            std::set<int> pressed;
            for (int k = 0; k < 256; ++k)
                if (device->input->isKeyPressed(k))
                    pressed.insert(k);
            if (!pressed.empty())
                return pressed;
        }
        return {};
    }
    bool xdotool(const std::string& args) {
        return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
    }

    std::optional<tbxtest::ScopedEnv> videoDriver;
    VorloDevice* device = nullptr;
    std::string wid;
};

} // namespace

TEST_F(XdotoolKeys, GameKeysArriveAsTheirCodes) {
    const struct {
        const char* keysym;
        int code;
    } keys[] = {
        {"Escape", 0x01}, {"z", 0x2C},   {"x", 0x2D},    {"c", 0x2E},    {"f", 0x21},     {"Shift_L", 0x2A},
        {"F4", 0x3E},     {"Up", 0xC8},  {"Down", 0xD0}, {"Left", 0xCB}, {"Right", 0xCD},
    };
    for (const auto& k : keys) {
        // A tap: down and up again before the next poll.
        ASSERT_TRUE(xdotool("key --window " + wid + " " + k.keysym)) << k.keysym;
        EXPECT_EQ(nextPress(), (std::set<int>{k.code})) << k.keysym;
    }
}

TEST_F(XdotoolKeys, HeldKeyStaysDownUntilReleased) {
    ASSERT_TRUE(xdotool("keydown --window " + wid + " z"));
    EXPECT_EQ(nextPress(), (std::set<int>{plat::DIK_Z}));
    for (int i = 0; i < 5; ++i) {
        pump(16);
        device->input->update();
        EXPECT_TRUE(device->input->isKeyDown(plat::DIK_Z));
        EXPECT_FALSE(device->input->isKeyPressed(plat::DIK_Z));
    }
    ASSERT_TRUE(xdotool("keyup --window " + wid + " z"));
    bool released = false;
    for (int frame = 0; frame < 120 && !released; ++frame) {
        pump(16);
        device->input->update();
        released = device->input->isKeyReleased(plat::DIK_Z);
    }
    EXPECT_TRUE(released);
    EXPECT_FALSE(device->input->isKeyDown(plat::DIK_Z));
}

// The game itself, as a player starts it: F4 ends it in any state.
TEST(GameKeys, F4EndsTheGame) {
    tbxtest::X11Session x;
    ASSERT_TRUE(x.connected()) << "no X server (run under xvfb-run)";
    const char* const unset[] = {"SDL_VIDEODRIVER", nullptr};
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const int pid = tbxtest::spawnIn(std::string(TBX_BINARY_DIR) + "/tembrix0-stg", cwd, unset);
    ASSERT_GT(pid, 0);
    const unsigned long w = x.waitForWindow("TEMBRIX0-stg", 15000, pid);
    ASSERT_NE(w, 0u) << "the game's window did not appear";
    // Wait for the frame loop (the caption changes once a second), so the
    // key arrives while frames run.
    for (int i = 0; i < 200 && x.title(w).rfind("fps is ", 0) != 0; ++i)
        usleep(50000);
    // xdotool may report an error: the game can end, and its window go,
    // between the press and the release it sends.
    const int sent = std::system(("xdotool key --window " + std::to_string(w) + " F4 >/dev/null 2>&1").c_str());
    (void)sent;
    EXPECT_EQ(tbxtest::waitForExit(pid, 15000), 0) << "F4 did not end the game";
    // When the window went between the press and the release, the key stays
    // down on the X server, and the next program would see it pressed.
    const int released = std::system("xdotool keyup F4 >/dev/null 2>&1");
    (void)released;
    const std::string log = tbxtest::readFile("debug_console");
    EXPECT_NE(log.find("info::Input::DI::input create complete!\n"), std::string::npos);
    EXPECT_NE(log.find("info::OS::WIN32::end os!\n"), std::string::npos);
}
