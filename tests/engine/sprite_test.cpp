// Sprites over the graphics driver's recording back end: texture
// coordinates from the real texture size, flips, clips stepped on the OS
// driver's clock, corner positions, colours.
#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/Csprite.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

struct Sprite : tbxtest::GameTest {
    VorloDevice* device = nullptr;
    CgxDX9* gx = nullptr;
    CosWin32* os = nullptr;
    gxTexture t128 = 0;

    void SetUp() override {
        device = harness.startDevice(tbxtest::osDriver | tbxtest::gxDriver);
        gx = CgxDX9::current();
        os = CosWin32::current();
        ASSERT_NE(gx->getD3DDevice(), nullptr);
        ASSERT_NE(os, nullptr);
        t128 = gx->createTexture(128, 128);
    }
    void TearDown() override { gx->freeTexture(t128); }
    void at(float seconds) { os->gameTime = seconds; }
    // The texture coordinates of the four corners.
    static std::vector<std::pair<float, float>> uvs(const Csprite& s) {
        std::vector<std::pair<float, float>> out;
        for (const auto& v : s.quad.v)
            out.emplace_back(v.u, v.v);
        return out;
    }
    using Uvs = std::vector<std::pair<float, float>>;
    // The frame's top-left corner in texels, from the quad's coordinates.
    static std::pair<float, float> frameCorner(const Csprite& s) {
        return {s.quad.v[0].u * static_cast<float>(s.texWidth), s.quad.v[0].v * static_cast<float>(s.texHeight)};
    }
};

} // namespace

TEST_F(Sprite, StartsWithTheDefaultsAndTheRectanglesCoordinates) {
    Csprite s(t128, 0, 96, 32, 32);
    EXPECT_EQ(uvs(s), (Uvs{{0.0f, 0.75f}, {0.25f, 0.75f}, {0.25f, 1.0f}, {0.0f, 1.0f}}));
    EXPECT_EQ(s.quad.texture, t128);
    EXPECT_EQ(s.quad.blend, gxBlendAlpha);
    EXPECT_EQ(s.texWidth, 128);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.quad.v[i].colour, 0xFFFFFFFFu);
        EXPECT_EQ(s.colours[i], 0xFFFFFFFFu);
        EXPECT_EQ(s.quad.v[i].z, 0.0f);
    }
    EXPECT_EQ(s.hotX, 0.0f);
    EXPECT_EQ(s.hscale, 1.0f);
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.gx, gx);
    EXPECT_TRUE(s.shape.rects.empty() && s.shape.balls.empty());

    // A picture the driver placed in a larger texture is addressed in its own texels.
    tbxtest::writeFile("p.png", tbxtest::makePng(tbxtest::testPattern(100, 50), 100, 50));
    const gxTexture p = gx->loadTexture("p.png");
    Csprite ps(p, 0, 0, 100, 50);
    EXPECT_FLOAT_EQ(ps.quad.v[2].u, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(ps.quad.v[2].v, 50.0f / 64.0f);
    gx->freeTexture(p);

    // Without a texture the coordinates are over a 1 by 1 size.
    Csprite none(0, 0, 0, 2, 3);
    EXPECT_EQ(uvs(none), (Uvs{{0, 0}, {2, 0}, {2, 3}, {0, 3}}));
    EXPECT_EQ(none.texWidth, 1);
}

TEST_F(Sprite, FlipsMirrorTheCoordinatesAndSurviveANewRectangle) {
    Csprite s(t128, 0, 96, 32, 32);
    const Uvs plain = uvs(s);
    s.setFlip(true, false);
    const Uvs mirrored = {plain[1], plain[0], plain[3], plain[2]};
    EXPECT_EQ(uvs(s), mirrored);
    s.setFlip(true, false);
    EXPECT_EQ(uvs(s), mirrored);
    s.setFlip(false, false);
    EXPECT_EQ(uvs(s), plain);
    s.setFlip(false, true);
    EXPECT_EQ(uvs(s), (Uvs{plain[3], plain[2], plain[1], plain[0]}));
    s.setFlip(true, true);
    EXPECT_EQ(uvs(s), (Uvs{plain[2], plain[3], plain[0], plain[1]}));

    // A new rectangle or texture keeps the flips; positions never change.
    s.setFlip(true, false);
    s.setTextureRect(32, 0, 32, 64);
    EXPECT_EQ(uvs(s), (Uvs{{0.5f, 0.0f}, {0.25f, 0.0f}, {0.25f, 0.5f}, {0.5f, 0.5f}}));
    EXPECT_TRUE(s.flipH);
    const gxTexture t64 = gx->createTexture(64, 64);
    s.setTexture(t64);
    EXPECT_EQ(uvs(s), (Uvs{{1.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}}));
    EXPECT_EQ(s.quad.texture, t64);
    gx->freeTexture(t64);
}

TEST_F(Sprite, ClipsStepAlongTheirStripAndWrap) {
    const struct {
        const char* name;
        float startX, wrapWidth;
        int frames;
        bool loop;
        std::vector<std::pair<float, float>> shown; // frame corners, one per step from the start
    } cases[] = {
        {"a row of four", 0, 128, 4, true, {{0, 0}, {32, 0}, {64, 0}, {96, 0}, {0, 0}, {32, 0}}},
        {"two rows of two", 0, 64, 4, true, {{0, 0}, {32, 0}, {0, 32}, {32, 32}, {0, 0}}},
        {"a new row starts at x 0", 64, 128, 4, true, {{64, 0}, {96, 0}, {0, 32}, {32, 32}, {64, 0}}},
        {"without loop the last frame stays", 0, 128, 3, false, {{0, 0}, {32, 0}, {64, 0}, {64, 0}, {64, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        at(10.0f);
        Csprite s(t128, 0, 0, 16, 16);
        s.setClip(2, c.startX, 0, 32, 32, c.wrapWidth, 16, 8, c.frames, 10, c.loop);
        EXPECT_FALSE(s.playing);
        s.playClip(2);
        EXPECT_TRUE(s.playing);
        EXPECT_EQ(s.clip, 2);
        EXPECT_EQ(s.srcW, 32);
        EXPECT_EQ(s.hotX, 16.0f);
        EXPECT_EQ(s.hotY, 8.0f);
        std::vector<std::pair<float, float>> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // Renders more than a frame's interval (0.1 s) apart step once each.
            at(10.0f + 0.15f * static_cast<float>(i));
            if (i > 0)
                s.render(50, 50);
            shown.push_back(frameCorner(s));
            s.render(50, 50); // no second step in the same moment
            EXPECT_EQ(frameCorner(s), shown.back());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(s.playing, c.loop);
    }
}

TEST_F(Sprite, ClipEdges) {
    at(1.0f);
    Csprite s(t128, 0, 0, 16, 16);
    // One frame without loop stops at its first step.
    s.setClip(0, 0, 0, 32, 32, 128, 0, 0, 1, 10, false);
    s.playClip(0);
    at(1.2f);
    s.render(0, 0);
    EXPECT_FALSE(s.playing);
    // fps 0 never steps.
    s.setClip(1, 0, 0, 32, 32, 128, 0, 0, 4, 0, true);
    s.playClip(1);
    at(1000.0f);
    s.render(0, 0);
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.frameIndex, 0);
    // A clip never described has no frames: it ends at its first step.
    s.playClip(5);
    EXPECT_EQ(s.srcW, 0);
    at(1001.0f);
    s.render(0, 0);
    EXPECT_FALSE(s.playing);
    // Clip and corner numbers outside their tables are ignored.
    s.setClip(8, 1, 1, 1, 1, 1, 1, 1, 1, 1, true);
    s.setClip(-1, 1, 1, 1, 1, 1, 1, 1, 1, 1, true);
    s.playClip(8);
    s.playClip(-3);
    EXPECT_EQ(s.clip, 5);
    EXPECT_FALSE(s.playing);
    s.setColour(0xFF00FF00u, 4);
    s.setAlpha(10, -2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.colours[i], 0xFFFFFFFFu);
    // Setting a clip changes nothing of the running one.
    s.playClip(1);
    s.setClip(1, 64, 64, 8, 8, 128, 3, 3, 2, 10, false);
    EXPECT_EQ(s.srcW, 32);
    EXPECT_EQ(s.hotX, 0.0f);
}

TEST_F(Sprite, CornersFollowTheHotSpotScalesAndRotation) {
    Csprite s(t128, 0, 0, 32, 32);
    s.hotX = 16;
    s.hotY = 16;
    s.render(100, 200);
    const float plain[4][2] = {{84, 184}, {116, 184}, {116, 216}, {84, 216}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.quad.v[i].x, plain[i][0]) << i;
        EXPECT_EQ(s.quad.v[i].y, plain[i][1]) << i;
    }
    // Twice as high about the hot spot.
    s.vscale = 2.0f;
    s.render(100, 200);
    EXPECT_EQ(s.quad.v[0].y, 168.0f);
    EXPECT_EQ(s.quad.v[2].y, 232.0f);
    EXPECT_EQ(s.quad.v[0].x, 84.0f);
    // A quarter turn clockwise: corner 0 lands at (x + 16, y - 16).
    s.vscale = 1.0f;
    s.rot = 3.14159265f / 2;
    s.render(100, 200);
    EXPECT_NEAR(s.quad.v[0].x, 116.0f, 1e-4);
    EXPECT_NEAR(s.quad.v[0].y, 184.0f, 1e-4);
    EXPECT_NEAR(s.quad.v[2].x, 84.0f, 1e-4);
    EXPECT_NEAR(s.quad.v[2].y, 216.0f, 1e-4);
    // renderEx uses its own arguments and leaves the sprite's.
    s.renderEx(0, 0, 0.0f, -1.0f, 1.0f);
    EXPECT_EQ(s.quad.v[0].x, 16.0f);
    EXPECT_EQ(s.quad.v[1].x, -16.0f);
    EXPECT_EQ(s.rot, 3.14159265f / 2);

    // Drawing hands the quad to the driver inside a scene.
    plat::GpuDevice* gpu = gx->getD3DDevice();
    plat::GpuRecord& rec = plat::gpuRecord(*gpu);
    rec.setRecordVertices(true);
    rec.clear();
    s.rot = 0.0f;
    gx->beginScene(0);
    s.render(10, 10);
    gx->endScene();
    ASSERT_EQ(rec.draws().size(), 1u);
    const auto* drawn = reinterpret_cast<const gxVertex*>(rec.recordedVertices(rec.draws()[0]));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn[0].x, -6.0f);
    EXPECT_EQ(drawn[2].y, 26.0f);
    EXPECT_EQ(rec.draws()[0].texture, reinterpret_cast<plat::GpuTexture*>(t128));
}

TEST_F(Sprite, ColoursAlphasAndDepth) {
    Csprite s(t128, 0, 0, 8, 8);
    s.setColour(0xFF102030u, -1);
    s.setAlpha(128, -1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.quad.v[i].colour, 0x80102030u);
        EXPECT_EQ(s.colours[i], 0x80102030u);
    }
    for (int bad : {300, 256, -1}) {
        s.setAlpha(bad, -1);
        EXPECT_EQ(s.quad.v[0].colour, 0x80102030u) << bad;
    }
    s.setAlpha(255, 2);
    s.setColour(0x00ABCDEFu, 3);
    EXPECT_EQ(s.quad.v[2].colour, 0xFF102030u);
    EXPECT_EQ(s.quad.v[3].colour, 0x00ABCDEFu);
    EXPECT_EQ(s.quad.v[1].colour, 0x80102030u);
    s.setAlpha(0, 3);
    EXPECT_EQ(s.colours[3], 0x00ABCDEFu);
    s.setZ(-0.25f);
    for (const auto& v : s.quad.v)
        EXPECT_EQ(v.z, -0.25f);
    EXPECT_EQ(s.z, -0.25f);
}

TEST_F(Sprite, CopiesOwnTheirShapeSets) {
    Csprite a(t128, 0, 0, 8, 8);
    a.shape.addRect(0, 0, 4, 4);
    Csprite b;
    b = a;
    b.shape.addBall(1, 1, 3);
    b.setColour(0xFF000000u, -1);
    EXPECT_EQ(a.shape.balls.size(), 0u);
    EXPECT_EQ(b.shape.rects.size(), 1u);
    EXPECT_EQ(a.colours[0], 0xFFFFFFFFu);
    EXPECT_EQ(b.quad.texture, t128);
}
