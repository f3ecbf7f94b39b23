/*
 * Plays generated sound files and compares the mix, sample by sample, with what the files hold. A
 * sound goes from its file through a SampleSource into an OutputStream on an AudioDevice, and for
 * the fixture's tests render returns the next stretch of the mix on demand. Each render also moves
 * the playing streams on, so the expected values depend on the order of the calls and on the
 * frames rendered before. The SampleSource tests need no device, and the last two run real SDL
 * drivers, where the test has to wait for playback instead of rendering it.
 */
#include "platform/audio.h"
#include "platform/sample_source.h"
#include "tests/support/guards.h"
#include "tests/support/scratch.h"
#include "tests/support/sound_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

using plat::AudioDevice;
using plat::OutputStream;
using plat::SampleSource;

namespace {

class OfflineAudio : public testing::Test {
protected:
    // Runs after the members are built, so offline mode is already set when the device is opened.
    // Every test gets a device of its own.
    void SetUp() override {
        std::string why;
        device = AudioDevice::open(&why);
        ASSERT_TRUE(device) << why;
    }
    // Declared before the device, so that it is destroyed after it. The rate of 44100 is the one
    // most of the files here use, which lets their samples reach the mix without resampling.
    tbxtest::ScopedOfflineAudio offline{44100};

    // Opens a file as a stream on the fixture's device, streamed or loaded whole. A failure is
    // recorded and gives null, because ASSERT cannot be used in a function that returns a value;
    // callers therefore have to check the result before using it.
    std::shared_ptr<OutputStream> open(const std::string& file, bool streaming) {
        std::string why;
        auto source = SampleSource::open(file, &why);
        EXPECT_TRUE(source) << file << ": " << why;
        if (!source)
            return nullptr;
        auto s = OutputStream::open(device, source, streaming, &why);
        EXPECT_TRUE(s) << file << ": " << why;
        return s;
    }

    std::shared_ptr<AudioDevice> device;
};

// The mix is interleaved stereo: frame 3 has its left sample at index 6 and its right one at index
// 7.
int16_t left(const std::vector<int16_t>& mix, size_t frame) { return mix[2 * frame]; }
int16_t right(const std::vector<int16_t>& mix, size_t frame) { return mix[2 * frame + 1]; }

// Every frame of a whole decode, as 16-bit values (the mix's full scale).
std::vector<int16_t> decodeAll(const std::string& file) {
    std::string why;
    auto src = SampleSource::open(file, &why);
    std::vector<int16_t> out;
    std::vector<float> buf(4096 * static_cast<size_t>(src->channels()));
    int64_t n;
    // The count returned is in frames, while the buffer holds samples of all channels in turn, so
    // the index steps by the channel count and keeps the first channel only. A value of 0.5
    // becomes 16384; 1.0 would become 32768 and is held at 32767, as the cast could not represent
    // it.
    while ((n = src->read(buf.data(), 4096)) > 0)
        for (int64_t i = 0; i < n; ++i)
            out.push_back(static_cast<int16_t>(
                std::lrint(std::fmax(-32768.0f, std::fmin(32767.0f, buf[static_cast<size_t>(i) * static_cast<size_t>(src->channels())] * 32768.0f)))));
    return out;
}

} // namespace

TEST_F(OfflineAudio, WholeWavPlaysItsSamplesExactlyThenStopsAndRewinds) {
    // The ramp runs 10, 20 and so on up to 30000, which still fits 16 bits. Every frame has its
    // own value, so a lost or repeated one shows at once.
    tbxtest::writeWav("ramp.wav", 44100, 1, tbxtest::ramp(3000, 10));
    auto s = open("ramp.wav", false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getLength(), 3000);
    EXPECT_TRUE(s->isSeekable());
    EXPECT_FALSE(s->isPlaying());
    // Nothing plays before play.
    auto quiet = device->render(100);
    for (int16_t v : quiet)
        ASSERT_EQ(v, 0);

    s->play();
    EXPECT_TRUE(s->isPlaying());
    // Renders 100 frames more than the file has, so that the silence after the end, the stop and
    // the rewind can all be checked after one call.
    auto mix = device->render(3100);
    for (size_t i = 0; i < 3000; ++i) {
        ASSERT_EQ(left(mix, i), static_cast<int16_t>((i + 1) * 10)) << i;
        ASSERT_EQ(right(mix, i), left(mix, i)) << i; // mono feeds both sides
    }
    for (size_t i = 3000; i < 3100; ++i)
        ASSERT_EQ(left(mix, i), 0);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->getPosition(), 0);

    // Played again, it starts from the beginning.
    s->play();
    mix = device->render(2);
    EXPECT_EQ(left(mix, 0), 10);
    EXPECT_EQ(left(mix, 1), 20);
}

TEST_F(OfflineAudio, StereoChannelsStaySeparate) {
    // The left side runs from 100 to 199 and the right from -100 to -199. With opposite signs,
    // swapped sides are seen and sides mixed together would cancel to 0.
    std::vector<int16_t> st;
    for (int i = 0; i < 100; ++i) {
        st.push_back(static_cast<int16_t>(100 + i));
        st.push_back(static_cast<int16_t>(-100 - i));
    }
    tbxtest::writeWav("st.wav", 44100, 2, st);
    auto s = open("st.wav", false);
    ASSERT_TRUE(s);
    s->play();
    auto mix = device->render(100);
    for (size_t i = 0; i < 100; ++i) {
        ASSERT_EQ(left(mix, i), 100 + static_cast<int>(i));
        ASSERT_EQ(right(mix, i), -100 - static_cast<int>(i));
    }
}

TEST_F(OfflineAudio, StreamedMp3PlaysWhatItDecodesToAcrossManyRefills) {
    // Three seconds: several times what a stream keeps decoded ahead.
    tbxtest::writeMp3("tone.mp3", 44100, 1, tbxtest::sine(44100, 3 * 44100, 441.0, 0.5));
    // MP3 is lossy, so the mix is compared with the file's own decoded samples and not with the
    // sine that was encoded.
    const std::vector<int16_t> expected = decodeAll("tone.mp3");
    // The decode may fall short of the three seconds by one MP3 frame of 1152 samples at most:
    // 132300 - 1152 = 131148.
    ASSERT_GE(expected.size(), 3u * 44100u - 1152u);

    auto s = open("tone.mp3", true);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isSeekable());
    s->play();
    const auto mix = device->render(static_cast<int>(expected.size()) + 500);
    // The comparison alone would also pass if the decoder gave silence both times, so the energy
    // of the mix is measured as well.
    double energy = 0.0;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(left(mix, i), expected[i]) << i;
        ASSERT_EQ(right(mix, i), expected[i]) << i;
        energy += static_cast<double>(left(mix, i)) * left(mix, i);
    }
    // A real tone came through: the RMS of a 0.5 sine is about 0.35 of full scale.
    const double rms = std::sqrt(energy / static_cast<double>(expected.size())) / 32768.0;
    EXPECT_NEAR(rms, 0.354, 0.03);
    for (size_t i = expected.size(); i < expected.size() + 500; ++i)
        ASSERT_EQ(left(mix, i), 0);
    EXPECT_FALSE(s->isPlaying());
    // Having decoded to the end, the stream knows its true length.
    EXPECT_EQ(s->getLength(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(s->getPosition(), 0);
    // Loaded whole, it is read to the end at once.
    auto whole = open("tone.mp3", false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getLength(), static_cast<int32_t>(expected.size()));
}

TEST_F(OfflineAudio, TwoSoundsFromOneFilePlayIndependently) {
    // The same steps run on both kinds of stream, since two whole sounds and two streamed ones
    // must each keep their own place in the file.
    const struct {
        const char* name;
        bool streaming;
    } cases[] = {{"whole", false}, {"streamed", true}};
    tbxtest::writeWav("r.wav", 44100, 1, tbxtest::ramp(1000, 20));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = open("r.wav", c.streaming);
        auto b = open("r.wav", c.streaming);
        ASSERT_TRUE(a && b);
        a->play();
        device->render(300);
        b->play();
        auto mix = device->render(200);
        // The first sound is 300 frames ahead, so frame 0 is 301 * 20 + 1 * 20 = 6040. The largest
        // sum, 500 * 20 + 200 * 20 = 14000, is well below clipping, so the plain addition holds
        // throughout.
        for (size_t i = 0; i < 200; ++i)
            ASSERT_EQ(left(mix, i), (301 + i) * 20 + (1 + i) * 20) << i;
        EXPECT_EQ(a->getPosition(), 500);
        EXPECT_EQ(b->getPosition(), 200);
        // Stopping one leaves the other playing where it was.
        a->stop();
        mix = device->render(10);
        // Only the second sound is left, at its frame 200: 201 * 20 = 4020. The first would have
        // added 501 * 20.
        EXPECT_EQ(left(mix, 0), 201 * 20);
        EXPECT_FALSE(a->isPlaying());
        EXPECT_TRUE(b->isPlaying());
        EXPECT_EQ(a->getPosition(), 500);
        b->stop();
    }
}

TEST_F(OfflineAudio, VolumeAndPanScaleEachSide) {
    // A constant level, so any frame of the mix shows the gain of each side directly.
    tbxtest::writeWav("c.wav", 44100, 1, std::vector<int16_t>(200, 20000));
    // Pan only lowers the side it moves away from; the other keeps the full volume. For volume 0.5
    // and pan -0.25 the left side is 20000 * 0.5 = 10000 and the right one 20000 * 0.5 * 0.75 =
    // 7500.
    const struct {
        float volume, pan;
        int l, r;
    } cases[] = {
        {1.0f, 0.0f, 20000, 20000}, {0.5f, 0.0f, 10000, 10000}, {0.0f, 0.0f, 0, 0},
        {1.0f, -1.0f, 20000, 0},    {1.0f, 1.0f, 0, 20000},     {1.0f, 0.5f, 10000, 20000},
        {0.5f, -0.25f, 10000, 7500}, {2.0f, 0.0f, 20000, 20000}, // held at full
        {1.0f, -3.0f, 20000, 0},                                 // held at the left end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        auto s = open("c.wav", false);
        ASSERT_TRUE(s);
        s->setVolume(c.volume);
        s->setPan(c.pan);
        // The getters must report the held values, not the ones passed in: 2.0 and -3.0 among the
        // cases lie outside the ranges.
        EXPECT_GE(s->getVolume(), 0.0f);
        EXPECT_LE(s->getVolume(), 1.0f);
        EXPECT_GE(s->getPan(), -1.0f);
        EXPECT_LE(s->getPan(), 1.0f);
        s->play();
        auto mix = device->render(10);
        EXPECT_EQ(left(mix, 5), c.l);
        EXPECT_EQ(right(mix, 5), c.r);
    }
}

TEST_F(OfflineAudio, LoudSoundsClipInsteadOfWrapping) {
    tbxtest::writeWav("hi.wav", 44100, 1, std::vector<int16_t>(100, 30000));
    tbxtest::writeWav("lo.wav", 44100, 1, std::vector<int16_t>(100, -30000));
    // Two streams of each file are needed, as a single sample of 30000 is still in range.
    auto a = open("hi.wav", false), b = open("hi.wav", false);
    auto c = open("lo.wav", false), d = open("lo.wav", false);
    a->play();
    b->play();
    auto mix = device->render(10);
    // 30000 + 30000 = 60000 is held at the top of the range; wrapped to 16 bits it would be -5536.
    EXPECT_EQ(left(mix, 3), 32767);
    // The loud pair has frames left to play and would cancel the negative pair to 0, so it is
    // stopped first.
    a->stop();
    b->stop();
    c->play();
    d->play();
    mix = device->render(10);
    EXPECT_EQ(left(mix, 3), -32768);
}

TEST_F(OfflineAudio, RepeatLoopsWithoutAGap) {
    const struct {
        const char* name;
        bool streaming;
        int frames;
    } cases[] = {{"whole", false, 100}, {"streamed short", true, 100}, {"streamed long", true, 50000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> file(static_cast<size_t>(c.frames));
        // The values lie between 1 and 30000 and are never 0, so a gap of silence cannot pass for
        // a sample. The large step makes neighbours differ widely: 1, 7920, 15839, 23758, 1677.
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<int16_t>(i * 7919 % 30000 + 1);
        tbxtest::writeWav("loop.wav", 44100, 1, file);
        auto s = open("loop.wav", c.streaming);
        ASSERT_TRUE(s);
        s->setRepeat(true);
        EXPECT_TRUE(s->getRepeat());
        s->play();
        // Three and a half rounds cross the loop point three times and end in the middle of the
        // fourth: 350 frames for the short file, 175000 for the long one.
        const int total = c.frames * 3 + c.frames / 2;
        auto mix = device->render(total);
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(left(mix, static_cast<size_t>(i)), file[static_cast<size_t>(i % c.frames)]) << i;
        EXPECT_TRUE(s->isPlaying());
        // The position counts within the current round and not from the first play: 50 after 350
        // frames of a 100-frame file.
        EXPECT_EQ(s->getPosition(), c.frames / 2);
        // Repeat off: it plays to the end of this round and stops.
        s->setRepeat(false);
        mix = device->render(c.frames);
        // The frames left in this round. For 100 frames that is 50, so mix frame 49 is the file's
        // last sample and frame 50 is already silent.
        const size_t rest = static_cast<size_t>(c.frames - c.frames / 2);
        EXPECT_EQ(left(mix, rest - 1), file.back());
        EXPECT_EQ(left(mix, rest), 0);
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(OfflineAudio, ResetAndSetPositionMoveThePlace) {
    const struct {
        const char* name;
        bool streaming;
    } cases[] = {{"whole", false}, {"streamed", true}};
    // Long enough to jump far ahead in. The values wrap after 30000 and are never 0, so frame
    // 35000 holds 5001 and silence is distinct from any sample.
    std::vector<int16_t> data(40000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<int16_t>(i % 30000 + 1);
    tbxtest::writeWav("long.wav", 44100, 1, data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = open("long.wav", c.streaming);
        ASSERT_TRUE(s);
        s->play();
        device->render(5000);
        EXPECT_EQ(s->getPosition(), 5000);
        // Reset while playing: on from the start.
        s->reset();
        // The new position is reported at once, before any further render.
        EXPECT_EQ(s->getPosition(), 0);
        auto mix = device->render(3);
        EXPECT_EQ(left(mix, 0), data[0]);
        EXPECT_EQ(left(mix, 2), data[2]);
        EXPECT_TRUE(s->isPlaying());
        // A jump far beyond what a stream had decoded ahead.
        s->setPosition(35000);
        EXPECT_EQ(s->getPosition(), 35000);
        mix = device->render(2);
        // The first frame after the jump has to be the target's own: a stream may not play out
        // what it had decoded for the old place.
        EXPECT_EQ(left(mix, 0), data[35000]);
        // Stopped and reset: it stays stopped, at the start.
        s->stop();
        s->reset();
        EXPECT_FALSE(s->isPlaying());
        mix = device->render(10);
        EXPECT_EQ(left(mix, 0), 0);
        s->play();
        mix = device->render(1);
        EXPECT_EQ(left(mix, 0), data[0]);
        // A position past the end is the end: playing, it stops at once.
        s->setPosition(1 << 30);
        mix = device->render(4);
        EXPECT_EQ(left(mix, 1), 0);
        EXPECT_FALSE(s->isPlaying());
        // A negative position is held at the start, without an error.
        s->setPosition(-5);
        EXPECT_EQ(s->getPosition(), 0);
    }
}

TEST_F(OfflineAudio, OtherRatesAreResampledToTheDevice) {
    // 22050 Hz: each file frame lasts two mixed frames, the second halfway
    // to the next frame.
    tbxtest::writeWav("half.wav", 22050, 1, {1000, 3000, 5000, 7000});
    auto s = open("half.wav", false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getLength(), 4);
    s->play();
    auto mix = device->render(10);
    // Each mixed frame moves half a file frame: mix frame 1 reads place 0.5, between 1000 and
    // 3000, and gives 2000. Place 3.5 has no next frame to blend with, so 7000 is repeated, and
    // from place 4 on the sound is over.
    const int16_t expected[] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 7000, 0, 0};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(left(mix, i), expected[i]) << i;
    EXPECT_FALSE(s->isPlaying());

    // 88200 Hz: every other file frame.
    tbxtest::writeWav("double.wav", 88200, 1, {100, 200, 300, 400, 500, 600});
    auto d = open("double.wav", true);
    ASSERT_TRUE(d);
    d->play();
    // The first sound has stopped by itself, so this mix holds the second alone. It reads places
    // 0, 2 and 4; place 6 is past the last of the six frames, hence the silence in mix frame 3.
    mix = device->render(4);
    EXPECT_EQ(left(mix, 0), 100);
    EXPECT_EQ(left(mix, 1), 300);
    EXPECT_EQ(left(mix, 2), 500);
    EXPECT_EQ(left(mix, 3), 0);
}

TEST(SampleSource, RefusesWhatIsNotASoundFile) {
    const struct {
        const char* name;
        const char* contents; // null: no file
    } cases[] = {
        {"missing.wav", nullptr},
        {"text.wav", "this is not a sound"},
        {"empty.mp3", ""},
        {"half.wav", "RIFF\x24\x00\x00\x00WAVEfmt "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents)
            tbxtest::writeFile(c.name, std::string(c.contents));
        // A new string for each case, so that a reason left by an earlier refusal cannot satisfy
        // the check below.
        std::string why;
        EXPECT_FALSE(SampleSource::open(c.name, &why));
        EXPECT_FALSE(why.empty());
    }
    std::string why;
    // On Linux a directory can be opened for reading and only the read itself fails, so this is
    // another case than the missing file above.
    EXPECT_FALSE(SampleSource::open(".", &why)) << "a directory is not a sound file";
}

TEST(SampleSource, FindsTheFormatFromTheContents) {
    // An MP3 under a WAV name and a WAV under no extension at all.
    tbxtest::writeMp3("music.wav", 44100, 1, tbxtest::sine(44100, 4410, 440.0, 0.5));
    // The rate and the channel count differ from the MP3's, so the checks below tell which file
    // was really read.
    tbxtest::writeWav("effect", 22050, 2, std::vector<int16_t>(200, 5));
    std::string why;
    auto mp3 = SampleSource::open("music.wav", &why);
    ASSERT_TRUE(mp3) << why;
    EXPECT_EQ(mp3->sampleRate(), 44100);
    EXPECT_EQ(mp3->channels(), 1);
    auto wav = SampleSource::open("effect", &why);
    ASSERT_TRUE(wav) << why;
    EXPECT_EQ(wav->sampleRate(), 22050);
    EXPECT_EQ(wav->channels(), 2);
    // The 200 samples are shared by two channels, which makes 100 frames.
    EXPECT_EQ(wav->statedFrames(), 100);
}

// The real output path: SDL's audio thread running the mixer, the decoder
// thread filling the stream. SDL's disk driver writes what the callback
// mixed; it must be the offline mix of the same sound.
TEST(AudioDevice, SdlCallbackWritesTheSameMixAsTheOfflineRender) {
    std::vector<int16_t> data(60000); // longer than a stream decodes ahead
    // The values run from 1 to 20000 and are never 0, which lets the search below take the first
    // non-zero sample in the output as the start of the sound.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<int16_t>(static_cast<int>(i % 20000) + 1);
    tbxtest::writeWav("ramp.wav", 44100, 1, data);
    // SDL takes its audio driver and the disk driver's output file from the environment, so both
    // are set before the device is opened.
    tbxtest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    tbxtest::ScopedEnv file("SDL_DISKAUDIOFILE", "out.raw");
    {
        // The stream, the source and the device live in this block only, so the test has let go of
        // them before it reads the output file.
        std::string why;
        auto device = AudioDevice::open(&why);
        ASSERT_TRUE(device) << why;
        EXPECT_EQ(device->info().driver, "disk");
        EXPECT_FALSE(device->offline());
        auto src = SampleSource::open("ramp.wav", &why);
        auto s = OutputStream::open(device, src, true, &why);
        ASSERT_TRUE(s) << why;
        s->play();
        // The disk driver runs in real time.
        for (int i = 0; i < 400 && s->isPlaying(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The sound lasts 60000 / 44100, about 1.4 seconds, and the loop waits for 4 seconds or
        // more, so a stream still playing here is stuck.
        EXPECT_FALSE(s->isPlaying());
    }
    const std::string raw = tbxtest::readFile("out.raw");
    // A stereo frame of 16-bit samples takes 4 bytes, so the sound alone needs 240000.
    ASSERT_GE(raw.size(), data.size() * 4);
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    size_t start = 0;
    // The device may write silence before the sound starts, and how much depends on timing, so the
    // start is searched for.
    while (start < out.size() && out[start] == 0)
        ++start;
    // The first sample is 1 on both sides, so the search must stop on a left one, at an even
    // index; an odd index would mean that the sides are shifted.
    ASSERT_EQ(start % 2, 0u);
    // Silence at the front counts towards the size checked above, so the room for the whole sound
    // is checked again from its start, before the loop indexes into it.
    ASSERT_GE(out.size() - start, data.size() * 2);
    for (size_t i = 0; i < data.size(); ++i) {
        ASSERT_EQ(out[start + 2 * i], data[i]) << i;
        ASSERT_EQ(out[start + 2 * i + 1], data[i]) << i;
    }
}

TEST(AudioDevice, FallsBackToTheDummyDriverWhenTheDefaultHasNoDevice) {
    // SDL knows no driver of this name, so opening the default output is bound to fail.
    tbxtest::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::string why;
    auto device = AudioDevice::open(&why);
    ASSERT_TRUE(device) << why;
    // The failure is not passed on as a null device: the open succeeds, and info tells of the
    // replacement, its silence and the reason for it.
    EXPECT_EQ(device->info().driver, "dummy");
    EXPECT_TRUE(device->info().silent);
    EXPECT_FALSE(device->info().fallbackReason.empty());
    // It runs the mixer in real time: a short sound plays to its end.
    tbxtest::writeWav("beep.wav", 44100, 1, std::vector<int16_t>(2205, 1000));
    auto s = OutputStream::open(device, SampleSource::open("beep.wav", &why), false, &why);
    ASSERT_TRUE(s);
    s->play();
    // The 2205 frames last 50 milliseconds and the loop allows at least 3 seconds, which leaves
    // room for a slow machine.
    for (int i = 0; i < 300 && s->isPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(s->isPlaying());
}
