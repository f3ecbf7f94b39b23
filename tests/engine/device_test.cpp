/*
 * Takes a VorloDevice up and down and checks what it leaves at each stage: its starting config,
 * the drivers init() makes, and the state after release(). Each test gets the device from
 * VorloDevice::instance() and compares its driver pointers with the lines a LogCapture collected.
 * The capture has to be made just before the call under test, because first and last lines are
 * compared. Log texts are matched to the letter, newlines and odd spacing included.
 */
#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "engine/random.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Headless, with scripted input and offline audio; the harness releases the
// device a test leaves.
using Device = tbxtest::GameTest;

} // namespace

// init() is not called here, so the null pointers show that instance() alone makes neither of
// these drivers.
TEST_F(Device, DefaultsAreTheEngines) {
    VorloDevice* d = VorloDevice::instance();
    EXPECT_EQ(d, VorloDevice::instance());
    const deviceConfig c = d->getConfig();
    EXPECT_EQ(c.width, 800.0f);
    EXPECT_EQ(c.height, 600.0f);
    EXPECT_EQ(c.title, "i'm xq");
    EXPECT_EQ(c.fps, 60);
    EXPECT_EQ(c.fullScreen, 0);
    EXPECT_EQ(d->os, nullptr);
    EXPECT_EQ(d->gx, nullptr);
}

TEST_F(Device, InitLogsBannersAndCreatesDriversInOrder) {
    tbxtest::LogCapture log;
    VorloDevice* d = VorloDevice::instance();
    randomSeed(1);
    d->init();
    const auto& lines = log.lines();
    // Stops the test on a short log, since the fixed indexes and size() - 2 below would read
    // outside it.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "//-------------------------Engine Init---------------------------//\n");
    EXPECT_EQ(lines[1], "info::vorloDevice::begin create all driver \n");
    EXPECT_EQ(lines[2], "info::OS::WIN32::begin create OS!\n");
    EXPECT_EQ(lines[lines.size() - 2], "info::vorloDevice::all driver created \n");
    EXPECT_EQ(lines.back(), "//---------------------Engine Init Complete----------------------//\n");
    EXPECT_NE(d->os, nullptr);
    // The random generator was seeded from the timer.
    EXPECT_NE(randomState(), 1u);
    // Each driver's lines come after those of the drivers made before it.
    const char* const scopes[] = {"::OS::WIN32::", "::Input::DI::", "::GX::DX9::", "::Snd::Audiere::",
                                  "::FT::freetype2::"};
    // Index of the last line logged by the scopes checked so far. If one scope's lines end at 5,
    // the next may first appear at 6 or later.
    int last = -1;
    for (const char* s : scopes) {
        const int first = log.find(s);
        if (first < 0)
            continue;
        EXPECT_GT(first, last) << s;
        // Scans to the end of the log, not just the first run, so a late line from an earlier
        // driver also fails the next one.
        for (size_t i = static_cast<size_t>(first); i < lines.size(); ++i)
            if (lines[i].find(s) != std::string::npos)
                last = static_cast<int>(i);
    }
}

TEST_F(Device, AKindOtherThanZeroMakesNoDriver) {
    const struct {
        // A pointer to member lets one loop set a different config field in each round.
        int32_t deviceConfig::*kind;
        const char* scope;
        const void* (*pointer)(VorloDevice*);
    } cases[] = {
        {&deviceConfig::osKind, "OS::WIN32", [](VorloDevice* d) -> const void* { return d->os; }},
        {&deviceConfig::inputKind, "Input::DI", [](VorloDevice* d) -> const void* { return d->input; }},
        {&deviceConfig::gxKind, "GX::DX9", [](VorloDevice* d) -> const void* { return d->gx; }},
        {&deviceConfig::sndKind, "Snd::Audiere", [](VorloDevice* d) -> const void* { return d->snd; }},
        {&deviceConfig::ftKind, "FT::freetype2", [](VorloDevice* d) -> const void* { return d->ft; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        VorloDevice* d = VorloDevice::instance();
        // Must be set before init(), which reads the kinds when it makes the drivers.
        d->config.*c.kind = 1;
        tbxtest::LogCapture log;
        d->init();
        EXPECT_EQ(c.pointer(d), nullptr);
        EXPECT_FALSE(log.contains(c.scope));
        // Release comes before delete, and the next round relies on instance() giving a fresh
        // device whose other kinds are at their defaults.
        d->release();
        delete d;
    }
}

TEST_F(Device, ReleaseDeletesTheDriversAndLogsTheExit) {
    VorloDevice* d = VorloDevice::instance();
    {
        // With no drivers the release logs its three lines and nothing else.
        tbxtest::LogCapture log;
        d->release();
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "//------------------------Program Exit--------------------------//\n",
                                   "info::vorloDevice::begin release all driver \n",
                                   "info::vorloDevice:: all driver released\n"}));
    }
    d->init();
    // Made after init(), so front() is the first line of the release and not of the start.
    tbxtest::LogCapture log;
    d->release();
    EXPECT_EQ(d->os, nullptr);
    EXPECT_EQ(d->input, nullptr);
    EXPECT_EQ(d->gx, nullptr);
    EXPECT_EQ(d->snd, nullptr);
    EXPECT_EQ(d->ft, nullptr);
    EXPECT_EQ(log.lines().front(), "//------------------------Program Exit--------------------------//\n");
    EXPECT_EQ(log.lines().back(), "info::vorloDevice:: all driver released\n");
    EXPECT_EQ(plat::windowCount(), 0);
}
