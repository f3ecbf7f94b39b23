// The game as a player starts it, on a machine without a sound device: the
// sound and font drivers start in their place and the game runs on silently.
#include "tests/support/game_harness.h"
#include "tests/support/guards.h"
#include "tests/support/scratch.h"
#include "tests/support/x11_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kGame = std::string(TBX_BINARY_DIR) + "/tembrix0-stg";
const char* const kUnset[] = {"SDL_VIDEODRIVER", nullptr};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

int find(const std::vector<std::string>& log, const std::string& text) {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].find(text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}
} // namespace

TEST(GameSoundText, WithoutASoundDeviceTheGameRunsOnTheSilentOne) {
    tbxtest::X11Session x;
    ASSERT_TRUE(x.connected()) << "no X server (run under xvfb-run)";
    // The game's own content, as the build made it, in this test's folder.
    char buf[4096];
    const std::string here = getcwd(buf, sizeof buf) ? buf : ".";
    tbxtest::linkContent();
    // An audio driver that does not exist stands for a machine without sound.
    tbxtest::ScopedEnv noSound("SDL_AUDIODRIVER", "no-sound-here");
    const int pid = tbxtest::spawnIn(kGame, here, kUnset);
    ASSERT_GT(pid, 0);
    const unsigned long w = x.waitForWindow("TEMBRIX0-stg", 15000, pid);
    ASSERT_NE(w, 0u) << "the game's window did not appear";
    // It runs on: the frame rate shows in the caption.
    std::string caption;
    for (int i = 0; i < 200 && caption.rfind("fps is ", 0) != 0; ++i) {
        usleep(50000);
        caption = x.title(w);
    }
    EXPECT_EQ(caption.rfind("fps is ", 0), 0u) << caption;
    x.requestClose(w);
    EXPECT_EQ(tbxtest::waitForExit(pid, 15000), 0);

    const std::vector<std::string> log = lines(tbxtest::readFile("debug_console"));
    const int os = find(log, "info::OS::WIN32::create os complete!");
    const int sndBegin = find(log, "info::Snd::Audiere::begin create snd!");
    const int silent = find(log, "info::Snd::Audiere::no sound device (");
    const int sndDone = find(log, "info::Snd::Audiere::create snd complete!");
    const int ftBegin = find(log, "info::FT::freetype2::begin create ft!");
    const int ftDone = find(log, "info::FT::freetype2::create ft complete!");
    const int all = find(log, "info::vorloDevice::all driver created");
    EXPECT_GE(os, 0);
    EXPECT_GT(sndBegin, os);
    EXPECT_GT(silent, sndBegin);
    EXPECT_NE(log[static_cast<size_t>(silent)].find("using the silent device"), std::string::npos);
    EXPECT_GT(sndDone, silent);
    EXPECT_GT(ftBegin, sndDone);
    EXPECT_GT(ftDone, ftBegin);
    EXPECT_GT(all, ftDone);
    EXPECT_LT(find(log, "ERROR::Snd::"), 0);
    EXPECT_LT(find(log, "ERROR::FT::"), 0);
}
