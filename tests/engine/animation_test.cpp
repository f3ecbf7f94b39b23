/*
 * Tests loading, copying, stepping and drawing of animations kept as INI text. A small animation
 * is built in memory, written out with aniFormat::toIni and loaded into a CvorloAni, whose tables
 * and working quads are then compared with numbers worked out by hand. Time comes from CosWin32's
 * gameTime, which the tests set themselves, so each step change or increment follows from a clock
 * setting and the next render. The first group runs without a graphics driver and reads the quads
 * from the animation; the last group starts the driver on a recording back end and looks at what
 * was drawn.
 */
#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/CvorloAni.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/recording_gx.h"
#include "tests/support/scratch.h"
#include "tools/aniFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The device with only its (headless) OS driver: the animations' clock.
class Animation : public tbxtest::GameTest {
protected:
    // The assertion guards at(), which writes through CosWin32::current() without checking it.
    void SetUp() override {
        device = harness.startDevice(tbxtest::osDriver);
        ASSERT_NE(CosWin32::current(), nullptr);
    }
    // Sets the clock the player reads. Moving it changes nothing in an animation by itself; the
    // next play or render sees the new time, and renders at an unchanged time see none passing.
    void at(float t) { CosWin32::current()->gameTime = t; }

    // Set by the harness when the device starts; the fixture does not delete it.
    VorloDevice* device = nullptr;
};

// One static frame of two bits, one sequence of two steps.
aniFormat::animation fixture() {
    // The fields mostly carry different values, so a loader that mixed up two keys would fail a
    // comparison. The tests below depend on these numbers, and the bad-file and typo tests also
    // search for their written form, so a change here has to be followed there.
    aniFormat::animation a;
    aniFormat::frame f;
    f.id = 7;
    f.offsetX = 3;
    f.offsetY = -4;
    f.rects.push_back({-5.5f, -6, 5.5f, 6});
    f.balls.push_back({1.5f, 2.5f, 9});
    aniFormat::bit b0;
    b0.id = 11;
    b0.hotX = 8;
    b0.hotY = 4;
    b0.offsetX = 1.25f;
    b0.offsetY = -2.5f;
    b0.rot = 0;
    b0.hScale = 1;
    b0.vScale = 2;
    b0.rectX1 = 32;
    b0.rectY1 = 16;
    b0.rectX2 = 48;
    b0.rectY2 = 24;
    // The alpha is the top byte: 0x80FFFFFF on corner 1 is later expected as a bitAlpha of 128.
    b0.colour[0] = 0xFF102030u;
    b0.colour[1] = 0x80FFFFFFu;
    b0.colour[2] = 0x00000001u;
    b0.colour[3] = 0xFFFFFFFFu;
    // Corners 1 and 2 keep their default depth, which the load test expects back as 0.
    b0.z[0] = 0.5f;
    b0.z[3] = -0.25f;
    aniFormat::bit b1;
    b1.id = 12;
    b1.rot = 0.75f;
    b1.hScale = -1; // mirrored
    b1.rectX1 = 64; // x2 below x1: mirrored texels
    b1.rectY1 = 0;
    b1.rectX2 = 0;
    b1.rectY2 = 64;
    f.bits = {b0, b1};
    a.frames.push_back(f);

    aniFormat::sequence s;
    s.id = 40;
    aniFormat::step s0;
    s0.id = 50;
    s0.time = 0.5f;
    s0.offsetX = 0.5f;
    s0.offsetY = 10;
    // An index into the table of static frames, not the frame's id, which is 7. In the same way
    // nextId counts steps within the sequence, and -1 ends it.
    s0.staticFrameId = 0;
    s0.nextId = 1;
    aniFormat::step s1;
    s1.id = 51;
    s1.time = 0.25f;
    s1.staticFrameId = 0;
    s1.nextId = -1;
    // Increments are amounts per hundredth of a second. They belong to step 1 alone, so step 0
    // holds still and gives the tests a fixed starting pose.
    aniFormat::increment i0;
    i0.bit = 0;
    i0.offsetX = 1;
    i0.offsetY = -1;
    i0.rot = 0.01f;
    i0.hScale = 0.1f;
    i0.vScale = -0.1f;
    i0.rectX1 = 0.5f;
    i0.rectY1 = 0.25f;
    i0.rectX2 = 1;
    i0.rectY2 = 2;
    for (int k = 0; k < 4; ++k) {
        i0.alpha[k] = -1.0f - k;
        i0.z[k] = 0.01f * (k + 1);
    }
    aniFormat::increment i1;
    i1.bit = 1;
    i1.offsetX = 2;
    s1.increments = {i0, i1};
    s.steps = {s0, s1};
    a.sequences.push_back(s);
    return a;
}

} // namespace

TEST_F(Animation, LoadsEveryFieldOfTheFixture) {
    tbxtest::writeFile("ani/fixture.ini", aniFormat::toIni(fixture()));
    CvorloAni ani;
    // The texture and its size have to be set before the load, which turns the texel rectangles
    // into texture coordinates and puts the texture into each bit's quad. The 9 is just a number
    // here; no such texture is created.
    ani.texture = 9; // a texture of 128 by 64 texels, given by the caller
    ani.textureWidth = 128;
    ani.textureHeight = 64;
    tbxtest::LogCapture log;
    ASSERT_TRUE(ani.load("ani/fixture.ini"));
    EXPECT_FALSE(log.contains("ERROR"));

    ASSERT_EQ(ani.staticFrameCount, 1);
    ASSERT_EQ(ani.sequenceCount, 1);
    const staticFrame& f = ani.staticFrames[0];
    EXPECT_EQ(f.id, 7);
    EXPECT_EQ(f.offsetX, 3.0f);
    EXPECT_EQ(f.offsetY, -4.0f);
    ASSERT_EQ(f.bitCount, 2);
    ASSERT_EQ(f.shape.rects.size(), 1u);
    EXPECT_EQ(f.shape.rects[0].x1, -5.5f);
    EXPECT_EQ(f.shape.rects[0].y2, 6.0f);
    ASSERT_EQ(f.shape.balls.size(), 1u);
    EXPECT_EQ(f.shape.balls[0].x, 1.5f);
    EXPECT_EQ(f.shape.balls[0].y, 2.5f);
    EXPECT_EQ(f.shape.balls[0].radius, 9);

    const staticBit& b0 = f.bits[0];
    EXPECT_EQ(b0.id, 11);
    EXPECT_EQ(b0.hotX, 8.0f);
    EXPECT_EQ(b0.hotY, 4.0f);
    EXPECT_EQ(b0.offsetX, 1.25f);
    EXPECT_EQ(b0.offsetY, -2.5f);
    EXPECT_EQ(b0.rot, 0.0f);
    EXPECT_EQ(b0.hScale, 1.0f);
    EXPECT_EQ(b0.vScale, 2.0f);
    EXPECT_EQ(b0.rectX1, 32.0f);
    EXPECT_EQ(b0.rectY2, 24.0f);
    EXPECT_EQ(b0.quad.texture, 9u);
    EXPECT_EQ(b0.quad.blend, gxBlendAlpha);
    // Texels over texture size, going round from the corner at x1, y1: 32/128 = 0.25 and 48/128 =
    // 0.375 across, 16/64 = 0.25 and 24/64 = 0.375 down.
    const float u[4] = {0.25f, 0.375f, 0.375f, 0.25f}, v[4] = {0.25f, 0.25f, 0.375f, 0.375f};
    const uint32_t colours[4] = {0xFF102030u, 0x80FFFFFFu, 0x00000001u, 0xFFFFFFFFu};
    const float z[4] = {0.5f, 0, 0, -0.25f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(b0.quad.v[k].u, u[k]) << k;
        EXPECT_FLOAT_EQ(b0.quad.v[k].v, v[k]) << k;
        EXPECT_EQ(b0.quad.v[k].colour, colours[k]) << k;
        EXPECT_EQ(b0.quad.v[k].z, z[k]) << k;
        // Loading leaves the corners at x 0; screen positions are worked out later, in the
        // animation's own bitQuad.
        EXPECT_EQ(b0.quad.v[k].x, 0.0f);
    }
    const staticBit& b1 = f.bits[1];
    EXPECT_EQ(b1.id, 12);
    EXPECT_EQ(b1.rot, 0.75f);
    EXPECT_EQ(b1.hScale, -1.0f);
    // x2 below x1: corner 0 takes x1, so the texels show mirrored.
    EXPECT_FLOAT_EQ(b1.quad.v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(b1.quad.v[1].u, 0.0f);
    EXPECT_FLOAT_EQ(b1.quad.v[2].v, 1.0f);

    const aniIndex& s = ani.sequences[0];
    EXPECT_EQ(s.id, 40);
    ASSERT_EQ(s.frameCount, 2);
    const dynamicFrame& s0 = s.frames[0];
    EXPECT_EQ(s0.id, 50);
    EXPECT_EQ(s0.time, 0.5f);
    EXPECT_EQ(s0.offsetX, 0.5f);
    EXPECT_EQ(s0.offsetY, 10.0f);
    EXPECT_EQ(s0.staticFrameId, 0);
    EXPECT_EQ(s0.nextId, 1);
    EXPECT_EQ(s0.infoCount, 0);
    const dynamicFrame& s1 = s.frames[1];
    EXPECT_EQ(s1.id, 51);
    EXPECT_EQ(s1.nextId, -1);
    ASSERT_EQ(s1.infoCount, 2);
    const dynamicInfo& i0 = s1.infos[0];
    EXPECT_EQ(i0.bit, 0);
    EXPECT_EQ(i0.offsetX, 1.0f);
    EXPECT_EQ(i0.offsetY, -1.0f);
    EXPECT_EQ(i0.rot, 0.01f);
    EXPECT_EQ(i0.hScale, 0.1f);
    EXPECT_EQ(i0.vScale, -0.1f);
    EXPECT_EQ(i0.rectX1, 0.5f);
    EXPECT_EQ(i0.rectY1, 0.25f);
    EXPECT_EQ(i0.rectX2, 1.0f);
    EXPECT_EQ(i0.rectY2, 2.0f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(i0.alpha[k], -1.0f - k);
        EXPECT_EQ(i0.z[k], 0.01f * (k + 1));
    }
    EXPECT_EQ(s1.infos[1].bit, 1);
    EXPECT_EQ(s1.infos[1].offsetX, 2.0f);
}

TEST_F(Animation, DefaultsOfAbsentKeys) {
    // Only the counts and the static frame index are given. The index cannot be left out as well:
    // without it a step reads as static frame -1 and the load is refused.
    tbxtest::writeFile("bare.ini", "[global]\nnum_aniIndex=1\nnum_staticFrame=1\n"
                                   "[staticFrame0]\nnum_staticBit=1\n"
                                   "[aniIndex0]\nnum_dynamicFrame=1\n"
                                   "[dynamicFrame0-0]\nstaticFrameId=0\n");
    CvorloAni ani;
    ASSERT_TRUE(ani.load("bare.ini"));
    const staticBit& b = ani.staticFrames[0].bits[0];
    EXPECT_EQ(ani.staticFrames[0].id, -1);
    EXPECT_EQ(b.id, -1);
    EXPECT_EQ(b.hScale, 1.0f);
    EXPECT_EQ(b.vScale, 1.0f);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(b.quad.v[k].colour, 0xFFFFFFFFu);
    const dynamicFrame& s = ani.sequences[0].frames[0];
    // An absent next step reads as -1, the end of the sequence, and not as 0, which would make the
    // step follow itself.
    EXPECT_EQ(s.nextId, -1);
    EXPECT_EQ(s.infoCount, 0);
    EXPECT_EQ(s.time, 0.0f);
    // Whole-pixel frame offsets: a fraction in the file reads as its integer part.
    tbxtest::writeFile("frac.ini", "[global]\nnum_aniIndex=0\nnum_staticFrame=1\n"
                                   "[staticFrame0]\nnum_staticBit=0\noffset_x=2.75\n");
    ASSERT_TRUE(ani.load("frac.ini"));
    EXPECT_EQ(ani.staticFrames[0].offsetX, 2.0f);
}

// A file that starts with the eight bytes "vorloAni" is turned down without an error line and
// without touching the tables already loaded. Other bad files are treated differently: they log an
// error and leave the animation empty.
TEST_F(Animation, BinaryTagLoadsNothing) {
    tbxtest::writeFile("good.ini", aniFormat::toIni(fixture()));
    tbxtest::writeFile("binary.ani", std::string("vorloAni") + std::string(40, '\x01'));
    tbxtest::writeFile("short.ini", "[g]");
    CvorloAni ani;
    ASSERT_TRUE(ani.load("good.ini"));
    tbxtest::LogCapture log;
    EXPECT_FALSE(ani.load("binary.ani"));
    EXPECT_EQ(ani.sequenceCount, 1); // stays as it was
    EXPECT_EQ(ani.staticFrameCount, 1);
    EXPECT_FALSE(log.contains("ERROR"));
    // Fewer than 8 bytes cannot hold the tag: the file is read as INI text
    // (and fails for its missing counts).
    EXPECT_FALSE(ani.load("short.ini"));
    EXPECT_TRUE(log.contains("ERROR::VORLOANI::num_aniIndex of short.ini"));
}

TEST_F(Animation, BadFilesGiveAnEmptyAnimationAndAnError) {
    const aniFormat::animation good = fixture();
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    std::vector<Case> cases;
    // Makes a bad file from the good text by replacing the first match of one piece. The assertion
    // inside returns from the lambda alone, so a piece that is not found fails the test, adds no
    // case and lets the remaining cases run.
    auto edit = [&](const std::string& name, const std::string& from, const std::string& to,
                    const std::string& error) {
        std::string text = aniFormat::toIni(good);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        cases.push_back({name, text, error});
    };
    edit("no sequence count", "num_aniIndex=1\n", "", "num_aniIndex of");
    edit("no frame count", "num_staticFrame=1\n", "", "num_staticFrame of");
    edit("negative frame count", "num_staticFrame=1\n", "num_staticFrame=-3\n", "num_staticFrame of");
    edit("huge sequence count", "num_aniIndex=1\n", "num_aniIndex=2147483647\n", "num_aniIndex of");
    edit("no bit count", "num_staticBit=2\n", "", "num_staticBit");
    edit("17 bits", "num_staticBit=2\n", "num_staticBit=17\n", "num_staticBit");
    edit("negative rectangle count", "num_cdRect=1\n", "num_cdRect=-1\n", "num_cdRect");
    edit("no step count", "num_dynamicFrame=2\n", "", "num_dynamicFrame");
    // Both steps have staticFrameId=0, so the following m_nextId=1 is part of the search text to
    // pin the edit to step 0. The table holds one frame, which makes index 1 the first one out of
    // range.
    edit("static frame beyond the table", "staticFrameId=0\nm_nextId=1", "staticFrameId=1\nm_nextId=1",
         "staticFrameId 1");
    edit("no static frame", "staticFrameId=0\nm_nextId=1", "m_nextId=1", "staticFrameId -1");
    // The sequence has two steps, so 0 and 1 are its steps and -1 its end; 2 and -2 lie just
    // outside on either side.
    edit("next step beyond the sequence", "m_nextId=1\n", "m_nextId=2\n", "m_nextId 2");
    edit("next step below -1", "m_nextId=1\n", "m_nextId=-2\n", "m_nextId -2");
    edit("negative increment count", "num_dynamicInfo=2\n", "num_dynamicInfo=-1\n", "num_dynamicInfo");
    cases.push_back({"missing file", "", "cannot open anifile"});
    {
        // Small tables that add up to too many entries: past 65536 in a file
        // large enough for them, past what a small file can hold.
        std::string text = "[global]\nnum_aniIndex=0\nnum_staticFrame=2\n";
        // Each frame asks for 40000 rectangles, which is under 65536, but the two make 80000. The
        // total is therefore passed at the second frame, and that is why the expected error names
        // staticFrame1.
        for (int i = 0; i < 2; ++i)
            text += "[staticFrame" + std::to_string(i) + "]\nnum_staticBit=0\nnum_cdRect=40000\n";
        // An INI comment line of 81 characters. It makes the file longer without adding an entry.
        const std::string padding = "; " + std::string(78, '-') + "\n";
        std::string padded = text;
        // Grows the text to at least 524288 bytes, eight for each of 65536 entries, so that the
        // limit on the total is what refuses the file and not its size.
        while (padded.size() < 8 * 65536)
            padded += padding;
        cases.push_back({"too many entries in all", padded, "staticFrame1 of"});
        // The same two frames with 600 rectangles each and no padding: 1200 entries are far below
        // 65536 but too many for a file of under 150 bytes. Again the first frame passes and the
        // second is refused.
        std::string small = text;
        for (size_t at = small.find("40000"); at != std::string::npos; at = small.find("40000"))
            small.replace(at, 5, "600");
        cases.push_back({"more entries than the file can hold", small, "staticFrame1 of"});
        // A count far beyond the file is refused before anything is made
        // for it.
        cases.push_back({"65536 frames in a small file", "[global]\nnum_aniIndex=0\nnum_staticFrame=65536\n",
                         "num_staticFrame of"});
    }

    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const std::string file = "bad" + std::to_string(n) + ".ini";
        // The missing file is the one case that must not be written, so it is recognised by its
        // name.
        if (c.name != "missing file")
            tbxtest::writeFile(file, c.text);
        tbxtest::LogCapture log;
        CvorloAni ani;
        ani.load("good-first.ini"); // nothing there: starts empty
        tbxtest::writeFile("good-first.ini", aniFormat::toIni(good));
        // The animation is filled first, so the empty tables checked below show that the failed
        // load cleared them and not that they had never held anything.
        ASSERT_TRUE(ani.load("good-first.ini"));
        // Drops what the two loads above logged, so the error found next can only come from the
        // bad file.
        log.clear();
        EXPECT_FALSE(ani.load(file.c_str())) << c.name;
        EXPECT_TRUE(log.contains("ERROR::VORLOANI::")) << c.name;
        EXPECT_TRUE(log.contains(c.error)) << c.name << ": " << log.joined();
        EXPECT_EQ(ani.staticFrameCount, 0) << c.name;
        EXPECT_EQ(ani.sequenceCount, 0) << c.name;
        EXPECT_TRUE(ani.staticFrames.empty()) << c.name;
        EXPECT_TRUE(ani.sequences.empty()) << c.name;
        // Nothing to play, nothing drawn.
        log.clear();
        ani.play(0);
        EXPECT_TRUE(log.contains("ERROR::VORLOANI::cannot find the index 0 in anifile")) << c.name;
        ani.render(0, 0);
        EXPECT_EQ(ani.currentFrame, nullptr) << c.name;
    }
}

// A typo in an anifile is named in one line (file, section, key) and read as
// it always was; the animation loads as before.
TEST_F(Animation, ATypoIsNamedInOneLineAndReadAsBefore) {
    const std::string good = aniFormat::toIni(fixture());
    {
        tbxtest::writeFile("good.ini", good);
        tbxtest::LogCapture log;
        CvorloAni ani;
        ASSERT_TRUE(ani.load("good.ini"));
        EXPECT_TRUE(log.lines().empty()) << log.joined(); // the writer's own numbers read cleanly
    }
    // Each row swaps one correct line for a typo and gives the single log line and the value
    // expected. Numbers are read up to the first character that does not fit: 0.5s gives 0.5, 3.5
    // as a whole number gives 3, and 0xFF102030 stops at the x and gives 0. The file stores that
    // colour as a signed decimal, -15720400.
    const struct {
        const char* from;
        const char* to;
        const char* line; // after "ERROR::VORLOANI::anifile typo.ini "
        std::function<void(const CvorloAni&)> readAsBefore;
    } cases[] = {
        {"rect_x2=48\n", "rect_x2=forty-eight\n", "[staticBit0-0]: rect_x2=forty-eight is not a number, read as 0",
         [](const CvorloAni& a) { EXPECT_EQ(a.staticFrames[0].bits[0].rectX2, 0.0f); }},
        {"offset_x=3\n", "offset_x=3.5\n", "[staticFrame0]: offset_x=3.5 is not a whole number, read as 3",
         [](const CvorloAni& a) { EXPECT_EQ(a.staticFrames[0].offsetX, 3.0f); }},
        {"color0=-15720400\n", "color0=0xFF102030\n",
         "[staticBit0-0]: color0=0xFF102030 is not a whole number, read as 0",
         [](const CvorloAni& a) { EXPECT_EQ(a.staticFrames[0].bits[0].quad.v[0].colour, 0u); }},
        {"time=0.5\n", "time=0.5s\n", "[dynamicFrame0-0]: time=0.5s is not a number, read as 0.5",
         [](const CvorloAni& a) { EXPECT_EQ(a.sequences[0].frames[0].time, 0.5f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = good;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        tbxtest::writeFile("typo.ini", text);
        // Each round writes other text under the same file name, so the cached profile is dropped
        // first; otherwise a round could be given the text of the one before.
        plat::profileCacheClear();
        tbxtest::LogCapture log;
        CvorloAni ani;
        ASSERT_TRUE(ani.load("typo.ini"));
        // Comparing the whole log, not searching it, also proves that the typo is reported once
        // and that nothing else in the file is complained about.
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{std::string("ERROR::VORLOANI::anifile typo.ini ") + c.line + "\n"}));
        c.readAsBefore(ani);
        ani.release();
    }
}

TEST_F(Animation, SequenceWithoutStepsPlaysNothing) {
    aniFormat::animation a = fixture();
    // It follows the fixture's own sequence, so its index is 1. An empty sequence is valid in a
    // file, unlike a missing step count.
    a.sequences.push_back(aniFormat::sequence{}); // sequence 1: no steps
    tbxtest::writeFile("a.ini", aniFormat::toIni(a));
    CvorloAni ani;
    ASSERT_TRUE(ani.load("a.ini"));
    ani.play(0);
    EXPECT_NE(ani.currentFrame, nullptr);
    tbxtest::LogCapture log;
    // Playing an empty sequence is no error, but it does stop what was showing: the current frame
    // becomes null. A bad index, by contrast, leaves the running sequence alone.
    ani.play(1);
    EXPECT_FALSE(log.contains("ERROR"));
    EXPECT_EQ(ani.currentFrame, nullptr);
    EXPECT_FALSE(ani.playing);
    ani.render(5, 5);
}

TEST_F(Animation, CopiesShareNothingWithTheirSource) {
    tbxtest::writeFile("a.ini", aniFormat::toIni(fixture()));
    // Both orders of release are tried. If the two shared a table, whichever went first would
    // leave the other playing and drawing from freed memory.
    for (bool sourceFirst : {true, false}) {
        auto* definition = new CvorloAni();
        definition->texture = 3;
        definition->textureWidth = 256;
        ASSERT_TRUE(definition->load("a.ini"));
        // Played before copying, so that the null checks below prove that copyFrom takes the
        // tables and the texture but not the state of play.
        definition->play(0);
        auto* instance = new CvorloAni();
        instance->copyFrom(*definition);
        // Fresh: not showing anything until played.
        EXPECT_EQ(instance->currentFrame, nullptr);
        EXPECT_EQ(instance->currentSequence, nullptr);
        EXPECT_EQ(instance->texture, 3u);
        EXPECT_EQ(instance->textureWidth, 256.0f);
        ASSERT_EQ(instance->staticFrameCount, 1);
        // Different addresses at the innermost level, the bits and the increments, show a deep
        // copy; equal values alone would not.
        EXPECT_NE(instance->staticFrames[0].bits.data(), definition->staticFrames[0].bits.data());
        EXPECT_NE(instance->sequences[0].frames[1].infos.data(), definition->sequences[0].frames[1].infos.data());
        EXPECT_EQ(instance->staticFrames[0].shape.balls.size(), 1u);
        EXPECT_EQ(instance->sequences[0].frames[1].infos[0].rectY2, 2.0f);
        CvorloAni* first = sourceFirst ? definition : instance;
        CvorloAni* second = sourceFirst ? instance : definition;
        first->release();
        delete first;
        // The other one still plays and draws from its own tables.
        second->play(0);
        second->render(10, 10);
        EXPECT_EQ(second->staticFrames[0].bits[1].id, 12);
        second->release();
        second->release(); // a second release frees nothing twice
        delete second;
    }
}

// ------------------------------------------------------------------ the player
// Without a graphics driver the player still advances and places its quads;
// the tests read them from the animation.

TEST_F(Animation, PlayPlacesTheFirstStepWithoutIncrements) {
    tbxtest::writeFile("a.ini", aniFormat::toIni(fixture()));
    CvorloAni ani;
    ani.textureWidth = 128;
    ani.textureHeight = 64;
    ASSERT_TRUE(ani.load("a.ini"));
    at(1.0f);
    ani.play(0);
    EXPECT_TRUE(ani.playing);
    EXPECT_EQ(ani.stepStartTime, 1.0f);
    // (frame offset + bit offset) + step offset
    EXPECT_FLOAT_EQ(ani.bitOffsetX[0], 4.75f);
    // Down: -4 of the frame, -2.5 of the bit and 10 of the step make 3.5. Across: 3 + 1.25 + 0.5 =
    // 4.75.
    EXPECT_FLOAT_EQ(ani.bitOffsetY[0], 3.5f);
    EXPECT_FLOAT_EQ(ani.bitAlpha[0][1], 128.0f);
    ani.render(100, 200);
    // Hot spot (8, 4), 16 by 8 texels, vertical scale 2, pivot (104.75, 203.5).
    const gxQuad& q = ani.bitQuad[0];
    // The scaled hot spot is taken from the pivot and the scaled size added: 104.75 - 8 = 96.75
    // and 96.75 + 16 = 112.75 across, 203.5 - 4 * 2 = 195.5 and 195.5 + 8 * 2 = 211.5 down.
    const float x[4] = {96.75f, 112.75f, 112.75f, 96.75f}, y[4] = {195.5f, 195.5f, 211.5f, 211.5f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(q.v[k].x, x[k]) << k;
        EXPECT_FLOAT_EQ(q.v[k].y, y[k]) << k;
    }
    // The rotated, mirrored bit: hot spot (0, 0), 64 by 64, scale (-1, 1),
    // turned by 0.75 about the pivot (103.5, 206).
    const gxQuad& r = ani.bitQuad[1];
    const float c = std::cos(0.75f), s = std::sin(0.75f);
    // The corners before turning. The rectangle runs from 64 to 0, but its width counts as 64, so
    // the -64 comes from the scale of -1 alone. The reversed rectangle mirrors the texels, not the
    // quad.
    const float lx[4] = {0, -64, -64, 0}, ly[4] = {0, 0, 64, 64};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(r.v[k].x, c * lx[k] - s * ly[k] + 103.5f, 1e-3) << k;
        EXPECT_NEAR(r.v[k].y, s * lx[k] + c * ly[k] + 206.0f, 1e-3) << k;
    }
    // play and render ran at the same clock time, so no increment was due.
    EXPECT_EQ(ani.tickScale, 0.0f); // no tick yet
}

TEST_F(Animation, StepsFollowTheirTimesOneARender) {
    aniFormat::animation a = fixture();
    // A chain of three steps of time 0 ahead of the fixture's two.
    aniFormat::sequence chain;
    for (int i = 0; i < 3; ++i) {
        aniFormat::step st;
        st.staticFrameId = 0;
        st.offsetX = 100.0f * i;
        // Steps 0 and 1 lead to the next one and step 2 ends the chain with -1.
        st.nextId = i + 1 < 3 ? i + 1 : -1;
        chain.steps.push_back(st);
    }
    a.sequences.push_back(chain);
    tbxtest::writeFile("a.ini", aniFormat::toIni(a));
    CvorloAni ani;
    ASSERT_TRUE(ani.load("a.ini"));

    at(2.0f);
    ani.play(0);
    const dynamicFrame* first = ani.currentStep;
    // 0.49 s into a step of 0.5 s: it must still be the first. At 2.5 exactly its time is up, so
    // reaching the time is enough to change step.
    at(2.49f);
    ani.render(0, 0);
    EXPECT_EQ(ani.currentStep, first);
    at(2.5f);
    ani.render(0, 0);
    EXPECT_EQ(ani.currentStep, &ani.sequences[0].frames[1]);
    EXPECT_EQ(ani.stepStartTime, 2.5f);
    // The step change discarded the first step's offset.
    EXPECT_FLOAT_EQ(ani.bitOffsetX[0], 4.25f);
    // 0.25 s after step 1 began at 2.5, which is its whole time.
    at(2.75f);
    ani.render(0, 0);
    EXPECT_FALSE(ani.playing); // its next is -1: ended, still shown
    EXPECT_EQ(ani.currentStep, &ani.sequences[0].frames[1]);

    // Steps of time 0: one step a render, even with no time passing.
    ani.play(1);
    std::vector<float> offsets;
    for (int i = 0; i < 4; ++i) {
        ani.render(0, 0);
        // The frame and bit offsets, 3 + 1.25, are taken away to leave the step's own. play shows
        // step 0, so the first render already gives step 1's 100 and the second step 2's 200;
        // after that the chain has ended and the last step stays.
        offsets.push_back(ani.bitOffsetX[0] - 4.25f);
    }
    EXPECT_EQ(offsets, (std::vector<float>{100, 200, 200, 200}));
    EXPECT_FALSE(ani.playing);
}

TEST_F(Animation, IncrementsScaleWithElapsedHundredths) {
    tbxtest::writeFile("a.ini", aniFormat::toIni(fixture()));
    CvorloAni ani;
    ani.textureWidth = 128;
    ani.textureHeight = 64;
    ASSERT_TRUE(ani.load("a.ini"));
    at(1.0f);
    ani.play(0);
    at(1.5f);
    ani.render(0, 0); // to step 1; no increments in the render of a step change
    EXPECT_FLOAT_EQ(ani.bitOffsetX[0], 4.25f);
    at(1.505f);
    ani.render(0, 0); // not past a hundredth: nothing
    EXPECT_FLOAT_EQ(ani.bitOffsetX[0], 4.25f);

    at(1.516f);
    ani.render(0, 0);
    // Counted from 1.5 and not from the render at 1.505: a render too soon for a tick leaves its
    // time to the next one. If it were lost, the scale here would be about 1.1.
    const float s = (1.516f - 1.5f) * 100.0f; // about 1.6
    EXPECT_NEAR(ani.tickScale, 1.6f, 1e-4);
    EXPECT_FLOAT_EQ(ani.bitOffsetX[0], 4.25f + 1.0f * s);
    // The starting value is -4 of the frame and -2.5 of the bit; step 1 has no offset of its own.
    EXPECT_FLOAT_EQ(ani.bitOffsetY[0], -6.5f - 1.0f * s);
    EXPECT_FLOAT_EQ(ani.bitRot[0], 0.01f * s);
    EXPECT_FLOAT_EQ(ani.bitHScale[0], 1.0f + 0.1f * s);
    EXPECT_FLOAT_EQ(ani.bitVScale[0], 2.0f - 0.1f * s);
    EXPECT_FLOAT_EQ(ani.bitRect[0][0], 32.0f + 0.5f * s);
    EXPECT_FLOAT_EQ(ani.bitRect[0][3], 24.0f + 2.0f * s);
    // Texture coordinates follow the rectangle.
    EXPECT_FLOAT_EQ(ani.bitQuad[0].v[0].u, (32.0f + 0.5f * s) / 128.0f);
    EXPECT_FLOAT_EQ(ani.bitQuad[0].v[2].v, (24.0f + 2.0f * s) / 64.0f);
    // Alpha 255 - 1.6 shows as 253; depths rise.
    EXPECT_EQ(ani.bitQuad[0].v[0].colour, 0xFD102030u);
    EXPECT_FLOAT_EQ(ani.bitQuad[0].v[0].z, 0.5f + 0.01f * s);
    // Bit 1 has its own increment.
    EXPECT_FLOAT_EQ(ani.bitOffsetX[1], 3.0f + 2.0f * s);

    // A second render in the same frame applies nothing more.
    const float x = ani.bitOffsetX[0];
    // The clock has not moved since the tick, so drawing an animation twice in a frame does not
    // make it run faster.
    ani.render(0, 0);
    EXPECT_EQ(ani.bitOffsetX[0], x);

    // The same change per second at another frame rate: four ticks of 0.04 s
    // make what sixteen of 0.01 s would.
    at(2.0f);
    // Playing again starts from the loaded values, so the changes gathered above do not carry over
    // into the sum below.
    ani.play(0);
    at(2.5f);
    ani.render(0, 0); // to step 1
    // Four ticks of 4 hundredths at 1 each add 16. The 0.16 s stay inside step 1's 0.25 s, so no
    // step change interferes.
    for (int i = 1; i <= 4; ++i) {
        at(2.5f + 0.04f * i);
        ani.render(0, 0);
    }
    EXPECT_NEAR(ani.bitOffsetX[0], 4.25f + 16.0f, 1e-3);

    // Ended (next -1 after 0.25 s): increments go on.
    at(2.8f);
    // 0.3 s into step 1, so this render ends the sequence. The next is 0.1 s later, 10 hundredths,
    // and moves the bit by 10 more.
    ani.render(0, 0);
    EXPECT_FALSE(ani.playing);
    const float ended = ani.bitOffsetX[0];
    at(2.9f);
    ani.render(0, 0);
    EXPECT_NEAR(ani.bitOffsetX[0], ended + 10.0f, 1e-3);
}

TEST_F(Animation, AlphaWrapsInsteadOfClamping) {
    aniFormat::animation a;
    aniFormat::frame f;
    aniFormat::bit b;
    b.colour[0] = 0xFA123456u; // alpha 250
    b.colour[1] = 0x00ABCDEFu; // alpha 0
    f.bits.push_back(b);
    a.frames.push_back(f);
    aniFormat::sequence s;
    aniFormat::step st;
    aniFormat::increment inc;
    inc.alpha[0] = 10.0f;
    inc.alpha[1] = -1.0f;
    // What alpha this leaves is not checked, only that the colour's lower three bytes are
    // untouched.
    inc.alpha[2] = 1.0e30f; // far beyond any integer
    st.increments.push_back(inc);
    // Long enough that the step does not end during the test.
    st.time = 100.0f;
    s.steps.push_back(st);
    a.sequences.push_back(s);
    tbxtest::writeFile("w.ini", aniFormat::toIni(a));
    CvorloAni ani;
    ASSERT_TRUE(ani.load("w.ini"));
    at(1.0f);
    ani.play(0);
    // 1/32 of a second is exact in binary, so the scale comes out as exactly 3.125 and can be
    // compared without a tolerance.
    at(1.03125f);
    ani.render(0, 0); // 3.125 hundredths
    EXPECT_EQ(ani.tickScale, 3.125f);
    // 250 + 10 * 3.125 = 281.25; the fraction is dropped and 281 - 256 = 25, which is 0x19.
    EXPECT_EQ(ani.bitQuad[0].v[0].colour, 0x19123456u); // 281.25 shows as 25
    EXPECT_EQ(ani.bitQuad[0].v[1].colour, 0xFDABCDEFu); // -3.125 truncates to -3, shows as 253
    EXPECT_EQ(ani.bitQuad[0].v[2].colour & 0xFFFFFFu, 0xFFFFFFu);
    // 256 exactly shows as 0.
    ani.bitAlpha[0][0] = 246.0f;
    // The scale is set by hand and the increments applied directly, without the clock: 246 + 10 *
    // 1 gives exactly 256.
    ani.tickScale = 1.0f;
    ani.applyIncrements(0);
    EXPECT_EQ(ani.bitQuad[0].v[0].colour, 0x00123456u);
}

TEST_F(Animation, BadIndexIsLoggedAndTheSequenceGoesOn) {
    tbxtest::writeFile("a.ini", aniFormat::toIni(fixture()));
    CvorloAni ani;
    ASSERT_TRUE(ani.load("a.ini"));
    at(1.0f);
    ani.play(0);
    const dynamicFrame* step = ani.currentStep;
    tbxtest::LogCapture log;
    ani.play(1);
    ani.play(-1);
    ani.play(1);
    // The error is logged on each call; a repeated bad index is not kept quiet.
    EXPECT_EQ(log.count("ERROR::VORLOANI::cannot find the index 1 in anifile\n"), 2);
    EXPECT_EQ(log.count("ERROR::VORLOANI::cannot find the index -1 in anifile\n"), 1);
    EXPECT_EQ(ani.currentStep, step);
    EXPECT_TRUE(ani.playing);
    // Not drawn, not advanced: the steps wait.
    at(9.0f);
    EXPECT_EQ(ani.currentStep, step);
    // Eight seconds have passed, far more than both steps last, yet one render moves on by a
    // single step.
    ani.render(0, 0);
    EXPECT_EQ(ani.currentStep, &ani.sequences[0].frames[1]);
}

// ------------------------------------------------------------------ drawing
namespace {

// The device with the OS driver and the graphics driver on its recording back end.
class AnimationDrawing : public Animation, public tbxtest::RecordingGx {
protected:
    // Replaces the base class's SetUp, so the device is started once, with the graphics driver. A
    // fatal failure inside start would only leave start itself, hence the wrapper, which stops
    // here too. Clearing the recording lets the tests count from zero.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start(harness, device, true));
        rec().clear();
    }
    // Runs after a failed SetUp too; the list is then still empty and gx is not used.
    void TearDown() override {
        for (gxTexture t : textures)
            gx->freeTexture(t);
    }
    // Creates a texture and notes it for TearDown, so the tests need not free it, even when an
    // assertion ends them early.
    gxTexture texture(int32_t w, int32_t h) {
        textures.push_back(gx->createTexture(w, h));
        return textures.back();
    }
    // The quads drawn in one scene, in order.
    std::vector<gxQuad> drawn(CvorloAni& ani, float x, float y) {
        return drawnBy([&] { ani.render(x, y); });
    }

    std::vector<gxTexture> textures;
};

} // namespace

TEST_F(AnimationDrawing, OneQuadPerBitWithTheGivenTexture) {
    tbxtest::writeFile("a.ini", aniFormat::toIni(fixture()));
    const gxTexture t = texture(128, 64);
    CvorloAni ani;
    // Unlike setting the fields by hand, this takes the width and height from the texture itself.
    // It comes before the load, which works out the coordinates from that size.
    ani.setTexture(t);
    EXPECT_EQ(ani.textureWidth, 128.0f);
    EXPECT_EQ(ani.textureHeight, 64.0f);
    ASSERT_TRUE(ani.load("a.ini"));
    at(1.0f);
    ani.play(0);
    const std::vector<gxQuad> quads = drawn(ani, 100, 200);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(rec().draws().size(), 1u); // one texture, one blend: one run
    EXPECT_EQ(quads[0].texture, t);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 96.75f);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 211.5f);
    EXPECT_FLOAT_EQ(quads[0].v[1].u, 0.375f);
    EXPECT_EQ(quads[0].v[1].colour, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(quads[0].v[0].z, 0.5f);
    EXPECT_EQ(rec().draws()[0].destBlend, plat::gpuValue(plat::GpuBlend::InvSrcAlpha));

    // Not yet played, or emptied: nothing drawn.
    CvorloAni idle;
    // Loaded and textured but not played, so it has no current frame to draw.
    idle.setTexture(t);
    ASSERT_TRUE(idle.load("a.ini"));
    EXPECT_TRUE(drawn(idle, 0, 0).empty());
}

TEST_F(AnimationDrawing, TheFilesOwnTextureReplacesTheGivenOne) {
    aniFormat::animation a = fixture();
    a.texture = "pic.png";
    tbxtest::writeFile("own.ini", aniFormat::toIni(a));
    // 100 by 30 texels need a texture of 128 by 32, the next powers of two. Coordinates are
    // divided by that size and not by the picture's.
    tbxtest::writeFile("pic.png", tbxtest::makePng(tbxtest::testPattern(100, 30), 100, 30));
    const gxTexture given = texture(16, 16);
    CvorloAni ani;
    ani.setTexture(given);
    ASSERT_TRUE(ani.load("own.ini"));
    ASSERT_NE(ani.texture, given);
    textures.push_back(ani.texture); // nothing in the engine frees it; the test does
    EXPECT_EQ(ani.textureWidth, 128.0f); // the picture in a power-of-two texture
    EXPECT_EQ(ani.textureHeight, 32.0f);
    for (const staticBit& b : ani.staticFrames[0].bits)
        EXPECT_EQ(b.quad.texture, ani.texture);
    EXPECT_FLOAT_EQ(ani.staticFrames[0].bits[0].quad.v[1].u, 48.0f / 128.0f);

    // A later texture changes the size increments use, not the loaded bits.
    const gxTexture later = texture(256, 256);
    // From here on the size is 256 by 256, while the loaded quads keep the file's own texture.
    ani.setTexture(later);
    at(1.0f);
    ani.play(0);
    at(1.5f);
    ani.render(0, 0);
    // Two hundredths into step 1, so increments run and the coordinates are worked out again: x1
    // is now about 32 + 0.5 * 2 = 33, divided by the new width of 256 although the quad still
    // draws from the 128 wide texture.
    at(1.52f);
    const std::vector<gxQuad> quads = drawn(ani, 0, 0);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NE(quads[0].texture, later);
    EXPECT_FLOAT_EQ(quads[0].v[0].u, ani.bitRect[0][0] / 256.0f);
}
