// The graphics driver's textures and render targets on the recording back
// end: the live-texture count and its exit line, pictures loaded into
// power-of-two textures, bad pictures, created textures locked and cleared,
// render targets fitted, drawn into, freed and made again at a reset.
#include "engine/CgxDX9.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "tests/engine/gx_fixture.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::GpuCallKind;
using tbxtest::Gx;

TEST_F(Gx, TexturesAreCountedWhileTheyExistAndTheExitLineSaysSo) {
    const std::vector<uint8_t> png = tbxtest::makePng(tbxtest::testPattern(4, 4), 4, 4);
    tbxtest::writeFile("pic.png", png);
    const gxTexture t1 = gx->loadTexture("pic.png");
    const gxTexture t2 = gx->loadTextureFromMemory(png.data(), static_cast<uint32_t>(png.size()));
    const gxTexture t3 = gx->createTexture(8, 8);
    ASSERT_TRUE(t1 && t2 && t3);
    EXPECT_EQ(gx->liveTextures, 3);
    gx->freeTexture(t1);
    gx->freeTexture(t3);
    EXPECT_EQ(gx->liveTextures, 1);
    gx->reset(false);
    EXPECT_EQ(gx->liveTextures, 1);
    gx->freeTexture(0);
    EXPECT_EQ(gx->liveTextures, 1);
    // A managed texture survives the reset unchanged.
    EXPECT_EQ(gx->textureWidth(t2), 4);
    // Failures count nothing.
    EXPECT_EQ(gx->loadTexture("missing.png"), 0u);
    EXPECT_EQ(gx->loadTextureFromMemory(nullptr, 10), 0u);
    EXPECT_EQ(gx->liveTextures, 1);
    {
        tbxtest::LogCapture log;
        gx->destroy();
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR::GX::DX9::texture left is 1,please check!\n"}));
    }
    gx->freeTexture(t2);
    EXPECT_EQ(gx->liveTextures, 0);
    tbxtest::LogCapture log;
    gx->destroy();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"info::GX::DX9::texture left is 0,no leak\n"}));
}

TEST_F(Gx, PicturesLoadIntoPowerOfTwoTexturesTopLeft) {
    const std::vector<uint32_t> picture = tbxtest::testPattern(100, 50);
    tbxtest::writeFile("a.png", tbxtest::makePng(picture, 100, 50, {tbxtest::PngKind::Rgb, 8, false}));
    const gxTexture t = gx->loadTexture("a.png");
    ASSERT_NE(t, 0u);
    EXPECT_EQ(gx->textureWidth(t), 128);
    EXPECT_EQ(gx->textureHeight(t), 64);
    const uint32_t* texels = gx->lockTexture(t, 0, 0, 0, 0);
    ASSERT_NE(texels, nullptr);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const uint32_t want = x < 100 && y < 50 ? picture[static_cast<size_t>(y * 100 + x)] : 0u;
            wrong += texels[y * 128 + x] != want;
        }
    EXPECT_EQ(wrong, 0);
    gx->unlockTexture(t);
    // A loaded picture has the whole chain of levels.
    EXPECT_EQ(reinterpret_cast<plat::GpuTexture*>(t)->levelCount(), 8u);
    EXPECT_EQ(reinterpret_cast<plat::GpuTexture*>(t)->format(), plat::GpuFormat::A8R8G8B8);
    gx->freeTexture(t);
}

TEST_F(Gx, BadPicturesGiveZeroAndALine) {
    std::vector<uint8_t> huge = tbxtest::makePng(tbxtest::testPattern(8, 8), 8, 8);
    tbxtest::setPngSize(huge, 100000, 100000);
    std::vector<uint8_t> tooLarge = tbxtest::makePng(std::vector<uint32_t>(8192 * 2, 0xFFFFFFFFu), 8192, 2);
    const std::vector<uint8_t> good = tbxtest::makePng(tbxtest::testPattern(8, 8), 8, 8);
    // The line every picture that cannot be made gives, then one that names
    // the file and says why: for a file that is empty as for one that is
    // read and refused.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"absurd size", huge, "the image data is too short for the picture's size"},
        {"wider than any texture", tooLarge, "Invalid IHDR data"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60), "a chunk runs past the end of the file"},
        {"not a picture", std::vector<uint8_t>(40, 'x'), "not a picture format this program reads"},
        {"a DDS file", {'D', 'D', 'S', ' ', 124, 0, 0, 0}, "not a picture format this program reads"},
        {"empty", {}, "the file is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tbxtest::writeFile("bad.png", c.bytes);
        tbxtest::LogCapture log;
        EXPECT_EQ(gx->loadTexture("bad.png"), 0u);
        const std::string named = std::string("ERROR::GX::DX9::cannot make a texture of bad.png: ") + c.why + "\n";
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR::GX::DX9::Cannot create texture!!\n", named}));
        // From memory there is no name to give: the one line.
        log.clear();
        if (!c.bytes.empty()) {
            EXPECT_EQ(gx->loadTextureFromMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), 0u);
            EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR::GX::DX9::Cannot create texture!!\n"}));
        }
    }
    tbxtest::LogCapture log;
    EXPECT_EQ(gx->loadTexture("no such file.png"), 0u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR::GX::DX9::Can't load texture file no such file.png\n"}));
    EXPECT_EQ(gx->liveTextures, 0);
}

TEST_F(Gx, CreatedTexturesLockAndClearByRowsOfTheirWidth) {
    const gxTexture t = gx->createTexture(130, 40);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(gx->textureWidth(t), 256);
    EXPECT_EQ(gx->textureHeight(t), 64);
    // Width or height 0 locks the whole texture and gives its first texel.
    uint32_t* all = gx->lockTexture(t, 5, 5, 0, 7);
    ASSERT_NE(all, nullptr);
    for (int i = 0; i < 256 * 64; ++i)
        all[i] = 0xDEADBEEFu;
    gx->unlockTexture(t);
    // A rectangle gives the address of its top-left texel.
    uint32_t* corner = gx->lockTexture(t, 3, 2, 10, 10);
    ASSERT_NE(corner, nullptr);
    corner[0] = 0x11111111u;
    corner[256] = 0x22222222u; // the next row is the texture's width further on
    gx->unlockTexture(t);
    const uint32_t* check = gx->lockTexture(t, 0, 0, 0, 0);
    EXPECT_EQ(check[2 * 256 + 3], 0x11111111u);
    EXPECT_EQ(check[3 * 256 + 3], 0x22222222u);
    gx->unlockTexture(t);
    // Rectangles outside the texture, or a second lock, give none.
    EXPECT_EQ(gx->lockTexture(t, 250, 0, 10, 10), nullptr);
    EXPECT_EQ(gx->lockTexture(t, -1, 0, 10, 10), nullptr);
    EXPECT_EQ(gx->lockTexture(t, INT32_MAX, 0, 10, 10), nullptr);
    ASSERT_NE(gx->lockTexture(t, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(gx->lockTexture(t, 0, 0, 1, 1), nullptr);
    gx->unlockTexture(t);

    gx->clearTexture(t);
    const uint32_t* cleared = gx->lockTexture(t, 0, 0, 0, 0);
    int nonZero = 0;
    for (int i = 0; i < 256 * 64; ++i)
        nonZero += cleared[i] != 0;
    EXPECT_EQ(nonZero, 0);
    gx->unlockTexture(t);
    gx->freeTexture(t);

    // Sizes the device cannot take are fitted; negative ones give nothing.
    const struct {
        int32_t w, h, tw, th;
    } sizes[] = {{1, 1, 1, 1}, {0, 0, 1, 1}, {256, 3, 256, 4}, {5000, 10, 4096, 16}};
    for (const auto& s : sizes) {
        const gxTexture x = gx->createTexture(s.w, s.h);
        ASSERT_NE(x, 0u) << s.w << "x" << s.h;
        EXPECT_EQ(gx->textureWidth(x), s.tw);
        EXPECT_EQ(gx->textureHeight(x), s.th);
        gx->freeTexture(x);
    }
    EXPECT_EQ(gx->createTexture(-1, 10), 0u);
    EXPECT_EQ(gx->textureWidth(0), 0);
    EXPECT_EQ(gx->lockTexture(0, 0, 0, 0, 0), nullptr);
    gx->clearTexture(0);
    EXPECT_EQ(gx->liveTextures, 0);
}

TEST_F(Gx, RenderTargetsAreFittedDrawnIntoAndMadeAgainAtAReset) {
    gxRenderTarget* rt = gx->createRenderTarget(448, 600);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width, 512);
    EXPECT_EQ(rt->height, 1024);
    ASSERT_NE(rt->texture, 0u);
    ASSERT_NE(rt->depth, nullptr);
    EXPECT_EQ(gx->textureWidth(rt->texture), 512);
    EXPECT_EQ(rt->depth->width(), 512u);
    EXPECT_EQ(gx->liveTextures, 1);
    EXPECT_EQ(gx->renderTargets, (std::vector<gxRenderTarget*>{rt}));
    EXPECT_EQ(reinterpret_cast<plat::GpuTexture*>(rt->texture)->format(), plat::GpuFormat::X8R8G8B8);

    // The world's frame: the play field into the target, then the screen.
    const gxQuad q = quad(0, gxBlendAlpha);
    gx->beginRenderTarget(rt, 0xFFFFFFFFu);
    const plat::GpuSurface* target = gpu->renderTarget();
    EXPECT_EQ(target->texture(), reinterpret_cast<plat::GpuTexture*>(rt->texture));
    EXPECT_EQ(gpu->depthSurface(), rt->depth);
    float out[4];
    plat::matrixTransform(gpu->transform(plat::GpuTransform::Projection), 512, 1024, 0, out);
    EXPECT_NEAR(out[0], 1.0f, 1e-6);
    EXPECT_NEAR(out[1], -1.0f, 1e-6);
    gx->renderQuad(&q);
    gx->endRenderTarget(false);
    EXPECT_EQ(gpu->renderTarget(), gx->backBuffer);
    EXPECT_EQ(gpu->depthSurface(), gx->backDepth);
    plat::matrixTransform(gpu->transform(plat::GpuTransform::Projection), 800, 600, 0, out);
    EXPECT_NEAR(out[0], 1.0f, 1e-6);
    EXPECT_NEAR(out[1], -1.0f, 1e-6);
    frame({q});
    ASSERT_EQ(rec().draws().size(), 2u);
    EXPECT_EQ(rec().draws()[0].target->texture(), reinterpret_cast<plat::GpuTexture*>(rt->texture));
    EXPECT_EQ(rec().draws()[1].target, gx->backBuffer);
    // The target was cleared to the colour asked for.
    bool clearedWhite = false;
    for (const auto& c : rec().calls())
        clearedWhite = clearedWhite || (c.kind == GpuCallKind::Clear && c.b == 0xFFFFFFFFu);
    EXPECT_TRUE(clearedWhite);

    // Keeping the target: the next scene clears and draws into it again.
    gx->beginRenderTarget(rt, 0);
    gx->endRenderTarget(true);
    EXPECT_EQ(gpu->renderTarget()->texture(), reinterpret_cast<plat::GpuTexture*>(rt->texture));
    gx->endRenderTarget(false);

    // A reset replaces the texture; the callback runs when the new one exists.
    gxTexture seen = 0;
    int seenWidth = 0;
    gx->setRestoreFunc([&] {
        seen = gx->renderTargetTexture(rt);
        seenWidth = gx->textureWidth(seen);
    });
    gx->reset(false);
    EXPECT_NE(seen, 0u);
    EXPECT_EQ(seen, rt->texture);
    EXPECT_EQ(seenWidth, 512);
    EXPECT_EQ(gx->textureHeight(seen), 1024);
    EXPECT_NE(rt->depth, nullptr);
    EXPECT_EQ(gx->liveTextures, 1);
    EXPECT_EQ(rec().liveObjects(plat::GpuPool::Default), 4u); // buffers, texture, depth

    gx->freeRenderTarget(rt);
    EXPECT_TRUE(gx->renderTargets.empty());
    EXPECT_EQ(gx->liveTextures, 0);
    EXPECT_EQ(rec().liveObjects(plat::GpuPool::Default), 2u);
}

TEST_F(Gx, RenderTargetsKeepTheirOrderWhenOneIsFreed) {
    gxRenderTarget* a = gx->createRenderTarget(16, 16);
    gxRenderTarget* b = gx->createRenderTarget(32, 32);
    gxRenderTarget* c = gx->createRenderTarget(64, 64);
    gx->freeRenderTarget(b);
    EXPECT_EQ(gx->renderTargets, (std::vector<gxRenderTarget*>{a, c}));
    gx->freeRenderTarget(a);
    gx->freeRenderTarget(c);
    gx->freeRenderTarget(nullptr);
    EXPECT_EQ(gx->liveTextures, 0);
}

TEST_F(Gx, ARenderTargetWithoutItsTextureOrDepthNeverUsesAFreedObject) {
    // Texture and depth fail at creation: two lines, nothing counted, and the
    // record stays usable without drawing anything.
    plat::gpuFaults().renderTargetTexture = true;
    plat::gpuFaults().depthSurface = true;
    gxRenderTarget* rt = nullptr;
    {
        tbxtest::LogCapture log;
        rt = gx->createRenderTarget(448, 600);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR::GX::DX9::createRT failed!\n",
                                                         "ERROR::GX::DX9::createSurface failed!\n"}));
    }
    plat::gpuFaults() = plat::GpuFaults{};
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->texture, 0u);
    EXPECT_EQ(rt->depth, nullptr);
    EXPECT_EQ(rt->width, 512);
    EXPECT_EQ(gx->liveTextures, 0);
    rec().clear();
    const gxQuad q = quad(0, gxBlendAlpha);
    gx->beginRenderTarget(rt, 0xFFFFFFFFu);
    gx->renderQuad(&q);
    gx->endRenderTarget(false);
    EXPECT_EQ(count(GpuCallKind::Draw, false), 0);
    EXPECT_EQ(count(GpuCallKind::BeginScene, false), 0);
    // What failed at creation is not made again at a reset.
    gx->reset(false);
    EXPECT_EQ(rt->texture, 0u);
    EXPECT_EQ(gx->liveTextures, 0);
    gx->freeRenderTarget(rt);

    // The texture cannot be made again after a reset: the target has none
    // (and counts none) until a later reset makes it.
    rt = gx->createRenderTarget(100, 100);
    EXPECT_EQ(gx->liveTextures, 1);
    plat::gpuFaults().renderTargetTexture = true;
    gx->reset(false);
    plat::gpuFaults() = plat::GpuFaults{};
    EXPECT_EQ(gx->renderTargetTexture(rt), 0u);
    EXPECT_EQ(gx->liveTextures, 0);
    EXPECT_NE(rt->depth, nullptr);
    rec().clear();
    gx->beginRenderTarget(rt, 0);
    gx->renderQuad(&q);
    gx->endRenderTarget(false);
    EXPECT_EQ(count(GpuCallKind::Draw, false), 0);
    gx->reset(false);
    EXPECT_NE(gx->renderTargetTexture(rt), 0u);
    EXPECT_EQ(gx->liveTextures, 1);

    // A target without its depth surface still draws, without depth.
    plat::gpuFaults().depthSurface = true;
    gx->reset(false);
    plat::gpuFaults() = plat::GpuFaults{};
    EXPECT_EQ(rt->depth, nullptr);
    rec().clear();
    gx->beginRenderTarget(rt, 0);
    gx->renderQuad(&q);
    gx->endRenderTarget(false);
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{1}));
    for (const auto& c : rec().calls()) {
        if (c.kind == GpuCallKind::Clear) {
            EXPECT_EQ(c.a, plat::GpuClearTarget);
        }
    }
    gx->freeRenderTarget(rt);
    EXPECT_EQ(gx->liveTextures, 0);
    EXPECT_EQ(rec().liveObjects(plat::GpuPool::Default), 2u);
}
