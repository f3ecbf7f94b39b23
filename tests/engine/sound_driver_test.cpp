/*
 * Checks the sound driver and its sounds by the samples they mix, the state they report and the
 * lines they log. The fixture's tests write small sound files, create sounds through the driver
 * and pull frames by hand, so playback advances by exactly the frames a test renders. The tests
 * outside the fixture pick SDL's audio driver through the environment and build the driver
 * themselves, or do without one. Failures to open a sound are expected as a log line plus a usable
 * silent sound, not as a null pointer.
 */
#include "engine/CsndAudiere.h"
#include "engine/CsoundAudiere.h"
#include "engine/VorloDevice.h"
#include "platform/audio.h"
#include "tests/support/guards.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"
#include "tests/support/sound_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The driver on an offline device, so that a test can pull the mix.
class SoundDriver : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use snd without
    // checking it.
    void SetUp() override {
        snd = CsndAudiere::instance();
        ASSERT_TRUE(snd->create());
    }
    // The fixture's members outlive TearDown, so the driver goes while the offline output is still
    // in place.
    void TearDown() override { delete snd; }
    std::vector<int16_t> render(int frames) { return snd->audioDevice->render(frames); }

    // Constructed with the fixture, before SetUp, so it is already in force when create() opens
    // the output.
    tbxtest::ScopedOfflineAudio offline;
    CsndAudiere* snd = nullptr;
};

} // namespace

TEST_F(SoundDriver, SoundsFromOneFilePlayIndependently) {
    tbxtest::writeWav("sound//shot.wav", 44100, 1, tbxtest::ramp(400, 50));
    Isound* a = snd->createSound("sound//shot.wav", false);
    Isound* b = snd->createSound("sound//shot.wav", false);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->getLength(), 400);
    a->play();
    render(100);
    b->play();
    b->setVolume(0.5f);
    const auto mix = render(10);
    // a has played 100 frames, so its next sample is 101 * 50 = 5050; b begins at its first
    // sample, 50, which half volume turns into 25. The sum is 5075.
    EXPECT_EQ(mix[0], 101 * 50 + 25);
    EXPECT_EQ(a->getPosition(), 110);
    EXPECT_EQ(b->getPosition(), 10);
    EXPECT_FLOAT_EQ(a->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(b->getVolume(), 0.5f);
    snd->releaseSound(a);
    snd->releaseSound(b);
    snd->releaseSound(nullptr);
}

TEST_F(SoundDriver, EveryOperationPassesThrough) {
    // 2000 interleaved samples in two channels make 1000 frames, the unit of lengths and
    // positions.
    tbxtest::writeWav("m.wav", 44100, 2, std::vector<int16_t>(2000, 8000));
    Isound* s = snd->createSound("m.wav", true);
    EXPECT_TRUE(s->isSeekable());
    EXPECT_EQ(s->getLength(), 1000);
    s->setRepeat(true);
    s->setPan(-0.5f);
    s->setVolume(0.25f);
    s->setPosition(600);
    EXPECT_TRUE(s->getRepeat());
    EXPECT_FLOAT_EQ(s->getPan(), -0.5f);
    EXPECT_FLOAT_EQ(s->getVolume(), 0.25f);
    EXPECT_EQ(s->getPosition(), 600);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // From 600 the render takes the last 400 frames and, through the repeat, the first 600 again,
    // so the sound is still playing and back at 600.
    const auto mix = render(1000);
    EXPECT_EQ(mix[0], 2000); // left at a quarter
    EXPECT_EQ(mix[1], 1000); // right at half of that
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->getPosition(), 600);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    s->reset();
    EXPECT_EQ(s->getPosition(), 0);
    snd->releaseSound(s);
}

TEST_F(SoundDriver, AFileThatCannotBePlayedGivesAnErrorAndASilentSound) {
    tbxtest::writeFile("sound//broken.wav", std::string("RIFF....WAVEjunkjunkjunk"));
    // Three ways to fail: no file, a WAVE header followed by nonsense, and the directory that
    // writing broken.wav needed.
    const char* const names[] = {"sound//missing.wav", "sound//broken.wav", "sound"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        tbxtest::LogCapture log;
        Isound* s = snd->createSound(name, false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(log.count("ERROR::Snd::Audiere::"), 1) << log.joined();
        EXPECT_TRUE(log.contains(name));
        // Every operation is safe and nothing plays.
        s->setRepeat(true);
        s->setVolume(0.3f);
        s->setPan(1.0f);
        s->setPosition(10);
        s->play();
        EXPECT_FALSE(s->isPlaying());
        EXPECT_FALSE(s->isSeekable());
        EXPECT_FALSE(s->getRepeat());
        EXPECT_EQ(s->getLength(), 0);
        EXPECT_EQ(s->getPosition(), 0);
        // The setters above leave no trace: without a loaded file the defaults are reported, not
        // 0.3 and 1.0.
        EXPECT_FLOAT_EQ(s->getVolume(), 1.0f);
        EXPECT_FLOAT_EQ(s->getPan(), 0.0f);
        s->stop();
        s->reset();
        s->unload();
        for (int16_t v : render(100))
            ASSERT_EQ(v, 0);
        // createSound returns an object either way; load tells of the failure by its result, here
        // on an object already unloaded.
        EXPECT_FALSE(s->load(name, true));
        snd->releaseSound(s);
    }
}

// The line names the file and gives the open's own reason: a file that is
// there is never said to be missing, whatever the sound library says of it.
TEST_F(SoundDriver, AFileThatCannotBeReadSaysWhy) {
    tbxtest::writeMp3("whole.mp3", 44100, 1, tbxtest::sine(44100, 22050, 440.0, 0.5));
    const std::string mp3 = tbxtest::readFile("whole.mp3");
    // Makes sure the 400 bytes kept below are a real cut: substr would return a shorter file
    // whole.
    ASSERT_GT(mp3.size(), 1000u);
    tbxtest::writeFile("bgm//cut.MP3", mp3.substr(0, 400));
    tbxtest::writeFile("bgm//empty.MP3", "");
    tbxtest::writeFile("sound//text.wav", std::string("this is a note about the sound, not the sound itself"));
    tbxtest::writeFile("sound//broken.wav", std::string("RIFF....WAVEjunkjunkjunk"));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"sound//missing.wav", "no such file"},
        {"sound", "not a regular file"},
        {"bgm//cut.MP3", "cannot be read as sound"}, // the library says it does not exist
        {"bgm//empty.MP3", "cannot be read as sound"},
        {"sound//broken.wav", "cannot be read as sound"},
        {"sound//text.wav", "cannot be read as sound (Format not recognised.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tbxtest::LogCapture log;
        Isound* s = snd->createSound(c.name, true);
        // Comparing the whole log with a one-element list also rules out a second line or extra
        // text.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{std::string("ERROR::Snd::Audiere::cannot open sound ") +
                                                         c.name + ": " + c.why + "\n"}));
        EXPECT_EQ(s->getLength(), 0);
        snd->releaseSound(s);
    }
    // The whole file plays.
    tbxtest::LogCapture log;
    Isound* s = snd->createSound("whole.mp3", true);
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    // MP3 codes sound in fixed-size blocks, so the decoded length need not equal the number of
    // samples written.
    EXPECT_GT(s->getLength(), 0);
    snd->releaseSound(s);
}

TEST(SoundDriverDevice, CreatedFourthAndReleasedInOrder) {
    // SDL's dummy driver needs no sound hardware.
    tbxtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    tbxtest::LogCapture log;
    VorloDevice* device = VorloDevice::instance();
    device->config.osKind = 1; // no window needed here
    device->init();
    ASSERT_NE(device->snd, nullptr);
    EXPECT_EQ(device->snd, CsndAudiere::current());
    EXPECT_EQ(CsndAudiere::current()->device, device);
    // The checks below chain: begin must be at least 0 and each later index greater than the one
    // before, which fixes the order of the four lines.
    const int begin = log.find("info::Snd::Audiere::begin create snd!");
    const int silent = log.find("info::Snd::Audiere::using the silent device");
    const int complete = log.find("info::Snd::Audiere::create snd complete!");
    const int all = log.find("info::vorloDevice::all driver created");
    EXPECT_GE(begin, 0);
    EXPECT_GT(silent, begin);
    EXPECT_GT(complete, silent);
    EXPECT_GT(all, complete);
    // release() must clear both the device's pointer and the driver's own current(), or one would
    // dangle; the device object itself is left for the delete below.
    device->release();
    EXPECT_EQ(device->snd, nullptr);
    EXPECT_EQ(CsndAudiere::current(), nullptr);
    delete device;
}

TEST(SoundDriverDevice, WithoutASoundDeviceItRunsOnTheSilentOne) {
    // SDL cannot start audio under an unknown driver name, yet create() must succeed by falling
    // back, and log it as info rather than an error.
    tbxtest::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    tbxtest::LogCapture log;
    CsndAudiere* snd = CsndAudiere::instance();
    EXPECT_TRUE(snd->create());
    EXPECT_TRUE(log.contains("info::Snd::Audiere::no sound device (")) << log.joined();
    EXPECT_TRUE(log.contains("using the silent device"));
    EXPECT_TRUE(log.contains("info::Snd::Audiere::output device: dummy"));
    EXPECT_TRUE(log.contains("info::Snd::Audiere::create snd complete!"));
    EXPECT_FALSE(log.contains("ERROR"));
    delete snd;
}

TEST(SoundDriverDevice, SoundsWithoutADriverAreSilent) {
    tbxtest::writeWav("a.wav", 44100, 1, std::vector<int16_t>(10, 1));
    tbxtest::LogCapture log;
    // Made directly, with no driver current. The file itself is valid, so the load can fail only
    // for want of an output; a driver left over from an earlier test would break this.
    CsoundAudiere s;
    EXPECT_FALSE(s.load("a.wav", false));
    EXPECT_TRUE(log.contains("ERROR::Snd::Audiere::no output device for a.wav"));
    s.play();
    EXPECT_FALSE(s.isPlaying());
}
