// The scrolling background: the window of blocks as it moves up the chain,
// the shift past the field's bottom, the end of the chain and the stop, the
// blocks as drawn, shared pictures, every background file that is refused
// (with its log line, and nothing drawn), typos named in the log, and the
// game's own backgrounds loaded without a word.
#include "engine/CgxDX9.h"
#include "engine/CtextureCache.h"
#include "game/world/presentation/Cbackground.h"
#include "platform/profile.h"
#include "tests/script/script_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using tbxtest::ScriptTest;

// A background file: its info keys, then one "dataIndex nextBlock" pair a
// block.
std::string bgFile(const std::string& info, const std::vector<std::array<int, 2>>& blocks) {
    std::string s = "[info]\n" + info;
    // The sections are named by block index from 0, which is the number that nextBlock and
    // startBlock refer to.
    for (size_t i = 0; i < blocks.size(); ++i)
        s += "[" + std::to_string(i) + "]\ndataIndex=" + std::to_string(blocks[i][0]) +
             "\nnextBlock=" + std::to_string(blocks[i][1]) + "\n";
    return s;
}

// The counts are written as given, even where they disagree with the blocks that follow, so that
// the refusal tests can use them. The speed is text, which lets a test write "nan" or "1e999".
std::string info(int numData, int numBlock, int startBlock, const char* speed = "2.0", const char* tex = "pic") {
    return "numData=" + std::to_string(numData) + "\ntexName=" + tex + "\nnumBlock=" + std::to_string(numBlock) +
           "\nstartBlock=" + std::to_string(startBlock) + "\nspeed=" + speed + "\n";
}

class Background : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // pic0.png to pic2.png serve the default name "pic" for a numData of up to 3, since a
        // picture's file name is texName, its index and ".png".
        for (int i = 0; i < 3; ++i)
            picture("pic" + std::to_string(i) + ".png", 224, 256);
    }
    // The quads one render draws.
    std::vector<gxQuad> drawn(Cbackground& bg) {
        // Without this, quads recorded by an earlier render would be counted again.
        record().clear();
        gx->beginScene(0xFF000000u);
        bg.render();
        gx->endScene();
        return harness.quads();
    }
    // The entries are block indices from the lowest block upwards, and -1 stands where the chain
    // has no further block.
    static std::array<int32_t, 3> windowOf(const Cbackground& bg) {
        return {bg.window[0], bg.window[1], bg.window[2]};
    }
};

TEST_F(Background, AFiveBlockChainShiftsPastTheFieldsBottomEndsAndStopsAt512) {
    // Each block names the next index, so the chain runs 0, 1, 2, 3, 4. Blocks 3 and 4 reuse
    // pictures 0 and 1, but the window holds blocks, not pictures.
    tbxtest::writeFile("bg.ini", bgFile(info(3, 5, 0), {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {1, -1}}));
    Cbackground bg;
    ASSERT_TRUE(bg.load("bg.ini"));
    EXPECT_EQ(windowOf(bg), (std::array<int32_t, 3>{0, 1, 2}));
    // The lowest block's top starts at y 88. It is 512 high, so its lower edge is at 600.
    EXPECT_EQ(bg.scroll, 88.0f);
    EXPECT_EQ(bg.speed, 2.0f);
    EXPECT_FALSE(bg.ended);
    // 88 + 256 x 2 = 600, exactly the limit that has to be passed before the window shifts.
    for (int i = 0; i < 256; ++i)
        bg.update();
    EXPECT_EQ(bg.scroll, 600.0f);
    EXPECT_EQ(windowOf(bg), (std::array<int32_t, 3>{0, 1, 2})) << "600 is not past the bottom";
    bg.update(); // 88 + 257 x 2 = 602
    // The shift takes off one block's height and keeps the overshoot: 602 - 512 = 90.
    EXPECT_EQ(bg.scroll, 90.0f);
    EXPECT_EQ(windowOf(bg), (std::array<int32_t, 3>{1, 2, 3}));
    // From 90, 255 frames reach 600 and the 256th reaches 602, so each of these rounds ends with
    // one shift, back at 90.
    for (int i = 0; i < 256; ++i)
        bg.update();
    EXPECT_EQ(windowOf(bg), (std::array<int32_t, 3>{2, 3, 4}));
    EXPECT_FALSE(bg.ended);
    for (int i = 0; i < 256; ++i)
        bg.update();
    EXPECT_EQ(windowOf(bg), (std::array<int32_t, 3>{3, 4, -1}));
    // The chain has ended once the top entry is -1. With {2, 3, 4} it had not, although block 4 is
    // the last.
    EXPECT_TRUE(bg.ended);
    int frames = 0;
    // From 90 at 2 a frame, 512 is met exactly after 211 frames. The cap of 1000 lets the test
    // fail instead of hanging if the speed never drops to 0.
    while (bg.speed != 0.0f && frames < 1000) {
        bg.update();
        ++frames;
    }
    EXPECT_EQ(bg.scroll, 512.0f);
    bg.update();
    EXPECT_EQ(bg.scroll, 512.0f);
    // A speed set after the end is undone in the next frame.
    bg.speed = 3.0f;
    bg.update();
    EXPECT_EQ(bg.speed, 0.0f);
    EXPECT_EQ(bg.scroll, 512.0f);
    bg.release();
}

TEST_F(Background, TheShiftComesOnlyStrictlyPastTheBottom) {
    // Four blocks leave {1, 2, 3} after one shift, so the chain has not ended and its stop cannot
    // disturb the results.
    tbxtest::writeFile("bg.ini", bgFile(info(1, 4, 0), {{0, 1}, {0, 2}, {0, 3}, {0, -1}}));
    // One update from a chosen position. 598 + 2 = 600 stays, 598.5 + 2 = 600.5 shifts to 88.5,
    // and a scroll resting at 600 with no speed does not shift either.
    const struct {
        float scroll;
        float speed;
        float after;
        // The expected window[0]: 0 when nothing shifted, 1 after one shift.
        int32_t lowest;
    } cases[] = {{598.0f, 2.0f, 600.0f, 0}, {598.5f, 2.0f, 88.5f, 1}, {600.0f, 0.0f, 600.0f, 0}};
    for (const auto& c : cases) {
        // Each case loads afresh, because a shift moves the window as well as the scroll.
        Cbackground bg;
        ASSERT_TRUE(bg.load("bg.ini"));
        bg.scroll = c.scroll;
        bg.speed = c.speed;
        bg.update();
        EXPECT_EQ(bg.scroll, c.after) << c.scroll << " + " << c.speed;
        EXPECT_EQ(bg.window[0], c.lowest) << c.scroll << " + " << c.speed;
        bg.release();
    }
}

TEST_F(Background, ATwoBlockChainIsEndedFromTheStartAndStops) {
    // The chain starts at block 1 and goes on to block 0, so the window has to follow nextBlock
    // and not the order in the file.
    tbxtest::writeFile("bg.ini", bgFile(info(2, 2, 1, "3.0"), {{0, -1}, {1, 0}}));
    Cbackground bg;
    ASSERT_TRUE(bg.load("bg.ini"));
    EXPECT_EQ(windowOf(bg), (std::array<int32_t, 3>{1, 0, -1}));
    // Two blocks fill only two of the three entries, so the end is known at load, before any
    // shift.
    EXPECT_TRUE(bg.ended);
    EXPECT_EQ(drawn(bg).size(), 2u);
    // Far more frames than the stop needs: 88 + 141 x 3 = 511, and the next step reaches 514. The
    // bounds below allow for that overshoot of less than one step.
    for (int i = 0; i < 400; ++i)
        bg.update();
    EXPECT_EQ(bg.speed, 0.0f);
    EXPECT_GE(bg.scroll, 512.0f);
    EXPECT_LT(bg.scroll, 515.0f);
    EXPECT_EQ(windowOf(bg), (std::array<int32_t, 3>{1, 0, -1}));
    bg.release();
}

TEST_F(Background, AFastSpeedAfterTheEndDoesNotShiftTheWindowBeyondTheChain) {
    tbxtest::writeFile("bg.ini", bgFile(info(2, 2, 0), {{0, 1}, {1, -1}}));
    Cbackground bg;
    ASSERT_TRUE(bg.load("bg.ini"));
    // 511 + 95 = 606 is past 600, where a chain that goes on would shift. A shift here would drop
    // block 0 and leave block 1 alone, so the window must stay and the scroll must come out at
    // 512.
    bg.scroll = 511.0f;
    bg.speed = 95.0f;
    bg.update();
    EXPECT_EQ(windowOf(bg), (std::array<int32_t, 3>{0, 1, -1}));
    EXPECT_EQ(bg.scroll, 512.0f);
    EXPECT_EQ(drawn(bg).size(), 2u);
    bg.update();
    EXPECT_EQ(bg.speed, 0.0f);
    bg.release();
}

TEST_F(Background, AChainThatLoopsBackScrollsForEver) {
    // Block 2 leads back to block 1, so the chain runs 0, 1, 2, 1, 2 and so on, and never meets a
    // -1.
    tbxtest::writeFile("bg.ini", bgFile(info(2, 3, 0, "7.5"), {{0, 1}, {1, 2}, {0, 1}}));
    Cbackground bg;
    ASSERT_TRUE(bg.load("bg.ini"));
    // 5000 x 7.5 = 37500, which is about 73 shifts of 512, many times round the loop.
    for (int i = 0; i < 5000; ++i)
        bg.update();
    EXPECT_FALSE(bg.ended);
    EXPECT_EQ(bg.speed, 7.5f);
    // A shift happens only above 600 and takes off 512, so the scroll lands strictly above 88.
    // Between shifts it may rest on 600 itself, hence the looser upper bound.
    EXPECT_GT(bg.scroll, 88.0f);
    EXPECT_LE(bg.scroll, 600.0f);
    EXPECT_EQ(drawn(bg).size(), 3u);
    bg.release();
}

TEST_F(Background, BlocksAreDrawnEdgeToEdgeAtDoubleSizeBehindEverything) {
    tbxtest::writeFile("bg.ini", bgFile(info(3, 3, 0), {{0, 1}, {1, 2}, {2, -1}}));
    Cbackground bg;
    ASSERT_TRUE(bg.load("bg.ini"));
    bg.scroll = 100.0f;
    const std::vector<gxQuad> quads = drawn(bg);
    ASSERT_EQ(quads.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const gxQuad& q = quads[k];
        // Each further block sits one height of 512 above the one before: with the scroll at 100
        // the tops are 100, -412 and -924.
        const float top = 100.0f - 512.0f * static_cast<float>(k);
        EXPECT_EQ(q.v[0].x, 0.0f);
        EXPECT_EQ(q.v[0].y, top);
        // 448 x 512 is the 224 x 256 picture at twice its size. v[0] is the top-left corner and
        // v[2] the one opposite.
        EXPECT_EQ(q.v[2].x, 448.0f);
        EXPECT_EQ(q.v[2].y, top + 512.0f);
        EXPECT_EQ(q.v[0].z, 1.0f);
        // The texture is looked up through the window, which ties the k-th quad to the k-th block
        // of the chain and so checks the order too.
        EXPECT_EQ(q.texture, bg.blocks[bg.window[k]].texture);
        // The comparison before this one would also pass if both sides were 0, that is, if no
        // texture had been made.
        EXPECT_NE(q.texture, 0u);
        // The 224 x 256 texels at the top-left of a 256 x 256 texture.
        EXPECT_EQ(q.v[0].u, 0.0f);
        EXPECT_EQ(q.v[0].v, 0.0f);
        EXPECT_EQ(q.v[2].u, 224.0f / 256.0f);
        EXPECT_EQ(q.v[2].v, 1.0f);
    }
    // Set by hand while window[2] still names block 2: the third quad goes away because of the
    // flag, not because of the index.
    bg.ended = true;
    EXPECT_EQ(drawn(bg).size(), 2u);
    bg.release();
}

TEST_F(Background, BlocksOfOnePictureShareOneTextureAndReleaseFreesThem) {
    // Blocks 0 and 2 use picture 0, and blocks 1 and 3 use picture 1.
    tbxtest::writeFile("bg.ini", bgFile(info(2, 4, 0), {{0, 1}, {1, 2}, {0, 3}, {1, -1}}));
    Cbackground bg;
    ASSERT_TRUE(bg.load("bg.ini"));
    EXPECT_EQ(bg.blocks[0].texture, bg.blocks[2].texture);
    EXPECT_EQ(bg.blocks[1].texture, bg.blocks[3].texture);
    EXPECT_NE(bg.blocks[0].texture, bg.blocks[1].texture);
    // One entry for each picture, not one for each of the four blocks.
    EXPECT_EQ(CtextureCache::instance()->memoryTextures.size(), 2u);
    bg.release();
    EXPECT_TRUE(CtextureCache::instance()->memoryTextures.empty());
    EXPECT_EQ(bg.images[0].data, nullptr);
    EXPECT_EQ(bg.blocks[0].sprite, nullptr);
    // A released background can still be rendered and then draws nothing.
    EXPECT_TRUE(drawn(bg).empty());
}

TEST_F(Background, ARefusedFileIsLoggedAndDrawsNothing) {
    // "[info]" and its line end make 7 bytes, one fewer than the 8 that are required.
    tbxtest::writeFile("short.ini", "[info]\n");
    // The tag is 8 characters long, so it fills exactly the first 8 bytes, in front of an
    // otherwise good file.
    tbxtest::writeFile("tagged.ini", "move_bin" + bgFile(info(1, 2, 0), {{0, 1}, {0, -1}}));
    // The name is 30 characters and would fit by itself. The index and ".png" make it 35, so the
    // limit of 31 applies to the whole file name.
    tbxtest::writeFile("longname.ini", bgFile(info(1, 2, 0, "1", "a_picture_name_that_is_too_lon"), {{0, 1}, {0, -1}}));
    // Each case has one fault that load() has to catch, with the numbers of that fault repeated in
    // its log line.
    const struct {
        const char* name;
        std::string text; // empty: the file is not written
        const char* logged;
    } cases[] = {
        {"missing.ini", "", "ERROR::BG::cannot open background file missing.ini"},
        {"short.ini", "", "ERROR::BG::background file short.ini is shorter than 8 bytes"},
        {"tagged.ini", "", "ERROR::BG::background file tagged.ini is tagged move_bin, which is not read"},
        {"noinfo.ini", "; nothing but a comment here\n",
         "ERROR::BG::background file noinfo.ini: numData -1 is not 0 to 16"},
        {"data.ini", bgFile(info(17, 2, 0), {{0, 1}, {0, -1}}),
         "ERROR::BG::background file data.ini: numData 17 is not 0 to 16"},
        {"blocks.ini", bgFile(info(1, 33, 0), {{0, 1}, {0, -1}}),
         "ERROR::BG::background file blocks.ini: numBlock 33 is not 0 to 32"},
        {"nostart.ini", bgFile(info(1, 2, -1), {{0, 1}, {0, -1}}),
         "ERROR::BG::background file nostart.ini: startBlock -1 is not one of its 2 blocks"},
        {"farstart.ini", bgFile(info(1, 2, 2), {{0, 1}, {0, -1}}),
         "ERROR::BG::background file farstart.ini: startBlock 2 is not one of its 2 blocks"},
        {"index.ini", bgFile(info(2, 3, 0), {{0, 1}, {2, 2}, {1, -1}}),
         "ERROR::BG::background file index.ini: block 1 has dataIndex 2, not one of its 2 pictures"},
        {"negindex.ini", bgFile(info(2, 2, 0), {{-1, 1}, {1, -1}}),
         "ERROR::BG::background file negindex.ini: block 0 has dataIndex -1, not one of its 2 pictures"},
        {"one.ini", bgFile(info(1, 1, 0), {{0, -1}}),
         "ERROR::BG::background file one.ini: its chain from block 0 has one block only"},
        {"onestart.ini", bgFile(info(1, 3, 2), {{0, 1}, {0, -1}, {0, -1}}),
         "ERROR::BG::background file onestart.ini: its chain from block 2 has one block only"},
        {"outside.ini", bgFile(info(1, 3, 0), {{0, 1}, {0, 3}, {0, -1}}),
         "ERROR::BG::background file outside.ini: block 1 has nextBlock 3, not one of its 3 blocks"},
        {"below.ini", bgFile(info(1, 2, 0), {{0, -2}, {0, -1}}),
         "ERROR::BG::background file below.ini: block 0 has nextBlock -2, not one of its 2 blocks"},
        {"longname.ini", "",
         "ERROR::BG::background file longname.ini: picture name a_picture_name_that_is_too_lon0.png is longer "
         "than 31 characters"},
        {"nopic.ini", bgFile(info(3, 2, 0, "1", "nopic"), {{0, 1}, {2, -1}}),
         "ERROR::BG::background file nopic.ini: cannot open picture nopic0.png"},
        {"nan.ini", bgFile(info(1, 2, 0, "nan"), {{0, 1}, {0, -1}}),
         "ERROR::BG::background file nan.ini: its speed is not a number"},
        {"inf.ini", bgFile(info(1, 2, 0, "inf"), {{0, 1}, {0, -1}}),
         "ERROR::BG::background file inf.ini: its speed is not a number"},
        {"huge.ini", bgFile(info(1, 2, 0, "1e999"), {{0, 1}, {0, -1}}),
         "ERROR::BG::background file huge.ini: its speed is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // missing.ini must not exist, and the other cases with an empty text were written above.
        if (!c.text.empty())
            tbxtest::writeFile(c.name, c.text);
        // A new capture for each case keeps the counts below to this one load.
        tbxtest::LogCapture log;
        Cbackground bg;
        EXPECT_FALSE(bg.load(c.name));
        EXPECT_FALSE(bg.loaded());
        EXPECT_EQ(log.count(c.logged), 1) << log.joined();
        // Exactly one line in all: the load gives up at the first fault and does not go on to
        // report others.
        EXPECT_EQ(log.lines().size(), 1u) << log.joined();
        // A refusal must leave no block with a sprite and no picture data behind, wherever in the
        // load it came.
        for (const bgBlock& b : bg.blocks)
            EXPECT_EQ(b.sprite, nullptr);
        for (const bgImage& im : bg.images)
            EXPECT_EQ(im.data, nullptr);
        // Updating and rendering have to cope with a background that did not load.
        bg.update();
        EXPECT_TRUE(drawn(bg).empty());
        EXPECT_TRUE(CtextureCache::instance()->memoryTextures.empty());
    }
}

TEST_F(Background, APictureOfNoBytesOrThatStopsShortIsRefused) {
    // The file exists, so opening it succeeds and the refusal comes from the check of its size.
    tbxtest::writeFile("e0.png", "");
    tbxtest::writeFile("empty.ini", bgFile(info(1, 2, 0, "1", "e"), {{0, 1}, {0, -1}}));
    tbxtest::LogCapture log;
    Cbackground bg;
    EXPECT_FALSE(bg.load("empty.ini"));
    EXPECT_TRUE(log.contains("ERROR::BG::background file empty.ini: picture e0.png has 0 bytes, not 1 to 16777216"));
    // Pictures already read are freed when a later one fails.
    tbxtest::writeFile("bg.ini", bgFile(info(3, 2, 0, "1", "pic"), {{0, 1}, {1, -1}}));
    // The file asks for three pictures but its blocks use only 0 and 1. The missing third is still
    // an error, and by then pic0.png and pic1.png have been read.
    std::remove("pic2.png");
    // The same object is loaded again after its failed load, so the first failure must not get in
    // the way of the second.
    EXPECT_FALSE(bg.load("bg.ini"));
    EXPECT_TRUE(log.contains("cannot open picture pic2.png"));
    for (const bgImage& im : bg.images)
        EXPECT_EQ(im.data, nullptr);
}

TEST_F(Background, TheStageScriptsLoadBGAndChangeBGSpeedReachTheWorldsBackground) {
    tbxtest::writeFile("bg.ini", bgFile(info(2, 3, 0, "1.5"), {{0, 1}, {1, 2}, {0, -1}}));
    // The background is loaded at the setup tick -1, and the speed changes at tick 3, when two
    // frames have scrolled at 1.5.
    stageScript(1, "function portal() setTick(-1) loadBG('bg.ini') setTick(3) changeBGSpeed(4) end");
    enterGaming();
    ASSERT_NE(world->background, nullptr);
    ASSERT_TRUE(world->background->loaded());
    EXPECT_EQ(world->background->scroll, 89.5f); // tick 1 has scrolled it once
    frames(2);
    EXPECT_EQ(world->background->speed, 4.0f);
    // Tick 2 still adds 1.5 and tick 3 already adds 4, giving 95. The new speed is therefore set
    // before the scroll of the same tick.
    EXPECT_EQ(world->background->scroll, 89.5f + 1.5f + 4.0f);
    // The stage's end keeps it; the next loadBG replaces it.
    world->clear(false);
    world->loadStage(1, false);
    EXPECT_TRUE(world->background->loaded());
    // Two textures for the two pictures, not four: the second load does not pile its textures on
    // top of the first's.
    EXPECT_EQ(CtextureCache::instance()->memoryTextures.size(), 2u);
}

// A typo in a background file is named in one line (file, section, key) and
// read as it always was; a value so read that the file's rules refuse is
// refused with its own line after it.
TEST_F(Background, ATypoInABackgroundFileIsNamedAndReadAsBefore) {
    // The file of a two-block chain, with one piece of its text replaced.
    const std::string good =
        "[info]\n" + info(2, 2, 0) + "[0]\ndataIndex=0\nnextBlock=1\n[1]\ndataIndex=1\nnextBlock=-1\n";
    // Only the first match is replaced. "nextBlock=1" hits block 0, since block 1 has
    // "nextBlock=-1". A piece that is not in the text makes replace() throw.
    auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines; // after "ERROR::BG::background file typo.ini"
        // False where the value as read breaks a rule: "six" becomes 0 pictures, so block 0's
        // dataIndex 0 is out of range and a second line follows.
        bool loads;
        // Looks at the loaded background for the value that the log line says was read. It does
        // nothing for the refused file.
        std::function<void(const Cbackground&)> readAsBefore;
    } cases[] = {
        {"a word for the start block", with("startBlock=0", "startBlock=first"),
         {" [info]: startBlock=first is not a number, read as 0"}, true,
         [](const Cbackground& bg) { EXPECT_EQ(bg.window[0], 0); }},
        {"a unit after the speed", with("speed=2.0", "speed=1.5px"),
         {" [info]: speed=1.5px is not a number, read as 1.5"}, true,
         [](const Cbackground& bg) { EXPECT_EQ(bg.speed, 1.5f); }},
        {"a word for a picture", with("dataIndex=1", "dataIndex=one"),
         {" [1]: dataIndex=one is not a number, read as 0"}, true,
         [](const Cbackground& bg) { EXPECT_EQ(bg.blocks[1].texture, bg.blocks[0].texture); }},
        {"a fraction for a block", with("nextBlock=1", "nextBlock=1.0"),
         {" [0]: nextBlock=1.0 is not a whole number, read as 1"}, true,
         [](const Cbackground& bg) { EXPECT_EQ(bg.window[1], 1); }},
        {"a word for the picture count", with("numData=2", "numData=six"),
         {" [info]: numData=six is not a number, read as 0", ": block 0 has dataIndex 0, not one of its 0 pictures"},
         false, [](const Cbackground&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tbxtest::writeFile("typo.ini", c.text);
        // Every case rewrites typo.ini under the same name, so text cached from the case before
        // must not answer for it.
        plat::profileCacheClear();
        tbxtest::LogCapture log;
        Cbackground bg;
        EXPECT_EQ(bg.load("typo.ini"), c.loads);
        std::vector<std::string> lines;
        for (const std::string& l : c.lines)
            lines.push_back("ERROR::BG::background file typo.ini" + l + "\n");
        // The whole list is compared, so an extra line fails, and so does a refusal logged ahead
        // of the typo that led to it.
        EXPECT_EQ(log.lines(), lines);
        c.readAsBefore(bg);
        bg.release();
    }
}

// The game's own backgrounds, as the stages load them: not one line.
TEST_F(Background, TheGamesOwnBackgroundsLoadWithoutAWord) {
    tbxtest::linkContent({"LuaScript"});
    for (const char* name : {"bg1.ini", "bg2.ini"}) {
        SCOPED_TRACE(name);
        tbxtest::LogCapture log;
        Cbackground bg;
        // These files are not written by the test, so the strict checks above are held against
        // real data here.
        EXPECT_TRUE(bg.load(name));
        EXPECT_TRUE(log.lines().empty()) << log.joined();
        bg.release();
    }
}

} // namespace
