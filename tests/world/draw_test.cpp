// Draw definitions read from draw files and their instances, drawn on the
// graphics driver's recording back end: sprite or animation mode, the ship
// type in front of the shot draws' texture names, one shape for all clips,
// the clip that follows a clip that has ended, the one-frame hit tint,
// files that describe more clips, or other clips, than a draw has, typos
// named in the log, and the game's own draw files read without a word.
#include "engine/CcdShape.h"
#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/CtextureCache.h"
#include "engine/CvorloAni.h"
#include "engine/VorloDevice.h"
#include "game/world/objects/Cdraw.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/profile.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/recording_gx.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Draws : tbxtest::GameTest, tbxtest::RecordingGx {
    void SetUp() override {
        plat::profileCacheClear();
        ASSERT_NO_FATAL_FAILURE(start(harness, device, true));
        os = CosWin32::current();
        ASSERT_NE(os, nullptr);
        picture("sheet.png", 64, 64);
        at(10.0f);
    }
    void TearDown() override {
        CtextureCache::instance()->releaseAll();
    }
    void at(float seconds) { os->gameTime = seconds; }
    static void picture(const char* name, int w, int h) {
        tbxtest::writeFile(name, tbxtest::makePng(tbxtest::testPattern(w, h), w, h));
    }
    // The quads of one draw call, in one scene.
    std::vector<gxQuad> drawn(Cdraw& d, float x, float y) {
        return drawnBy([&] { d.draw(x, y); });
    }
    // The top-left texel of the quad the sprite shows now.
    static std::pair<float, float> frameCorner(const Csprite& s) {
        return {s.quad.v[0].u * static_cast<float>(s.texWidth), s.quad.v[0].v * static_cast<float>(s.texHeight)};
    }

    VorloDevice* device = nullptr;
    CosWin32* os = nullptr;
    tbxtest::LogCapture log;
};

// A one-bit animation of one sequence, 16 by 16 texels.
const char* const kAnifile = "[global]\nnum_aniIndex=1\nnum_staticFrame=1\n"
                             "[staticFrame0]\nnum_staticBit=1\n"
                             "[staticBit0-0]\nrect_x1=0\nrect_y1=0\nrect_x2=16\nrect_y2=16\nhotpoint_x=8\nhotpoint_y=8\n"
                             "[aniIndex0]\nnum_dynamicFrame=1\n"
                             "[dynamicFrame0-0]\ntime=1\nstaticFrameId=0\nm_nextId=-1\n";

} // namespace

TEST_F(Draws, WithoutAniADrawIsAnAnimation) {
    tbxtest::writeFile("boss.ani", kAnifile);
    // Clip sections are not read in animation mode.
    tbxtest::writeFile("anim.ini", "[global]\ntexture=sheet.png\nanifile=boss.ani\nstateNum=2\n"
                                   "[state0]\nwidth=8\nrectNum=1\nrect0x2=5\nrect0y2=5\n");
    const Cdraw def("anim.ini", 30, 0);
    EXPECT_EQ(def.getId(), 30);
    EXPECT_EQ(def.getMode(), -1);
    EXPECT_EQ(def.getSprite(), nullptr);
    EXPECT_EQ(def.getClipCount(), 0);
    EXPECT_TRUE(def.getShape()->rects.empty());
    const gxTexture sheet = def.getTexture();
    ASSERT_NE(sheet, 0u);

    Cdraw d(30, def);
    ASSERT_NE(d.getAnimation(), nullptr);
    EXPECT_EQ(d.getTexture(), 0u); // instances hold no texture of their own
    const std::vector<gxQuad> quads = drawn(d, 100, 50);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, sheet);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 92.0f);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 58.0f);

    // The sequence the animation does not have is the animation's to refuse.
    log.clear();
    d.setSeq(4);
    EXPECT_TRUE(log.contains("ERROR::VORLOANI::cannot find the index 4"));
    EXPECT_EQ(drawn(d, 100, 50).size(), 1u);

    // A file that is not there gives an animation too, that draws nothing.
    log.clear();
    Cdraw missing("nothere.ini", 31, 0);
    EXPECT_TRUE(log.contains("ERROR::WORLD::cannot open draw file nothere.ini"));
    EXPECT_NE(missing.getAnimation(), nullptr);
    Cdraw m(31, missing);
    EXPECT_TRUE(drawn(m, 0, 0).empty());
}

TEST_F(Draws, ShotDrawsTakeTheShipTypeInFrontOfTheirTexture) {
    picture("shot.png", 8, 8);
    picture("0shot.png", 16, 8);
    picture("1shot.png", 32, 8);
    picture("2shot.png", 64, 8);
    tbxtest::writeFile("shot.ini", "[global]\nani=0\ntexture=shot.png\nstateNum=0\n");
    const struct {
        int32_t id, shipType, width;
    } cases[] = {{0, 0, 16}, {5, 1, 32}, {11, 2, 64}, {12, 2, 8}, {80, 1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Cdraw def("shot.ini", c.id, c.shipType);
        EXPECT_EQ(gx->textureWidth(def.getTexture()), c.width);
        ASSERT_NE(def.getSprite(), nullptr);
        EXPECT_EQ(def.getSprite()->texture, def.getTexture());
    }
}

TEST_F(Draws, ASpriteWithoutClipsHasNoShapeAndDrawsSafely) {
    tbxtest::writeFile("empty.ini", "[global]\nani=0\ntexture=sheet.png\nstateNum=0\n");
    const Cdraw def("empty.ini", 20, 0);
    EXPECT_EQ(def.getMode(), 0);
    EXPECT_EQ(def.getAnimation(), nullptr);
    EXPECT_EQ(def.getClipCount(), 0);
    ASSERT_NE(def.getShape(), nullptr);
    EXPECT_TRUE(def.getShape()->rects.empty() && def.getShape()->balls.empty());
    Cdraw d(20, def);
    for (int i = 0; i < 3; ++i) {
        at(10.0f + static_cast<float>(i));
        drawn(d, 1, 1);
    }
    EXPECT_EQ(d.getSprite()->clip, 0);

    // An empty draw draws nothing and has an empty shape.
    Cdraw none;
    EXPECT_EQ(none.getSprite(), nullptr);
    EXPECT_TRUE(drawn(none, 1, 1).empty());
    EXPECT_TRUE(none.getShape()->rects.empty());
}

TEST_F(Draws, OneSharedShapeServesEveryClip) {
    tbxtest::writeFile("shape.ini", "[global]\nani=0\ntexture=sheet.png\nstateNum=2\n"
                                    "[state0]\nwidth=16\nheight=16\nframe=1\n"
                                    "[state1]\nwidth=16\nheight=16\nframe=1\nrectNum=2\nballNum=1\n"
                                    "rect0x1=-4\nrect0y1=-3\nrect0x2=4\nrect0y2=3\n"
                                    "rect1x1=10\nrect1x2=12\nrect1y1=0\nrect1y2=2\n"
                                    "ball0posx=1\nball0posy=-2\nball0radius=6\n");
    auto def = std::make_unique<Cdraw>("shape.ini", 40, 0);
    Cdraw d(40, *def);
    EXPECT_EQ(d.getSprite()->clip, 0);
    const CcdShape* shape = d.getShape();
    EXPECT_EQ(shape, def->getShape()); // shared, not copied
    ASSERT_EQ(shape->rects.size(), 2u);
    EXPECT_EQ(shape->rects[0].x1, -4.0f);
    EXPECT_EQ(shape->rects[0].y1, -3.0f);
    EXPECT_EQ(shape->rects[0].x2, 4.0f);
    EXPECT_EQ(shape->rects[0].y2, 3.0f);
    EXPECT_EQ(shape->rects[1].x2, 12.0f);
    ASSERT_EQ(shape->balls.size(), 1u);
    EXPECT_EQ(shape->balls[0].y, -2.0f);
    EXPECT_EQ(shape->balls[0].radius, 6);

    // The instance keeps the shape when the definition is gone.
    def.reset();
    EXPECT_EQ(d.getShape(), shape);
    EXPECT_EQ(shape->rects.size(), 2u);
    CcdShape point;
    point.addRect(0, 0, 1, 1);
    EXPECT_TRUE(d.getShape()->hit(point, 100, 100, 100, 100));
}

TEST_F(Draws, AClipWithoutLoopIsFollowedByItsNextInTheDrawInWhichItEnds) {
    // Clip 0: three 32 by 32 frames from (32, 0) wrapping at the texture's
    // width, then clip 2; clip 2 loops, so its next never comes.
    tbxtest::writeFile("clips.ini", "[global]\nani=0\ntexture=sheet.png\nstateNum=3\n"
                                    "[state0]\nx=32\ny=0\nwidth=32\nheight=32\nhotPointX=16\nhotPointY=8\n"
                                    "frame=3\nfps=10\nloop=0\nnext=2\n"
                                    "[state1]\nwidth=4\nheight=4\nframe=1\n"
                                    "[state2]\nx=0\ny=48\nwidth=16\nheight=16\nhotPointX=8\nhotPointY=8\n"
                                    "frame=2\nfps=10\nloop=1\nnext=0\nhscale=1\nvscale=3\nz=0.5\n");
    const Cdraw def("clips.ini", 50, 0);
    EXPECT_EQ(def.getNext(0), 2);
    EXPECT_EQ(def.getNext(1), -1);
    EXPECT_EQ(def.getNext(2), 0);
    at(10.0f);
    Cdraw d(50, def);
    const Csprite* s = d.getSprite();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, 0);
    // The last section read sets the scales and depth.
    EXPECT_EQ(s->hscale, 1.0f);
    EXPECT_EQ(s->vscale, 3.0f);
    EXPECT_EQ(s->z, 0.5f);

    std::vector<gxQuad> q = drawn(d, 100, 100);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(frameCorner(*s), std::make_pair(32.0f, 0.0f));
    EXPECT_FLOAT_EQ(q[0].v[0].x, 84.0f);  // 100 - 16 * 1
    EXPECT_FLOAT_EQ(q[0].v[0].y, 76.0f);  // 100 - 8 * 3
    EXPECT_FLOAT_EQ(q[0].v[2].y, 172.0f); // 100 + 24 * 3
    at(10.15f);
    drawn(d, 100, 100);
    EXPECT_EQ(frameCorner(*s), std::make_pair(0.0f, 32.0f)); // wrapped to the next row
    at(10.3f);
    drawn(d, 100, 100);
    EXPECT_EQ(frameCorner(*s), std::make_pair(32.0f, 32.0f));
    EXPECT_EQ(s->clip, 0);
    // This draw ends clip 0: it shows clip 0's last frame and goes on to clip 2.
    at(10.45f);
    q = drawn(d, 100, 100);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(q[0].v[0].v, 0.5f);
    EXPECT_EQ(s->clip, 2);
    EXPECT_TRUE(s->playing);
    EXPECT_EQ(frameCorner(*s), std::make_pair(0.0f, 48.0f));
    for (int i = 1; i <= 10; ++i) {
        at(10.45f + 0.15f * static_cast<float>(i));
        drawn(d, 100, 100);
        EXPECT_EQ(s->clip, 2);
    }

    // setSeq plays a described clip from its first frame.
    d.setSeq(1);
    EXPECT_EQ(s->clip, 1);
    EXPECT_EQ(s->srcW, 4);
}

TEST_F(Draws, ATintShowsForOneDrawnFrame) {
    tbxtest::writeFile("tint.ini", "[global]\nani=0\ntexture=sheet.png\nstateNum=1\n"
                                   "[state0]\nwidth=16\nheight=16\nframe=1\nloop=1\n");
    const Cdraw def("tint.ini", 60, 0);
    Cdraw d(60, def);
    const struct {
        int32_t level, kept;
        uint32_t colour;
    } cases[] = {
        {3, 3, 0xFFFF4B4Bu}, {1, 1, 0xFFFF1919u}, {10, 10, 0xFFFFFAFAu}, {14, 10, 0xFFFFFAFAu}, {-3, 0, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        d.setTintLevel(c.level);
        EXPECT_EQ(d.getTintLevel(), c.kept);
        std::vector<gxQuad> q = drawn(d, 10, 10);
        ASSERT_EQ(q.size(), 1u);
        for (const gxVertex& v : q[0].v)
            EXPECT_EQ(v.colour, c.colour);
        EXPECT_EQ(d.getTintLevel(), 0);
        q = drawn(d, 10, 10);
        ASSERT_EQ(q.size(), 1u);
        for (const gxVertex& v : q[0].v)
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    }
    EXPECT_EQ(d.getTintColour(), 0xFFFFFAFAu); // the colour of the last tint

    // A new instance starts untinted.
    d.setTintLevel(5);
    d.instanceFrom(def);
    EXPECT_EQ(d.getTintLevel(), 0);
    EXPECT_EQ(d.getTintColour(), 0xFFFFFFFFu);
}

TEST_F(Draws, ClipsAndShapesBeyondTheDrawsLimitsAreCut) {
    std::string text = "[global]\nani=0\ntexture=sheet.png\nstateNum=9\n";
    for (int i = 0; i < 9; ++i)
        text += "[state" + std::to_string(i) + "]\nwidth=8\nheight=8\nframe=1\nfps=10\nloop=0\nnext=" +
                std::to_string(i == 1 ? 9 : (i == 2 ? 8 : (i == 3 ? -5 : i + 1))) + "\n";
    text += "[state0]\nrectNum=1000\nballNum=-5\n";
    for (int j = 0; j < 40; ++j)
        text += "rect" + std::to_string(j) + "x2=" + std::to_string(j + 1) + "\n";
    tbxtest::writeFile("big.ini", text);
    const Cdraw def("big.ini", 70, 0);
    EXPECT_EQ(def.getClipCount(), 8);
    EXPECT_TRUE(log.contains("ERROR::WORLD::draw file big.ini: stateNum 9, only 8 clips are read"));
    EXPECT_TRUE(log.contains("rectNum 1000, only 32 are read"));
    EXPECT_EQ(def.getShape()->rects.size(), 32u);
    EXPECT_EQ(def.getShape()->rects.back().x2, 32.0f);
    EXPECT_TRUE(def.getShape()->balls.empty());
    // Next entries that name no clip of the file are none.
    const int32_t nexts[] = {1, -1, -1, -1, 5, 6, 7, -1};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(def.getNext(i), nexts[i]) << i;
    EXPECT_EQ(log.count("next 9 is no clip"), 1);
    EXPECT_EQ(log.count("next 8 is no clip"), 2); // clips 2 and 7
    EXPECT_EQ(def.getNext(8), -1);
    EXPECT_EQ(def.getNext(-1), -1);

    Cdraw d(70, def);
    Csprite* s = d.getSprite();
    for (int32_t seq : {8, 9, -1, 1000}) {
        d.setSeq(seq);
        EXPECT_EQ(s->clip, 0) << seq;
    }
    d.setSeq(7);
    EXPECT_EQ(s->clip, 7);
    // Clip 7 ends and names clip 8: it stays ended on its frame.
    for (int i = 1; i <= 3; ++i) {
        at(10.0f + static_cast<float>(i));
        EXPECT_EQ(drawn(d, 0, 0).size(), 1u);
    }
    EXPECT_EQ(s->clip, 7);
    EXPECT_FALSE(s->playing);

    // With fewer clips described, the others are none and setSeq skips them.
    tbxtest::writeFile("few.ini", "[global]\nani=0\ntexture=sheet.png\nstateNum=2\n"
                                  "[state0]\nwidth=8\nframe=1\nnext=1\n[state1]\nwidth=8\nframe=1\nnext=3\n");
    const Cdraw few("few.ini", 71, 0);
    EXPECT_EQ(few.getNext(0), 1);
    EXPECT_EQ(few.getNext(1), -1);
    for (int32_t i = 2; i < 8; ++i)
        EXPECT_EQ(few.getNext(i), -1) << i;
    Cdraw f(71, few);
    f.setSeq(3);
    EXPECT_EQ(f.getSprite()->clip, 0);
}

TEST_F(Draws, ADrawIsMadeAgainInPlace) {
    tbxtest::writeFile("boss.ani", kAnifile);
    tbxtest::writeFile("a.ini", "[global]\nani=0\ntexture=sheet.png\nstateNum=1\n"
                                "[state0]\nwidth=16\nheight=16\nframe=1\nrectNum=1\nrect0x2=3\n");
    tbxtest::writeFile("b.ini", "[global]\nani=1\ntexture=sheet.png\nanifile=boss.ani\n");
    tbxtest::writeFile("c.ini", "[global]\nani=0\ntexture=sheet.png\nstateNum=1\n"
                                "[state0]\nwidth=8\nheight=8\nframe=1\nballNum=1\nball0radius=9\n");
    const Cdraw a("a.ini", 1, 0), b("b.ini", 2, 0), c("c.ini", 3, 0);
    Cdraw d;
    d.instanceFrom(a);
    EXPECT_EQ(d.getId(), 1);
    EXPECT_EQ(d.getShape(), a.getShape());
    EXPECT_EQ(drawn(d, 0, 0).size(), 1u);
    d.instanceFrom(b);
    EXPECT_EQ(d.getId(), 2);
    EXPECT_EQ(d.getSprite(), nullptr);
    ASSERT_NE(d.getAnimation(), nullptr);
    EXPECT_TRUE(d.getShape()->rects.empty());
    EXPECT_EQ(drawn(d, 0, 0).size(), 1u);
    d.instanceFrom(c);
    EXPECT_EQ(d.getAnimation(), nullptr);
    ASSERT_NE(d.getSprite(), nullptr);
    EXPECT_EQ(d.getShape(), c.getShape());
    EXPECT_EQ(d.getShape()->balls.at(0).radius, 9);
    const std::vector<gxQuad> q = drawn(d, 0, 0);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].v[2].x, 16.0f); // c's frame at c's default scale of 2
    // An instance may be made from an instance.
    Cdraw e(3, d);
    EXPECT_EQ(e.getShape(), c.getShape());

    // Made empty again, a draw draws nothing and lets go of the shape.
    EXPECT_FALSE(d.isEmpty());
    d.instanceFrom(b);
    d.reset();
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(d.getAnimation(), nullptr);
    EXPECT_EQ(d.getSprite(), nullptr);
    EXPECT_TRUE(d.getShape()->balls.empty());
    EXPECT_TRUE(drawn(d, 0, 0).empty());
    d.setSeq(0);
    d.instanceFrom(a);
    EXPECT_EQ(drawn(d, 0, 0).size(), 1u);
}

// A typo in a draw file changes the look or the hit box without a sign in
// play: each one is named in one line (file, section, key), and the value
// used is the one the file has always given.
TEST_F(Draws, ATypoInADrawFileIsNamedInOneLineAndReadAsBefore) {
    // A fighter: one clip of 16 by 16 with a hit box, one line replaced.
    const std::vector<std::string> good = {
        "[global]", "ani=0", "texture=sheet.png", "stateNum=1", "[state0]", "width=16", "height=16",
        "frame=2", "fps=10", "loop=1", "hscale=2", "rectNum=1", "rect0x1=-4", "rect0x2=4", "ballNum=0",
    };
    const struct {
        const char* replaced; // the line the typo replaces
        const char* typo;
        int32_t id;
        const char* line;                             // the warning, after "ERROR::WORLD::draw file typo.ini "
        std::function<void(const Cdraw&)> readAsBefore; // the value used
    } cases[] = {
        {"stateNum=1", "stateNum=three", 100, "[global]: stateNum=three is not a number, read as 0",
         [](const Cdraw& d) { EXPECT_EQ(d.getClipCount(), 0); }},
        {"stateNum=1", "stateNum=-7", 100, "[global]: stateNum -7 is below 0, no clips are read",
         [](const Cdraw& d) { EXPECT_EQ(d.getClipCount(), 0); }},
        {"width=16", "width=wide", 100, "[state0]: width=wide is not a number, read as 0",
         [](const Cdraw& d) { EXPECT_EQ(d.getSprite()->clips[0].frameW, 0.0f); }},
        {"width=16", "width=1e9", 100, "[state0]: width 1e+09 is not -65536 to 65536, read as 65536",
         [](const Cdraw& d) { EXPECT_EQ(d.getSprite()->clips[0].frameW, 65536.0f); }},
        {"height=16", "height=nan", 100, "[state0]: height nan is not -65536 to 65536, read as 0",
         [](const Cdraw& d) { EXPECT_EQ(d.getSprite()->clips[0].frameH, 0.0f); }},
        {"height=16", "height=-inf", 100, "[state0]: height -inf is not -65536 to 65536, read as -65536",
         [](const Cdraw& d) { EXPECT_EQ(d.getSprite()->clips[0].frameH, -65536.0f); }},
        {"rectNum=1", "rectNum=-7", 100, "[state0]: rectNum -7 is below 0, none are read",
         [](const Cdraw& d) { EXPECT_TRUE(d.getShape()->rects.empty()); }},
        {"texture=sheet.png", "texture=", 100, "[global]: texture= is empty, the draw has no picture",
         [](const Cdraw& d) { EXPECT_EQ(d.getTexture(), 0u); }},
        // A shot draw's name takes the ship type in front: an empty one is
        // not looked for as "0".
        {"texture=sheet.png", "texture=", 3, "[global]: texture= is empty, the draw has no picture",
         [](const Cdraw& d) { EXPECT_EQ(d.getTexture(), 0u); }},
        {"frame=2", "frame=12abc", 100, "[state0]: frame=12abc is not a whole number, read as 12",
         [](const Cdraw& d) { EXPECT_EQ(d.getSprite()->clips[0].frameCount, 12); }},
        {"ballNum=0", "ballNum=3.5", 100, "[state0]: ballNum=3.5 is not a whole number, read as 3",
         [](const Cdraw& d) { EXPECT_EQ(d.getShape()->balls.size(), 3u); }},
        {"rect0x2=4", "rect0x2=4px", 100, "[state0]: rect0x2=4px is not a whole number, read as 4",
         [](const Cdraw& d) { EXPECT_EQ(d.getShape()->rects.at(0).x2, 4.0f); }},
        {"hscale=2", "hscale=2,5", 100, "[state0]: hscale=2,5 is not a number, read as 2",
         [](const Cdraw& d) { EXPECT_EQ(d.getSprite()->hscale, 2.0f); }},
        {"ani=0", "ani=O", 100, "[global]: ani=O is not a number, read as 0",
         [](const Cdraw& d) { EXPECT_NE(d.getSprite(), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typo);
        std::string text;
        for (const std::string& l : good)
            text += (l == c.replaced ? std::string(c.typo) : l) + "\n";
        tbxtest::writeFile("typo.ini", text);
        plat::profileCacheClear();
        CtextureCache::instance()->releaseAll();
        log.clear();
        const Cdraw d("typo.ini", c.id, 0);
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{std::string("ERROR::WORLD::draw file typo.ini ") + c.line + "\n"}));
        c.readAsBefore(d);
    }

    // The file as written reads without a word.
    std::string text;
    for (const std::string& l : good)
        text += l + "\n";
    tbxtest::writeFile("typo.ini", text);
    plat::profileCacheClear();
    log.clear();
    const Cdraw d("typo.ini", 100, 0);
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    EXPECT_EQ(d.getShape()->rects.size(), 1u);
}

// The game's own draw files, read as the stages read them, for every ship:
// not one line.
TEST_F(Draws, TheGamesOwnDrawFilesReadWithoutAWord) {
    tbxtest::linkContent({"LuaScript"});
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(tbxtest::sourcePath("content/draw")))
        if (entry.path().extension() == ".ini")
            files.push_back("draw/" + entry.path().filename().string());
    ASSERT_GE(files.size(), 60u);
    for (int32_t ship = 0; ship < 3; ++ship)
        for (const std::string& f : files) {
            SCOPED_TRACE(f);
            plat::profileCacheClear();
            log.clear();
            // The shot draws are read under the shot ids, the others above.
            const int32_t id = f.rfind("draw/shot_", 0) == 0 ? 0 : 100;
            const Cdraw d(f.c_str(), id, ship);
            EXPECT_TRUE(log.lines().empty()) << log.joined();
            EXPECT_NE(d.getTexture(), 0u);
        }
}
