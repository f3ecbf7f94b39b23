// The game as a player starts it, on a real X server: its window, its frame
// rate caption, its log, and the close box.
#include "tests/support/scratch.h"
#include "tests/support/x11_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {
const std::string kGame = std::string(TBX_BINARY_DIR) + "/tembrix0-stg";
const char* const kUnset[] = {"SDL_VIDEODRIVER", nullptr};

std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : ".";
}
} // namespace

TEST(GameWindow, OpensShowsTheFrameRateAndClosesCleanly) {
    tbxtest::X11Session x;
    ASSERT_TRUE(x.connected()) << "no X server (run under xvfb-run)";
    const int pid = tbxtest::spawnIn(kGame, cwd(), kUnset);
    ASSERT_GT(pid, 0);

    const unsigned long w = x.waitForWindow("TEMBRIX0-stg", 15000, pid);
    ASSERT_NE(w, 0u) << "the game's window did not appear";
    int wx, wy, ww, wh;
    ASSERT_TRUE(x.geometry(w, wx, wy, ww, wh));
    EXPECT_EQ(ww, 800);
    EXPECT_EQ(wh, 600);
    EXPECT_EQ(wx, 40);
    EXPECT_EQ(wy, 40);

    // About a second after the loop starts the caption shows the frame rate:
    // frames come every 16 ms, so a second holds at most 62 of them.
    std::string caption;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && caption.rfind("fps is ", 0) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        caption = x.title(w);
    }
    ASSERT_EQ(caption.rfind("fps is ", 0), 0u) << caption;
    EXPECT_LE(std::stoi(caption.substr(7)), 62);
    // The rate of a whole second of running frames: the next caption, once
    // the first second's one-time costs (the first pictures drawn) are past.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    caption = x.title(w);
    ASSERT_EQ(caption.rfind("fps is ", 0), 0u) << caption;
    const int fps = std::stoi(caption.substr(7));
    EXPECT_LE(fps, 62);
    EXPECT_GE(fps, 50) << "the frame loop ran slowly";

    x.requestClose(w);
    EXPECT_EQ(tbxtest::waitForExit(pid, 15000), 0);

    const std::string log = tbxtest::readFile("debug_console");
    EXPECT_EQ(log.rfind("//-------------------------Engine Init---------------------------//\n", 0), 0u);
    EXPECT_NE(log.find("info::OS::WIN32::start os!\n"), std::string::npos);
    const std::string tail = "info::vorloDevice:: all driver released\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}
