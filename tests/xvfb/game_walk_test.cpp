// The game as a player runs it, on a real X server with its own content:
// keys sent with xdotool take it from the logo through the title menu and
// the ship select into play; F4 ends it, cleanly, with every texture freed.
#include "tests/support/game_harness.h"
#include "tests/support/scratch.h"
#include "tests/support/x11_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

const std::string kGame = std::string(TBX_BINARY_DIR) + "/tembrix0-stg";
const char* const kUnset[] = {"SDL_VIDEODRIVER", nullptr};

// Waits up to ms for the game's log to hold the text.
bool logShows(const std::string& text, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        if (tbxtest::readFile("debug_console").find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

class GameWalk : public ::testing::Test {
protected:
    // A key held for a tenth of a second (several frames), then a pause for
    // the game to act on it.
    void key(const std::string& name, int thenMs) {
        const std::string w = std::to_string(window);
        const int down = std::system(("xdotool keydown --window " + w + " " + name + " >/dev/null 2>&1").c_str());
        EXPECT_EQ(down, 0) << name;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int up = std::system(("xdotool keyup --window " + w + " " + name + " >/dev/null 2>&1").c_str());
        (void)up; // the game may have ended in between (F4)
        std::this_thread::sleep_for(std::chrono::milliseconds(thenMs));
    }
    unsigned long window = 0;
};

} // namespace

TEST_F(GameWalk, FromTheLogoIntoPlayAndOutWithF4) {
    tbxtest::X11Session x;
    ASSERT_TRUE(x.connected()) << "no X server (run under xvfb-run)";
    char buf[4096];
    const std::string here = getcwd(buf, sizeof buf) ? buf : ".";
    tbxtest::linkContent();
    const int pid = tbxtest::spawnIn(kGame, here, kUnset);
    ASSERT_GT(pid, 0);
    window = x.waitForWindow("TEMBRIX0-stg", 15000, pid);
    ASSERT_NE(window, 0u) << "the game's window did not appear";

    // The logo plays (about three seconds), then the title fades in.
    ASSERT_TRUE(logShows("info::UI::logo\n", 5000));
    ASSERT_TRUE(logShows("info::UI::title\n", 15000)) << tbxtest::readFile("debug_console");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    key("z", 600); // the menu opens
    key("z", 0);   // start
    ASSERT_TRUE(logShows("info::UI::ship select\n", 5000)) << tbxtest::readFile("debug_console");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // the first cross-fade and the opening
    key("Down", 800);                                             // ship 1, cross-faded in
    key("z", 0);
    ASSERT_TRUE(logShows("info::UI::heads-up display for ship 1\n", 5000)) << tbxtest::readFile("debug_console");
    // A few seconds of play, a pause and back into play, then F4.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    key("Escape", 800);
    key("Escape", 800);
    key("F4", 0);
    EXPECT_EQ(tbxtest::waitForExit(pid, 15000), 0) << "F4 did not end the game";
    // A key left down on the X server by a window that went before its
    // release would reach the next program.
    const int released = std::system("xdotool keyup F4 >/dev/null 2>&1");
    (void)released;

    const std::string log = tbxtest::readFile("debug_console");
    EXPECT_NE(log.find("info::GX::DX9::texture left is 0,no leak\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR::GX::DX9::texture left"), std::string::npos);
    const std::string tail = "info::vorloDevice:: all driver released\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}
