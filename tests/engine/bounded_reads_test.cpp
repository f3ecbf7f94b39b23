// Every reader of the game's data refuses a file that declares more than it
// holds (a directory, a chunk, a count, a channel count, a tag, a table
// directory), says so, and allocates little on the way: no size or count
// taken from a file is allocated for before it is checked.
#include "engine/CftFreetype2.h"
#include "engine/CvorloAni.h"
#include "engine/Igx.h"
#include "engine/Isnd.h"
#include "engine/Isound.h"
#include "engine/VorloDevice.h"
#include "tests/support/game_harness.h"
#include "engine/fs.h"
#include "platform/audio.h"
#include "platform/gpu.h"
#include "platform/window.h"
#include "tests/support/alloc_probe.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"
#include "tests/support/sound_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Far more than refusing a small file takes; far less than what any of the
// files below declares.
constexpr size_t kSmallAllocation = size_t(1) << 20;

std::string bytesOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The whole engine device: graphics on the recording back end, sound on the
// offline device, the font driver.
struct BoundedReads : tbxtest::GameTest {
    void SetUp() override {
        device = harness.startDevice(tbxtest::osDriver | tbxtest::gxDriver | tbxtest::sndDriver | tbxtest::ftDriver);
        ASSERT_NE(device->gx, nullptr);
        ASSERT_NE(device->snd, nullptr);
        ASSERT_NE(device->ft, nullptr);
    }
    void TearDown() override { fsDetachPack(0); }

    // A sound's file read as the game reads it: true when it plays.
    bool soundPlays(const char* name, bool streaming) {
        Isound* s = device->snd->createSound(name, streaming);
        const bool plays = s && s->getLength() > 0;
        device->snd->releaseSound(s);
        return plays;
    }

    VorloDevice* device = nullptr;
};

} // namespace

TEST_F(BoundedReads, FilesDeclaringMoreThanTheyHoldAreRefusedWithoutLargeAllocations) {
    struct Case {
        const char* name;
        std::string file;                      // the bytes, written to "input"
        std::function<bool(const char*)> read; // the reader on a file name; true: accepted
        std::string logged;                    // the refusal's line, "input" for the file name
        const char* fileName = "input";
    };
    const std::vector<uint8_t> smallPng = tbxtest::makePng(tbxtest::testPattern(20, 10), 20, 10);
    std::vector<Case> cases;

    // Resource packs: the header's size, a directory entry's place.
    auto attach = [](const char* name) { return fsAttachPack(0, name, true); };
    cases.push_back({"a pack whose header claims 99999999 bytes",
                     std::string("VorloPK\0", 8) + "99999999" + "a.png\x10" "0\x10" "5\x10", attach,
                     "ERROR::FS::file input has a bad header size"});
    {
        const std::string directory = "a.png\x10" "0\x10" "2000000000\x10";
        std::string size = std::to_string(16 + directory.size());
        size.resize(8, '\0');
        const std::string pack = std::string("VorloPK\0", 8) + size + directory + "hello";
        cases.push_back({"a pack entry of 2000000000 bytes in a 5-byte data region", pack, attach,
                         "ERROR::FS::file input has a broken directory: entry a.png lies outside the data"});
    }

    // Pictures, read through the graphics driver.
    auto texture = [this](const char* name) {
        const gxTexture t = device->gx->loadTexture(name);
        if (t)
            device->gx->freeTexture(t);
        return t != 0;
    };
    cases.push_back({"the fuzzer's picture with a 1.9 GB suggested palette",
                     tbxtest::readFile(tbxtest::sourcePath("tests/fuzz/seeds/picture/splt_length_past_end.png")),
                     texture, "ERROR::GX::DX9::Cannot create texture!!"});
    {
        std::vector<uint8_t> png = smallPng;
        tbxtest::setPngSize(png, 4096, 4096);
        cases.push_back({"a picture claiming 4096 by 4096 over 20 by 10 texels of data", bytesOf(png), texture,
                         "ERROR::GX::DX9::Cannot create texture!!"});
    }

    // Animation files: counts of entries the file has no room for.
    auto animation = [](const char* name) {
        CvorloAni ani;
        const bool ok = ani.load(name);
        ani.release();
        return ok;
    };
    cases.push_back({"an animation of 65536 static frames in 60 bytes",
                     "[global]\nnum_aniIndex=0\nnum_staticFrame=65536\n", animation,
                     "ERROR::VORLOANI::num_staticFrame of input"});
    cases.push_back({"an animation step with 60000 increments in 150 bytes",
                     "[global]\nnum_aniIndex=1\nnum_staticFrame=1\n[staticFrame0]\nnum_staticBit=0\n"
                     "[aniIndex0]\nnum_dynamicFrame=1\n[dynamicFrame0-0]\nstaticFrameId=0\nnum_dynamicInfo=60000\n",
                     animation, "ERROR::VORLOANI::dynamicFrame0-0 of input: bad num_dynamicInfo"});

    // Sounds: a channel count the header alone declares; an MP3 tag longer
    // than the file.
    {
        tbxtest::writeWav("wide.wav", 44100, 1024, std::vector<int16_t>(1024 * 4, 100));
        const std::string wide = tbxtest::readFile("wide.wav");
        cases.push_back({"a streamed sound of 1024 channels", wide, [this](const char* name) { return soundPlays(name, true); },
                         "ERROR::Snd::Audiere::cannot open sound input: more than 8 channels"});
        cases.push_back({"a whole sound of 1024 channels", wide, [this](const char* name) { return soundPlays(name, false); },
                         "ERROR::Snd::Audiere::cannot open sound input: more than 8 channels"});
    }
    {
        tbxtest::writeMp3("tune.mp3", 44100, 1, tbxtest::sine(44100, 44100, 440.0, 0.5));
        // An ID3v2.3 tag header whose length is the largest it can state
        // (256 MB), over a second of MP3; the name tells the format, as the
        // game's music does.
        const std::string tag = std::string("ID3\x03\x00\x00", 6) + "\x7F\x7F\x7F\x7F";
        cases.push_back({"an MP3 whose tag claims 256 MB", tag + tbxtest::readFile("tune.mp3"),
                         [this](const char* name) { return soundPlays(name, false); },
                         "ERROR::Snd::Audiere::cannot open sound input.MP3: a tag runs past the end of the file",
                         "input.MP3"});
    }

    // Fonts: a table directory and a collection larger than the file.
    auto font = [this](const char* name) { return device->ft->loadFont(name); };
    cases.push_back({"a font of 65535 tables in 12 bytes",
                     std::string("\x00\x01\x00\x00\xFF\xFF\x00\x00\x00\x00\x00\x00", 12), font,
                     "ERROR::FT::freetype2::cannot load font input"});
    cases.push_back({"a font collection of 2^31 - 1 fonts in 16 bytes",
                     std::string("ttcf\x00\x01\x00\x00\x7F\xFF\xFF\xFF\x00\x00\x00\x0C", 16), font,
                     "ERROR::FT::freetype2::cannot load font input"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tbxtest::writeFile(c.fileName, c.file);
        tbxtest::LogCapture log;
        bool accepted = true;
        size_t largest = 0, peak = 0;
        {
            tbxtest::AllocationProbe probe;
            accepted = c.read(c.fileName);
            largest = probe.largestBlock();
            peak = probe.peakBytes();
        }
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(log.contains(c.logged)) << log.joined();
        EXPECT_LT(largest, kSmallAllocation);
        EXPECT_LT(peak, kSmallAllocation);
    }
}
