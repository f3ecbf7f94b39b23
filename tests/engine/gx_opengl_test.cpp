// The graphics driver on the OpenGL back end (SDL's offscreen driver): what
// the quads put on the screen, read back pixel by pixel.
#include "engine/CgxDX9.h"
#include "engine/Csprite.h"
#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/leak_scope.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The OS driver (a real window) and the graphics driver on OpenGL.
struct GxOpenGl : tbxtest::GameTest {
    GxOpenGl() : GameTest({tbxtest::Graphics::OpenGl}) {}
    VorloDevice* device = nullptr;
    CgxDX9* gx = nullptr;
    plat::GpuDevice* gpu = nullptr;

    void SetUp() override {
        device = harness.startDevice(tbxtest::osDriver | tbxtest::gxDriver);
        gx = CgxDX9::current();
        ASSERT_NE(gx, nullptr);
        gpu = gx->getD3DDevice();
        ASSERT_NE(gpu, nullptr) << "no OpenGL context on this display";
        ASSERT_EQ(gpu->backend(), plat::GpuBackend::OpenGL);
        rec().setCaptureFrames(true);
    }
    // What the device counted and the frame it presented.
    plat::GpuRecord& rec() const { return plat::gpuRecord(*gpu); }

    gxTexture texture(int w, int h, const std::vector<uint32_t>& texels) {
        const gxTexture t = gx->createTexture(w, h);
        uint32_t* p = gx->lockTexture(t, 0, 0, 0, 0);
        const int tw = gx->textureWidth(t);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p[y * tw + x] = texels[static_cast<size_t>(y * w + x)];
        gx->unlockTexture(t);
        return t;
    }
    // A quad over (x, y, w, h) showing the texture's (u0, v0)-(u1, v1).
    static gxQuad quad(gxTexture t, int32_t blend, float x, float y, float w, float h, float z = 0.0f,
                       uint32_t colour = 0xFFFFFFFFu, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
        gxQuad q;
        q.texture = t;
        q.blend = blend;
        const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        for (int i = 0; i < 4; ++i)
            q.v[i] = gxVertex{xs[i], ys[i], z, colour, us[i], vs[i]};
        return q;
    }
    void frame(uint32_t clear, const std::vector<gxQuad>& quads) {
        gx->beginScene(clear);
        for (const auto& q : quads)
            gx->renderQuad(&q);
        gx->endScene();
        ASSERT_EQ(rec().lastFrameWidth(), 800u);
        ASSERT_EQ(rec().lastFrameHeight(), 600u);
    }
    uint32_t pixel(int x, int y) const { return rec().lastFrame()[static_cast<size_t>(y * 800 + x)]; }
};

// Each channel within tolerance.
::testing::AssertionResult near(uint32_t got, uint32_t want, int tolerance = 2) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(g - w) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(GxOpenGl, APictureLandsTopLeftInItsTextureWithNothingBeyond) {
    const std::vector<uint32_t> picture = tbxtest::testPattern(100, 50);
    tbxtest::writeFile("a.png", tbxtest::makePng(picture, 100, 50, {tbxtest::PngKind::Rgb, 8, false}));
    const gxTexture t = gx->loadTexture("a.png");
    ASSERT_NE(t, 0u);
    EXPECT_EQ(gx->textureWidth(t), 128);
    EXPECT_EQ(gx->textureHeight(t), 64);
    // The whole texture drawn 1:1 at (10, 20): the picture where it lies, and
    // beyond it texels of alpha 0, which leave the clear colour.
    frame(0xFF0000FFu, {quad(t, gxBlendAlpha, 10, 20, 128, 64)});
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const uint32_t want = x < 100 && y < 50 ? picture[static_cast<size_t>(y * 100 + x)] : 0xFF0000FFu;
            wrong += pixel(10 + x, 20 + y) != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixel(9, 20), 0xFF0000FFu);
    gx->freeTexture(t);
}

TEST_F(GxOpenGl, BlendFlagsGiveTheirPixels) {
    const gxTexture white = texture(1, 1, {0xFFFFFFFFu});
    const gxTexture halfRed = texture(1, 1, {0x80FF0000u});
    const gxTexture grey = texture(1, 1, {0xFF404040u});
    const uint32_t blue = 0xFF0000FFu;
    const struct {
        const char* name;
        gxTexture texture;
        int32_t blend;
        uint32_t vertexColour;
        uint32_t want;
    } cases[] = {
        {"alpha blend, texture alpha", halfRed, gxBlendAlpha, 0xFFFFFFFFu, 0xFF80007Fu},
        {"alpha blend, vertex alpha", white, gxBlendAlpha, 0x4000FF00u, 0xFF0040BFu},
        {"alpha blend, opaque", white, gxBlendAlpha, 0xFF00FF00u, 0xFF00FF00u},
        {"additive", halfRed, 0, 0xFFFFFFFFu, 0xFF8000FFu},
        {"additive, vertex alpha halves it", white, 0, 0x80808080u, 0xFF4040FFu},
        {"modulate", grey, gxBlendAlpha, 0xFF808080u, 0xFF202020u},
        {"colour add", grey, gxBlendAlpha | gxBlendColorAdd, 0xFF102030u, 0xFF506070u},
        {"colour add saturates", grey, gxBlendAlpha | gxBlendColorAdd, 0xFFFFC000u, 0xFFFFFF40u},
        {"no texture draws the vertex colour", 0, gxBlendAlpha, 0xFF123456u, 0xFF123456u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame(blue, {quad(c.texture, c.blend, 100, 100, 16, 16, 0.0f, c.vertexColour)});
        EXPECT_TRUE(near(pixel(108, 108), c.want));
        EXPECT_EQ(pixel(99, 108), blue);
    }
    // Alpha 0 after the product writes nothing, whatever the blend.
    frame(blue, {quad(white, 0, 100, 100, 16, 16, 0.0f, 0x00FFFFFFu)});
    EXPECT_EQ(pixel(108, 108), blue);
    gx->freeTexture(white);
    gx->freeTexture(halfRed);
    gx->freeTexture(grey);
}

TEST_F(GxOpenGl, EachQuadOfAFrameShowsItsOwnTextureWhenOnlyTheTextureChanges) {
    const gxTexture red = texture(1, 1, {0xFFFF0000u});
    const gxTexture green = texture(1, 1, {0xFF00FF00u});
    // Side by side in one frame, one blend: every change is of the texture
    // alone, to no texture (the vertex colour) and back.
    const struct {
        gxTexture texture;
        uint32_t want;
    } quads[] = {{red, 0xFFFF0000u}, {green, 0xFF00FF00u}, {0, 0xFF0000FFu}, {red, 0xFFFF0000u},
                 {0, 0xFF0000FFu},   {green, 0xFF00FF00u}};
    std::vector<gxQuad> frameQuads;
    for (size_t i = 0; i < sizeof quads / sizeof quads[0]; ++i)
        frameQuads.push_back(quad(quads[i].texture, gxBlendAlpha, 10.0f + 20.0f * static_cast<float>(i), 10, 16, 16,
                                  0.0f, quads[i].texture ? 0xFFFFFFFFu : 0xFF0000FFu));
    frame(0xFF000000u, frameQuads);
    EXPECT_EQ(rec().stats().draws, sizeof quads / sizeof quads[0]);
    for (size_t i = 0; i < sizeof quads / sizeof quads[0]; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel(18 + 20 * static_cast<int>(i), 18), quads[i].want);
    }
    gx->freeTexture(red);
    gx->freeTexture(green);
}

TEST_F(GxOpenGl, TexelsArePointSampledAndCoverTheirPixelsExactly) {
    // A 2 by 2 texture stretched to 8 by 8: four flat 4 by 4 blocks.
    const gxTexture t = texture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    frame(0xFF000000u, {quad(t, gxBlendAlpha, 40, 40, 8, 8)});
    const uint32_t want[2][2] = {{0xFFFF0000u, 0xFF00FF00u}, {0xFF0000FFu, 0xFFFFFFFFu}};
    int wrong = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            wrong += pixel(40 + x, 40 + y) != want[y / 4][x / 4];
    EXPECT_EQ(wrong, 0);
    // Nothing outside the quad's rectangle.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(pixel(39, 40 + i), 0xFF000000u);
        EXPECT_EQ(pixel(48, 40 + i), 0xFF000000u);
        EXPECT_EQ(pixel(40 + i, 39), 0xFF000000u);
        EXPECT_EQ(pixel(40 + i, 48), 0xFF000000u);
    }
    gx->freeTexture(t);
}

TEST_F(GxOpenGl, PicturesReadTheirOwnTexelsOneToOneAndTheirSmallerLevelsWhenShrunk) {
    // A picture of one-pixel black and white squares: its second level is
    // grey throughout.
    std::vector<uint32_t> checks(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checks[static_cast<size_t>(y * 64 + x)] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    tbxtest::writeFile("checks.png", tbxtest::makePng(checks, 64, 64, {tbxtest::PngKind::Rgb, 8, false}));
    const gxTexture t = gx->loadTexture("checks.png");
    ASSERT_NE(t, 0u);
    const uint32_t blue = 0xFF0000FFu;
    // Counts the pixels of the square at (x, y) that are not what want says.
    auto wrongIn = [&](int x0, int y0, int side, auto want) {
        int wrong = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                wrong += !near(pixel(x0 + x, y0 + y), want(x, y), 3);
        return wrong;
    };
    auto checker = [&](int scale) {
        return [&checks, scale](int x, int y) { return checks[static_cast<size_t>((y / scale) * 64 + x / scale)]; };
    };
    auto grey = [](int, int) { return 0xFF7F7F7Fu; };
    const struct {
        const char* name;
        float side;     // drawn size of the 64-texel picture
        bool shrunk;    // grey: the second level
        int scale = 1;  // pixels per texel when not shrunk
    } cases[] = {
        {"one to one", 64, false},
        {"twice the size", 128, false, 2},
        {"half the size", 32, true},
        {"two thirds of the size", 42.6667f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame(blue, {quad(t, gxBlendAlpha, 100, 100, c.side, c.side)});
        const int side = c.shrunk ? static_cast<int>(c.side) - 1 : static_cast<int>(c.side);
        if (c.shrunk)
            EXPECT_EQ(wrongIn(100, 100, side, grey), 0);
        else
            EXPECT_EQ(wrongIn(100, 100, side, checker(c.scale)), 0);
    }
    // In one batch: one quad one to one and one shrunk, each as when alone.
    frame(blue, {quad(t, gxBlendAlpha, 100, 100, 64, 64), quad(t, gxBlendAlpha, 300, 100, 32, 32)});
    EXPECT_EQ(wrongIn(100, 100, 64, checker(1)), 0);
    EXPECT_EQ(wrongIn(300, 100, 31, grey), 0);
    gx->freeTexture(t);
}

TEST_F(GxOpenGl, ANearerQuadHidesAFartherOneDrawnAfterItExceptWhereItsTexelsAreClear) {
    // Left half opaque red, right half alpha 0.
    const gxTexture near = texture(2, 1, {0xFFFF0000u, 0x00FF0000u});
    const gxTexture far = texture(1, 1, {0xFF00FF00u});
    const int32_t z = gxBlendAlpha | gxBlendZWrite;
    frame(0xFF000000u, {quad(near, z, 100, 100, 40, 20, -0.5f), quad(far, z, 100, 100, 40, 20, 0.5f)});
    EXPECT_EQ(pixel(105, 110), 0xFFFF0000u); // the nearer texels win
    EXPECT_EQ(pixel(135, 110), 0xFF00FF00u); // where they are clear, the farther one shows
    // Drawn the other way round the nearer one covers the farther one too.
    frame(0xFF000000u, {quad(far, z, 100, 100, 40, 20, 0.5f), quad(near, z, 100, 100, 40, 20, -0.5f)});
    EXPECT_EQ(pixel(105, 110), 0xFFFF0000u);
    EXPECT_EQ(pixel(135, 110), 0xFF00FF00u);
    // Each frame clears the depth to the far end: z 1.0 still draws.
    frame(0xFF000000u, {quad(far, z, 100, 100, 40, 20, 1.0f)});
    EXPECT_EQ(pixel(105, 110), 0xFF00FF00u);
    // Without depth writes a farther quad drawn later covers the nearer one
    // (once the blend memory has seen the bit set and cleared).
    frame(0xFF000000u, {quad(near, gxBlendAlpha, 100, 100, 40, 20, -0.5f),
                        quad(far, gxBlendAlpha, 100, 100, 40, 20, 0.5f)});
    EXPECT_EQ(pixel(105, 110), 0xFF00FF00u);
    gx->freeTexture(near);
    gx->freeTexture(far);
}

TEST_F(GxOpenGl, ThePlayFieldTargetShowsUprightAndOpaqueAtX176) {
    gxRenderTarget* rt = gx->createRenderTarget(448, 600);
    ASSERT_NE(rt->texture, 0u);
    ASSERT_EQ(rt->width, 512);
    ASSERT_EQ(rt->height, 1024);
    const gxTexture red = texture(1, 1, {0xFFFF0000u}), green = texture(1, 1, {0xFF00FF00u});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as made" : "after a reset");
        // The field: cleared to white without alpha, red at its top-left corner,
        // green along its bottom edge.
        gx->beginRenderTarget(rt, 0x00FFFFFFu);
        const gxQuad top = quad(red, gxBlendAlpha, 0, 0, 10, 10), bottom = quad(green, gxBlendAlpha, 0, 590, 448, 10);
        gx->renderQuad(&top);
        gx->renderQuad(&bottom);
        gx->endRenderTarget(false);
        const gxTexture field = gx->renderTargetTexture(rt);
        frame(0xFF000000u,
              {quad(field, gxBlendAlpha, 176, 0, 448, 600, 0.0f, 0xFFFFFFFFu, 0, 0, 448.0f / 512, 600.0f / 1024)});
        EXPECT_EQ(pixel(176, 0), 0xFFFF0000u);
        EXPECT_EQ(pixel(185, 9), 0xFFFF0000u);
        EXPECT_EQ(pixel(186, 10), 0xFFFFFFFFu);
        EXPECT_EQ(pixel(176, 599), 0xFF00FF00u);
        EXPECT_EQ(pixel(623, 590), 0xFF00FF00u);
        EXPECT_EQ(pixel(400, 300), 0xFFFFFFFFu);
        EXPECT_EQ(pixel(175, 300), 0xFF000000u);
        EXPECT_EQ(pixel(624, 300), 0xFF000000u);
        // The texture itself reads back opaque, row 0 at the top.
        std::vector<uint32_t> texels;
        ASSERT_TRUE(rec().readTexels(reinterpret_cast<plat::GpuTexture*>(field), texels));
        EXPECT_EQ(texels[0], 0xFFFF0000u);
        EXPECT_EQ(texels[599 * 512 + 5], 0xFF00FF00u);
        EXPECT_EQ(texels[300 * 512 + 200], 0xFFFFFFFFu);
        gx->reset(false);
    }
    gx->freeRenderTarget(rt);
    gx->freeTexture(red);
    gx->freeTexture(green);
}

TEST_F(GxOpenGl, QuadsWhoseCornersRunCounterClockwiseAreCulledOnEveryTarget) {
    const gxTexture red = texture(1, 1, {0xFFFF0000u});
    gxQuad mirrored = quad(red, gxBlendAlpha, 100, 100, 20, 20);
    std::swap(mirrored.v[0], mirrored.v[1]);
    std::swap(mirrored.v[2], mirrored.v[3]);
    frame(0xFF000000u, {mirrored, quad(red, gxBlendAlpha, 200, 100, 20, 20)});
    EXPECT_EQ(pixel(110, 110), 0xFF000000u);
    EXPECT_EQ(pixel(210, 110), 0xFFFF0000u);

    gxRenderTarget* rt = gx->createRenderTarget(64, 64);
    gx->beginRenderTarget(rt, 0xFF000000u);
    gxQuad m2 = quad(red, gxBlendAlpha, 0, 0, 20, 20);
    std::swap(m2.v[0], m2.v[1]);
    std::swap(m2.v[2], m2.v[3]);
    const gxQuad plain = quad(red, gxBlendAlpha, 30, 30, 20, 20);
    gx->renderQuad(&m2);
    gx->renderQuad(&plain);
    gx->endRenderTarget(false);
    std::vector<uint32_t> texels;
    ASSERT_TRUE(rec().readTexels(reinterpret_cast<plat::GpuTexture*>(rt->texture), texels));
    EXPECT_EQ(texels[10 * 64 + 10], 0xFF000000u);
    EXPECT_EQ(texels[40 * 64 + 40], 0xFFFF0000u);
    gx->freeRenderTarget(rt);
    gx->freeTexture(red);
}

TEST_F(GxOpenGl, ASpriteWithExactlyOneNegativeScaleIsNotDrawn) {
    // Left half red, right half green: a half turn shows green on the left.
    const gxTexture t = texture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    Csprite s(t, 0, 0, 2, 1);
    s.hotX = 1.0f;
    s.hotY = 0.5f;
    const struct {
        float hs, vs;
        bool drawn;
        uint32_t left;
    } cases[] = {{20, 20, true, 0xFFFF0000u},
                 {-20, 20, false, 0},
                 {20, -20, false, 0},
                 {-20, -20, true, 0xFF00FF00u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hs << " " << c.vs);
        s.hscale = c.hs;
        s.vscale = c.vs;
        gx->beginScene(0xFF000000u);
        s.render(400, 300);
        gx->endScene();
        EXPECT_EQ(pixel(390, 300), c.drawn ? c.left : 0xFF000000u);
        EXPECT_EQ(pixel(410, 300), c.drawn ? (c.left == 0xFFFF0000u ? 0xFF00FF00u : 0xFFFF0000u) : 0xFF000000u);
    }
    gx->freeTexture(t);
}

TEST_F(GxOpenGl, TexturesWrittenAfterTheyAreDrawnShowTheirNewTexels) {
    const gxTexture t = texture(4, 4, std::vector<uint32_t>(16, 0xFFFF0000u));
    frame(0xFF000000u, {quad(t, gxBlendAlpha, 0, 0, 4, 4)});
    EXPECT_EQ(pixel(1, 1), 0xFFFF0000u);
    uint32_t* p = gx->lockTexture(t, 1, 1, 2, 2);
    p[0] = 0xFF00FF00u;
    p[1] = 0xFF00FF00u;
    p[4] = 0xFF0000FFu; // one row down: the texture is 4 texels wide
    gx->unlockTexture(t);
    frame(0xFF000000u, {quad(t, gxBlendAlpha, 0, 0, 4, 4)});
    EXPECT_EQ(pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(pixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(pixel(1, 2), 0xFF0000FFu);
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
    gx->clearTexture(t);
    frame(0xFF000000u, {quad(t, gxBlendAlpha, 0, 0, 4, 4)});
    EXPECT_EQ(pixel(1, 1), 0xFF000000u);
    gx->freeTexture(t);
}

// The software rasterizer frees the memory of each frame's scene (megabytes
// for thousands of quads) and takes it again for the next frame: the process
// keeps it rather than handing it back to the kernel and faulting it in again
// page by page every frame.
TEST_F(GxOpenGl, FramesOfThousandsOfQuadsFaultInNoFreshMemory) {
#ifdef TBX_HAS_LSAN
    GTEST_SKIP() << "the address sanitizer's allocator holds freed memory back and hands out fresh memory";
#endif
    rec().setCaptureFrames(false);
    const gxTexture t = texture(1, 1, {0xFFFFFFFFu});
    std::vector<gxQuad> quads;
    for (int i = 0; i < 8000; ++i)
        quads.push_back(quad(t, gxBlendAlpha, static_cast<float>(i * 7 % 797), static_cast<float>(i * 13 % 597), 2, 2));
    auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) {
            gx->beginScene(0xFF000000u);
            for (const gxQuad& q : quads)
                gx->renderQuad(&q);
            gx->endScene();
            // As on a window, whose present waits for the frame's pixels
            // (the offscreen driver's does not).
            glFinish();
        }
    };
    auto minorFaults = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_minflt;
    };
    frames(3);
    const long before = minorFaults();
    constexpr int kFrames = 5;
    frames(kFrames);
    // Without the memory kept, about 800 a frame.
    EXPECT_LT((minorFaults() - before) / kFrames, 100);
    EXPECT_EQ(rec().stats().draws, (3u + kFrames) * 4u);
    gx->freeTexture(t);
}

TEST_F(GxOpenGl, TheDriverOutlivesItsWindowSafely) {
    const gxTexture t = texture(1, 1, {0xFFFFFFFFu});
    gxRenderTarget* rt = gx->createRenderTarget(32, 32);
    // The device releases the OS driver first: the window and with it the
    // context go before the graphics driver.
    device->os->destroy();
    EXPECT_EQ(gpu->testCooperativeLevel(), plat::GpuResult::DeviceLost);
    const gxQuad q = quad(t, gxBlendAlpha, 0, 0, 8, 8);
    gx->beginScene(0);
    gx->renderQuad(&q);
    gx->endScene();
    gx->beginRenderTarget(rt, 0);
    gx->endRenderTarget(false);
    EXPECT_EQ(rec().stats().draws, 0u);
    EXPECT_EQ(gx->textureWidth(t), 1);
    gx->freeRenderTarget(rt);
    gx->freeTexture(t);
    tbxtest::LogCapture log;
    harness.stopDevice();
    EXPECT_TRUE(log.contains("info::GX::DX9::texture left is 0,no leak\n"));
}
