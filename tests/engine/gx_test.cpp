// The graphics driver on the recording back end: batching, scenes, the
// blend memory, device loss and reset, textures, render targets and the
// live-texture count, checked against what the device was asked to do.
#include "engine/CgxDX9.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using plat::GpuCallKind;
using plat::GpuRenderState;
using plat::GpuResult;

namespace {

// The OS driver (a headless window) and the graphics driver.
struct Gx : tbxtest::GameTest {
    VorloDevice* device = nullptr;
    CgxDX9* gx = nullptr;
    plat::GpuDevice* gpu = nullptr;

    void SetUp() override {
        device = harness.startDevice(tbxtest::osDriver | tbxtest::gxDriver);
        gx = CgxDX9::current();
        ASSERT_NE(gx, nullptr);
        ASSERT_EQ(device->gx, gx);
        gpu = gx->getD3DDevice();
        ASSERT_NE(gpu, nullptr);
        rec().clear();
    }
    // What the device recorded.
    plat::GpuRecord& rec() const { return plat::gpuRecord(*gpu); }

    static gxQuad quad(gxTexture t, int32_t blend, float x = 0.0f, float y = 0.0f, float size = 8.0f) {
        gxQuad q;
        q.texture = t;
        q.blend = blend;
        const float xs[4] = {x, x + size, x + size, x};
        const float ys[4] = {y, y, y + size, y + size};
        for (int i = 0; i < 4; ++i) {
            q.v[i].x = xs[i];
            q.v[i].y = ys[i];
            q.v[i].colour = 0xFFFFFFFFu;
        }
        return q;
    }
    int count(GpuCallKind kind, bool okOnly = true) const {
        int n = 0;
        for (const auto& c : rec().calls())
            if (c.kind == kind && (!okOnly || c.result == GpuResult::Ok))
                ++n;
        return n;
    }
    // The state-changing calls (render, stage, sampler states and textures).
    std::vector<plat::GpuCall> stateCalls() const {
        std::vector<plat::GpuCall> out;
        for (const auto& c : rec().calls())
            if (c.kind == GpuCallKind::RenderState || c.kind == GpuCallKind::StageState ||
                c.kind == GpuCallKind::SamplerState || c.kind == GpuCallKind::SetTexture)
                out.push_back(c);
        return out;
    }
    std::vector<uint32_t> drawnQuads() const {
        std::vector<uint32_t> out;
        for (const auto& d : rec().draws())
            out.push_back(d.primitives / 2);
        return out;
    }
    void frame(const std::vector<gxQuad>& quads) {
        gx->beginScene(0xFF000000u);
        for (const auto& q : quads)
            gx->renderQuad(&q);
        gx->endScene();
    }
};

uint32_t rs(GpuRenderState s) { return plat::gpuValue(s); }

} // namespace

TEST_F(Gx, CreateLogsAndSetsTheTwoDimensionalStates) {
    EXPECT_EQ(gx->currentBlend, gxBlendAlpha);
    EXPECT_EQ(gx->currentTexture, 0u);
    EXPECT_EQ(gx->queuedQuads, 0);
    EXPECT_FALSE(gx->in3D);
    EXPECT_EQ(gx->lockedVertices, nullptr);
    EXPECT_EQ(gpu->renderState(GpuRenderState::Lighting), 0u);
    EXPECT_EQ(gpu->renderState(GpuRenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(gpu->renderState(GpuRenderState::SrcBlend), plat::gpuValue(plat::GpuBlend::SrcAlpha));
    EXPECT_EQ(gpu->renderState(GpuRenderState::DestBlend), plat::gpuValue(plat::GpuBlend::InvSrcAlpha));
    EXPECT_EQ(gpu->renderState(GpuRenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(gpu->renderState(GpuRenderState::AlphaRef), 1u);
    EXPECT_EQ(gpu->renderState(GpuRenderState::AlphaFunc), plat::gpuValue(plat::GpuCmp::GreaterEqual));
    // Depth test, depth writes and culling stay at the device's defaults.
    EXPECT_EQ(gpu->renderState(GpuRenderState::ZEnable), 1u);
    EXPECT_EQ(gpu->renderState(GpuRenderState::ZWriteEnable), 1u);
    EXPECT_EQ(gpu->renderState(GpuRenderState::ZFunc), plat::gpuValue(plat::GpuCmp::LessEqual));
    EXPECT_EQ(gpu->renderState(GpuRenderState::CullMode), plat::gpuValue(plat::GpuCull::CounterClockwise));
    EXPECT_EQ(gpu->textureStageState(0, plat::GpuStageState::ColorOp), plat::gpuValue(plat::GpuTextureOp::Modulate));
    EXPECT_EQ(gpu->textureStageState(0, plat::GpuStageState::AlphaOp), plat::gpuValue(plat::GpuTextureOp::Modulate));
    EXPECT_EQ(gpu->samplerState(0, plat::GpuSamplerState::MinFilter), plat::gpuValue(plat::GpuFilter::Point));
    EXPECT_EQ(gpu->samplerState(0, plat::GpuSamplerState::MagFilter), plat::gpuValue(plat::GpuFilter::Point));
    // The index buffer holds two triangles per quad: n, n+1, n+2, n+2, n+3, n.
    ASSERT_NE(gx->indexBuffer, nullptr);
    const uint16_t* idx = gx->indexBuffer->indices();
    EXPECT_EQ(std::vector<uint16_t>(idx, idx + 12), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(idx[11999], 7996);
    EXPECT_EQ(gx->vertexBuffer->size(), 192000u);
    EXPECT_EQ(gx->indexBuffer->size(), 24000u);
}

TEST_F(Gx, TheProjectionPutsTheOriginTopLeftWithYDown) {
    const plat::Matrix p = gpu->transform(plat::GpuTransform::Projection);
    const struct {
        float x, y, z;
        float cx, cy, depth;
    } cases[] = {
        {0, 0, -1, -1, 1, 0}, {800, 600, 1, 1, -1, 1}, {400, 300, 0, 0, 0, 0.5f}, {0, 600, 0, -1, -1, 0.5f}};
    for (const auto& c : cases) {
        float out[4];
        plat::matrixTransform(p, c.x, c.y, c.z, out);
        EXPECT_NEAR(out[0] / out[3], c.cx, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(out[1] / out[3], c.cy, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(out[2] / out[3], c.depth, 1e-6) << c.z;
    }
}

TEST_F(Gx, RunsOfOneTextureAndBlendBecomeOneDrawOfAtMost2000Quads) {
    const gxTexture a = gx->createTexture(16, 16);
    std::vector<gxQuad> quads(2001, quad(a, gxBlendAlpha));
    frame(quads);
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{2000, 1}));
    for (const auto& d : rec().draws()) {
        EXPECT_EQ(d.texture, reinterpret_cast<plat::GpuTexture*>(a));
        EXPECT_EQ(d.numVertices, d.primitives * 2);
        EXPECT_EQ(d.startIndex, 0u);
        EXPECT_EQ(d.baseVertex, 0u);
    }
    rec().clear();
    // 4000 quads are exactly two full draws.
    frame(std::vector<gxQuad>(4000, quad(a, gxBlendAlpha)));
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{2000, 2000}));
    gx->freeTexture(a);
}

TEST_F(Gx, EachTextureOrBlendChangeStartsADrawAndChangesOnlyThatState) {
    const gxTexture a = gx->createTexture(16, 16), b = gx->createTexture(16, 16);
    frame({quad(a, gxBlendAlpha), quad(b, gxBlendAlpha), quad(a, gxBlendAlpha)});
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(count(GpuCallKind::SetTexture), 3);
    EXPECT_EQ(count(GpuCallKind::RenderState) + count(GpuCallKind::StageState), 0);
    const auto& draws = rec().draws();
    EXPECT_EQ(draws[0].texture, reinterpret_cast<plat::GpuTexture*>(a));
    EXPECT_EQ(draws[1].texture, reinterpret_cast<plat::GpuTexture*>(b));
    EXPECT_EQ(draws[2].texture, reinterpret_cast<plat::GpuTexture*>(a));

    // A quad like the one before adds to the queue and calls nothing.
    gx->beginScene(0);
    const gxQuad q = quad(a, gxBlendAlpha);
    gx->renderQuad(&q);
    const size_t before = rec().calls().size();
    for (int i = 0; i < 5; ++i)
        gx->renderQuad(&q);
    EXPECT_EQ(rec().calls().size(), before);
    EXPECT_EQ(gx->queuedQuads, 6);
    gx->endScene();

    // The blend bits each change their own state, only when they differ.
    struct Step {
        int32_t blend;
        std::vector<std::pair<GpuRenderState, uint32_t>> renderStates;
        int colourOps;
    };
    const Step steps[] = {
        {gxBlendAlpha | gxBlendColorAdd, {}, 1},
        {0, {{GpuRenderState::DestBlend, plat::gpuValue(plat::GpuBlend::One)}}, 1},
        {gxBlendZWrite, {{GpuRenderState::ZWriteEnable, 1}}, 0},
        {gxBlendZWrite | gxBlendAlpha,
         {{GpuRenderState::DestBlend, plat::gpuValue(plat::GpuBlend::InvSrcAlpha)}},
         0},
        {gxBlendAlpha, {{GpuRenderState::ZWriteEnable, 0}}, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.blend);
        rec().clear();
        frame({quad(a, s.blend)});
        std::vector<std::pair<GpuRenderState, uint32_t>> got;
        int colourOps = 0;
        for (const auto& c : stateCalls()) {
            if (c.kind == GpuCallKind::RenderState)
                got.emplace_back(static_cast<GpuRenderState>(c.a), c.b);
            else if (c.kind == GpuCallKind::StageState)
                ++colourOps;
        }
        EXPECT_EQ(got, s.renderStates);
        EXPECT_EQ(colourOps, s.colourOps);
        EXPECT_EQ(gx->currentBlend, s.blend);
    }
    EXPECT_EQ(gpu->textureStageState(0, plat::GpuStageState::ColorOp), plat::gpuValue(plat::GpuTextureOp::Modulate));
    gx->freeTexture(a);
    gx->freeTexture(b);
}

TEST_F(Gx, AfterARestoreDepthWritesStayOnUntilTheBlendBitHasBeenSetAndCleared) {
    const gxTexture a = gx->createTexture(16, 16);
    // Right after the restore a quad with blend 2 and texture 0 calls nothing;
    // blend 0 changes only the destination blend factor.
    frame({quad(0, gxBlendAlpha)});
    EXPECT_TRUE(stateCalls().empty());
    rec().clear();
    gx->reset(false);
    rec().clear();
    frame({quad(0, 0)});
    const auto calls = stateCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, rs(GpuRenderState::DestBlend));

    gx->reset(false);
    rec().clear();
    const int32_t noZ = gxBlendAlpha, withZ = gxBlendAlpha | gxBlendZWrite;
    frame({quad(a, noZ), quad(a, noZ, 8), quad(a, withZ), quad(a, noZ), quad(a, withZ)});
    const auto& d = rec().draws();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].zWrite, 1u); // bit 4 clear, but writes are still on
    EXPECT_EQ(d[1].zWrite, 1u);
    EXPECT_EQ(d[2].zWrite, 0u); // from here on they follow the bit
    EXPECT_EQ(d[3].zWrite, 1u);
    gx->freeTexture(a);
}

TEST_F(Gx, AnEmptySceneStillEndsAndPresents) {
    frame({});
    EXPECT_EQ(count(GpuCallKind::Draw, false), 0);
    EXPECT_EQ(count(GpuCallKind::Clear), 1);
    EXPECT_EQ(count(GpuCallKind::BeginScene), 1);
    EXPECT_EQ(count(GpuCallKind::EndScene), 1);
    EXPECT_EQ(count(GpuCallKind::Present), 1);
    // The clear fills the target with the colour and the depth with the far end.
    for (const auto& c : rec().calls()) {
        if (c.kind == GpuCallKind::Clear) {
            EXPECT_EQ(c.a, plat::GpuClearTarget | plat::GpuClearZBuffer);
            EXPECT_EQ(c.b, 0xFF000000u);
            EXPECT_EQ(c.f, 1.0f);
        }
    }
}

TEST_F(Gx, QuadsOutsideAScene_OrInThreeDimensionalMode_AreDropped) {
    const gxTexture a = gx->createTexture(16, 16);
    const gxQuad q = quad(a, gxBlendAlpha);
    gx->renderQuad(&q);
    EXPECT_EQ(gx->queuedQuads, 0);
    frame({});
    EXPECT_EQ(count(GpuCallKind::Draw, false), 0);

    gx->beginScene(0);
    gx->renderQuad(&q);
    gx->begin3D(); // draws what was queued
    EXPECT_TRUE(gx->in3D);
    for (int i = 0; i < 3; ++i)
        gx->renderQuad(&q);
    EXPECT_EQ(gx->queuedQuads, 0);
    gx->endScene();
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(gpu->renderState(GpuRenderState::Lighting), 1u);
    EXPECT_EQ(gpu->samplerState(0, plat::GpuSamplerState::MagFilter), plat::gpuValue(plat::GpuFilter::Linear));

    // Back in 2-D mode quads are taken again, and the memories are kept.
    rec().clear();
    gx->beginScene(0);
    gx->begin2D();
    EXPECT_FALSE(gx->in3D);
    EXPECT_EQ(gx->currentTexture, a);
    gx->renderQuad(&q);
    gx->renderQuad(&q);
    gx->endScene();
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{2}));
    gx->freeTexture(a);
}

TEST_F(Gx, ALostDeviceSkipsFramesAndTheFirstRestorableBeginResetsOnce) {
    int restores = 0;
    int clearsBeforeRestore = -1;
    gx->setRestoreFunc([&] {
        ++restores;
        clearsBeforeRestore = count(GpuCallKind::Clear);
    });
    const gxTexture a = gx->createTexture(16, 16);
    rec().simulateLoss();
    rec().clear();
    tbxtest::LogCapture log;
    for (int f = 0; f < 3; ++f)
        frame({quad(a, gxBlendAlpha), quad(a, gxBlendAlpha)});
    EXPECT_EQ(count(GpuCallKind::Clear, false), 0);
    EXPECT_EQ(count(GpuCallKind::BeginScene, false), 0);
    EXPECT_EQ(count(GpuCallKind::Draw, false), 0);
    EXPECT_EQ(count(GpuCallKind::Present), 0);
    EXPECT_EQ(count(GpuCallKind::Reset, false), 0);
    EXPECT_EQ(gx->lockedVertices, nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(restores, 0);

    rec().simulateRestorable();
    rec().clear();
    frame({quad(a, gxBlendAlpha), quad(a, gxBlendAlpha)});
    EXPECT_EQ(count(GpuCallKind::Reset), 1);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(clearsBeforeRestore, 0);
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(count(GpuCallKind::Present), 1);
    frame({quad(a, gxBlendAlpha)});
    EXPECT_EQ(count(GpuCallKind::Reset), 1);
    EXPECT_EQ(restores, 1);
    // The reset made the buffers again and left them bound.
    EXPECT_EQ(gpu->state().stream, gx->vertexBuffer);
    EXPECT_EQ(gpu->state().indices, gx->indexBuffer);
    EXPECT_EQ(gx->currentBlend, gxBlendAlpha);
    EXPECT_TRUE(log.lines().empty());
    gx->freeTexture(a);
}

TEST_F(Gx, AFailedResetIsTriedAgainAtTheNextBegin) {
    int restores = 0;
    gx->setRestoreFunc([&] { ++restores; });
    gxRenderTarget* rt = gx->createRenderTarget(448, 600);
    plat::gpuFaults().reset = true;
    gx->reset(false); // the OS driver's call after a mode switch
    EXPECT_TRUE(gx->resetPending);
    EXPECT_EQ(restores, 0);
    EXPECT_EQ(gx->vertexBuffer, nullptr);
    EXPECT_EQ(gx->renderTargetTexture(rt), 0u);
    EXPECT_EQ(gx->liveTextures, 0);
    rec().clear();
    const gxQuad q = quad(0, gxBlendAlpha);
    for (int f = 0; f < 2; ++f) {
        gx->beginRenderTarget(rt, 0xFFFFFFFFu);
        gx->renderQuad(&q);
        gx->endRenderTarget(false);
        frame({q});
    }
    EXPECT_EQ(count(GpuCallKind::Reset), 0);
    EXPECT_EQ(count(GpuCallKind::Reset, false), 4);
    EXPECT_EQ(count(GpuCallKind::Draw, false), 0);
    EXPECT_EQ(count(GpuCallKind::BeginScene, false), 0);
    EXPECT_EQ(restores, 0);

    plat::gpuFaults().reset = false;
    frame({q});
    EXPECT_EQ(restores, 1);
    EXPECT_FALSE(gx->resetPending);
    EXPECT_NE(gx->renderTargetTexture(rt), 0u);
    EXPECT_EQ(gx->liveTextures, 1);
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{1}));
    gx->freeRenderTarget(rt);
    EXPECT_EQ(gx->liveTextures, 0);
}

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
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"absurd size", huge},
        {"wider than any texture", tooLarge},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"not a picture", std::vector<uint8_t>(40, 'x')},
        {"a DDS file", {'D', 'D', 'S', ' ', 124, 0, 0, 0}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tbxtest::writeFile("bad.png", c.bytes);
        tbxtest::LogCapture log;
        EXPECT_EQ(gx->loadTexture("bad.png"), 0u);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR::GX::DX9::Cannot create texture!!\n"}));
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

TEST_F(Gx, TheWorldMatrixZoomsAndTurnsAboutAPoint) {
    gx->setTransform(100.0f, 50.0f, 1.0f, 0.0f, 3.0f);
    const plat::Matrix id = plat::matrixIdentity();
    EXPECT_EQ(std::memcmp(&id, &gpu->state().transforms[0], sizeof id), 0);
    const float pi = 3.14159265f;
    gx->setTransform(100.0f, 50.0f, pi / 2, 2.0f, 2.0f);
    const plat::Matrix w = gpu->transform(plat::GpuTransform::World);
    float out[4];
    plat::matrixTransform(w, 100, 50, 0, out); // the centre stays
    EXPECT_NEAR(out[0], 100.0f, 1e-4);
    EXPECT_NEAR(out[1], 50.0f, 1e-4);
    plat::matrixTransform(w, 110, 50, 0, out); // 10 right: twice as far, turned a quarter clockwise (down)
    EXPECT_NEAR(out[0], 100.0f, 1e-4);
    EXPECT_NEAR(out[1], 70.0f, 1e-4);

    // Quads queued before the transform are drawn before it changes.
    gx->beginScene(0);
    const gxQuad q = quad(0, gxBlendAlpha);
    gx->renderQuad(&q);
    rec().clear();
    gx->setTransform(0, 0, 0, 1, 1);
    ASSERT_GE(rec().calls().size(), 2u);
    EXPECT_EQ(rec().calls()[0].kind, GpuCallKind::Draw);
    EXPECT_EQ(gx->queuedQuads, 0);
    EXPECT_NE(gx->lockedVertices, nullptr);
    gx->endScene();
}

TEST_F(Gx, ClippingSetsTheViewportAndItsProjection) {
    gx->setClipping(100, 50, 300, 250);
    const plat::GpuViewport vp = gpu->viewport();
    EXPECT_EQ(vp.x, 100u);
    EXPECT_EQ(vp.y, 50u);
    EXPECT_EQ(vp.width, 200u);
    EXPECT_EQ(vp.height, 200u);
    EXPECT_EQ(gx->viewport.minZ, -1.0f);
    EXPECT_EQ(gx->viewport.maxZ, 2.0f);
    float out[4];
    plat::matrixTransform(gpu->transform(plat::GpuTransform::Projection), 100, 50, 0, out);
    EXPECT_NEAR(out[0], -1.0f, 1e-6);
    EXPECT_NEAR(out[1], 1.0f, 1e-6);
    plat::matrixTransform(gpu->transform(plat::GpuTransform::Projection), 300, 250, 0, out);
    EXPECT_NEAR(out[0], 1.0f, 1e-6);
    EXPECT_NEAR(out[1], -1.0f, 1e-6);
}

TEST_F(Gx, LightsTakeTheirColourAndShape) {
    gx->setDirectionalLight(0, 1, 2, 3, 0xFF336699u);
    gx->setPointLight(1, 4, 5, 6, 0x80FFFFFFu);
    gx->setSpotLight(2, 1, 1, 1, 0, 0, 1, 0xFFFF0000u);
    const auto& lights = gpu->state().lights;
    ASSERT_EQ(lights.size(), 3u);
    for (const auto& l : lights)
        EXPECT_TRUE(l.second.second);
    const plat::GpuLight& d = lights.at(0).first;
    EXPECT_EQ(d.type, plat::GpuLightType::Directional);
    EXPECT_FLOAT_EQ(d.diffuse.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(d.specular.b, 0.6f * 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(d.ambient.a, 0.6f);
    EXPECT_EQ(d.direction[2], 3.0f);
    EXPECT_EQ(d.range, 0.0f);
    const plat::GpuLight& p = lights.at(1).first;
    EXPECT_EQ(p.type, plat::GpuLightType::Point);
    EXPECT_FLOAT_EQ(p.diffuse.a, 128.0f / 255.0f);
    EXPECT_EQ(p.position[1], 5.0f);
    EXPECT_EQ(p.range, 1000.0f);
    EXPECT_EQ(p.attenuation0, 1.0f);
    const plat::GpuLight& s = lights.at(2).first;
    EXPECT_EQ(s.type, plat::GpuLightType::Spot);
    EXPECT_FLOAT_EQ(s.ambient.r, 0.0f);
    EXPECT_FLOAT_EQ(s.theta, 0.4f);
    EXPECT_FLOAT_EQ(s.phi, 0.9f);
    EXPECT_EQ(s.falloff, 1.0f);
}

TEST_F(Gx, SetAlphaBlendBypassesTheBlendMemory) {
    gx->setAlphaBlend(false);
    EXPECT_EQ(gpu->renderState(GpuRenderState::DestBlend), plat::gpuValue(plat::GpuBlend::One));
    EXPECT_EQ(gx->currentBlend, gxBlendAlpha);
    gx->setAlphaBlend(true);
    EXPECT_EQ(gpu->renderState(GpuRenderState::DestBlend), plat::gpuValue(plat::GpuBlend::InvSrcAlpha));
}

using GxCreate = tbxtest::GameTest;

TEST_F(GxCreate, ADriverWhoseCreateFailedDoesNothing) {
    const struct {
        const char* name;
        bool systemFault, deviceFault;
        std::vector<std::string> lines;
    } cases[] = {
        {"no system object", true, false, {"info::GX::DX9::begin create gx!\n"}},
        {"no device",
         false,
         true,
         {"info::GX::DX9::begin create gx!\n", "ERROR::GX::DX9::gx device create failed!!\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::gpuFaults().system = c.systemFault;
        plat::gpuFaults().device = c.deviceFault;
        tbxtest::LogCapture log;
        // No window either.
        VorloDevice* device = harness.startDevice(tbxtest::allDrivers & ~tbxtest::osDriver);
        std::vector<std::string> gxLines;
        for (const auto& l : log.lines())
            if (l.find("GX::DX9") != std::string::npos)
                gxLines.push_back(l);
        EXPECT_EQ(gxLines, c.lines);
        plat::gpuFaults() = plat::GpuFaults{};
        Igx* gx = device->gx;
        ASSERT_NE(gx, nullptr);
        EXPECT_EQ(gx->getD3DDevice(), nullptr);
        gxQuad q;
        gx->beginScene(0);
        gx->renderQuad(&q);
        gx->endScene();
        gx->reset(false);
        gx->setTransform(1, 1, 1, 1, 1);
        gx->begin3D();
        gx->begin2D();
        gx->setClipping(0, 0, 10, 10);
        gx->setAlphaBlend(true);
        gx->setPointLight(0, 0, 0, 0, 0);
        EXPECT_EQ(gx->createTexture(16, 16), 0u);
        const std::vector<uint8_t> png = tbxtest::makePng(tbxtest::testPattern(4, 4), 4, 4);
        EXPECT_EQ(gx->loadTextureFromMemory(png.data(), static_cast<uint32_t>(png.size())), 0u);
        gxRenderTarget* rt = gx->createRenderTarget(448, 600);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(gx->renderTargetTexture(rt), 0u);
        gx->beginRenderTarget(rt, 0);
        gx->endRenderTarget(false);
        gx->freeRenderTarget(rt);
        harness.stopDevice();
    }
}

struct GxCreateOpenGl : tbxtest::GameTest {
    GxCreateOpenGl() : GameTest({tbxtest::Graphics::OpenGl}) {}
};

TEST_F(GxCreateOpenGl, TheOpenGlBackEndNeedsAWindowItCanDrawOn) {
    // A headless window has no surface for OpenGL: the device is not made.
    tbxtest::ScopedHeadless headless;
    tbxtest::LogCapture log;
    VorloDevice* device = harness.startDevice();
    EXPECT_TRUE(log.contains("ERROR::GX::DX9::gx device create failed!!\n"));
    EXPECT_EQ(device->gx->getD3DDevice(), nullptr);
}
