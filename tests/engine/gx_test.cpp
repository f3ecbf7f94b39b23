// The graphics driver on the recording back end: batching, scenes, the
// blend memory, device loss and reset, the world matrix, clipping and
// lights, and a driver that could not be made, checked against what the
// device was asked to do. Textures and render targets: gx_texture_test.cpp.
#include "engine/CgxDX9.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "tests/engine/gx_fixture.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using plat::GpuCallKind;
using plat::GpuRenderState;
using tbxtest::Gx;
using tbxtest::rs;

// The fixture has already made the driver, so this compares the driver's own memory (blend,
// texture, queue) with what the device was told. The two have to agree from the start, because a
// later quad sends just the differences from that memory.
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
    // Together these three let a pixel through when its alpha is at least 1, so fully transparent
    // pixels write neither colour nor depth.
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
    // The index buffer covers 2000 quads of six indices, 12000 in all. The last quad, number 1999,
    // starts at vertex 1999 * 4 = 7996, and its final index returns to that first vertex.
    EXPECT_EQ(idx[11999], 7996);
    // 2000 quads of four vertices are 8000 vertices, at 24 bytes a vertex. The index buffer below
    // is 12000 indices of two bytes. Changing the vertex layout or the batch limit changes these
    // sizes.
    EXPECT_EQ(gx->vertexBuffer->size(), 192000u);
    EXPECT_EQ(gx->indexBuffer->size(), 24000u);
}

// Positions are given in pixels of an 800 by 600 screen and come out in clip space, where y points
// up, hence the flip. Depth maps z from -1..1 to 0..1, so z = 0 lands on 0.5.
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
        // The transform returns homogeneous coordinates, so each component is divided by w before
        // it is compared.
        EXPECT_NEAR(out[0] / out[3], c.cx, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(out[1] / out[3], c.cy, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(out[2] / out[3], c.depth, 1e-6) << c.z;
    }
}

// The buffers hold 2000 quads, so the 2001st forces the full queue out and starts a new one, even
// though texture and blend are unchanged.
TEST_F(Gx, RunsOfOneTextureAndBlendBecomeOneDrawOfAtMost2000Quads) {
    const gxTexture a = gx->createTexture(16, 16);
    std::vector<gxQuad> quads(2001, quad(a, gxBlendAlpha));
    frame(quads);
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{2000, 1}));
    for (const auto& d : rec().draws()) {
        EXPECT_EQ(d.texture, reinterpret_cast<plat::GpuTexture*>(a));
        // A quad is two triangles and four vertices, so a draw names twice as many vertices as
        // primitives: 2000 quads give 4000 primitives and 8000 vertices.
        EXPECT_EQ(d.numVertices, d.primitives * 2);
        // The second batch also starts at index and vertex 0: the vertex buffer is filled again
        // from its beginning rather than continued.
        EXPECT_EQ(d.startIndex, 0u);
        EXPECT_EQ(d.baseVertex, 0u);
    }
    rec().clear();
    // 4000 quads are exactly two full draws.
    frame(std::vector<gxQuad>(4000, quad(a, gxBlendAlpha)));
    // The queue is exactly full when the scene ends, and no empty third draw may follow.
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{2000, 2000}));
    gx->freeTexture(a);
}

TEST_F(Gx, EachTextureOrBlendChangeStartsADrawAndChangesOnlyThatState) {
    const gxTexture a = gx->createTexture(16, 16), b = gx->createTexture(16, 16);
    frame({quad(a, gxBlendAlpha), quad(b, gxBlendAlpha), quad(a, gxBlendAlpha)});
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{1, 1, 1}));
    // The first quad counts as a change too, since the texture memory starts at 0. The blend
    // equals the one set at creation, so no render or stage state is sent.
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
    // The count is taken after the first quad, so whatever that one had to set up is left out and
    // the next five are measured alone.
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
    // The steps build on one another: each lists just the difference from the blend before it, and
    // the first starts from gxBlendAlpha. Going from alpha with colour add to 0, for example,
    // clears two bits and so costs one destination blend change and one colour operation.
    // Reordering or removing a step changes what the following one should expect.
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
        // The record is emptied but the driver's blend memory is not, so the calls seen belong to
        // this step alone.
        rec().clear();
        frame({quad(a, s.blend)});
        std::vector<std::pair<GpuRenderState, uint32_t>> got;
        int colourOps = 0;
        for (const auto& c : stateCalls()) {
            // For a render state call, a holds the state and b its new value. Stage state calls
            // are just counted.
            if (c.kind == GpuCallKind::RenderState)
                got.emplace_back(static_cast<GpuRenderState>(c.a), c.b);
            else if (c.kind == GpuCallKind::StageState)
                ++colourOps;
        }
        EXPECT_EQ(got, s.renderStates);
        EXPECT_EQ(colourOps, s.colourOps);
        EXPECT_EQ(gx->currentBlend, s.blend);
    }
    // The second step cleared the colour add bit, so the stage must be back at modulate.
    EXPECT_EQ(gpu->textureStageState(0, plat::GpuStageState::ColorOp), plat::gpuValue(plat::GpuTextureOp::Modulate));
    gx->freeTexture(a);
    gx->freeTexture(b);
}

// After a restore the blend memory says gxBlendAlpha, with the depth write bit clear, while the
// device itself has depth writes on. The driver compares new quads with its memory and not with
// the device, so the mismatch lasts until a quad sets the bit and a later one clears it.
TEST_F(Gx, AfterARestoreDepthWritesStayOnUntilTheBlendBitHasBeenSetAndCleared) {
    const gxTexture a = gx->createTexture(16, 16);
    // Right after the restore a quad with blend 2 and texture 0 calls nothing;
    // blend 0 changes only the destination blend factor.
    frame({quad(0, gxBlendAlpha)});
    EXPECT_TRUE(stateCalls().empty());
    rec().clear();
    gx->reset(false);
    // The reset sends states of its own, so the record is emptied again to leave the calls made
    // for the quad.
    rec().clear();
    frame({quad(0, 0)});
    const auto calls = stateCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, rs(GpuRenderState::DestBlend));

    // The frame before left the blend memory at 0, so a second reset is needed to start from
    // gxBlendAlpha again.
    gx->reset(false);
    rec().clear();
    const int32_t noZ = gxBlendAlpha, withZ = gxBlendAlpha | gxBlendZWrite;
    frame({quad(a, noZ), quad(a, noZ, 8), quad(a, withZ), quad(a, noZ), quad(a, withZ)});
    const auto& d = rec().draws();
    // Five quads make four draws, because the first two share texture and blend.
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
        // In the record of a clear, a holds the target flags, b the colour and f the depth.
        if (c.kind == GpuCallKind::Clear) {
            EXPECT_EQ(c.a, plat::GpuClearTarget | plat::GpuClearZBuffer);
            EXPECT_EQ(c.b, 0xFF000000u);
            EXPECT_EQ(c.f, 1.0f);
        }
    }
}

// A quad is queued when a scene is open and the driver is in 2-D mode. In other cases it is
// dropped at once and not kept for later, which is why the empty frame that follows draws nothing.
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
    // The one draw is the quad queued before begin3D. The three sent afterwards left no trace,
    // even at the end of the scene.
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{1}));
    // Ending the scene leaves the 3-D states on the device, so a caller that wants quads again has
    // to call begin2D.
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
    // Starting at -1 tells a callback that did not run from one that ran before any clear, which
    // gives 0.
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
    // With false as its second argument, count includes calls that failed, so zero here means the
    // call was not even attempted. Present is counted by its successes alone, so an attempt that
    // fails is allowed.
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
    // The reset and the restore callback run inside the scene's begin, ahead of its clear, so
    // textures remade by the callback are ready for the first quad of that same frame.
    EXPECT_EQ(clearsBeforeRestore, 0);
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(count(GpuCallKind::Present), 1);
    frame({quad(a, gxBlendAlpha)});
    // The record was not emptied after the previous frame, so a total still at one shows that this
    // frame did not reset again.
    EXPECT_EQ(count(GpuCallKind::Reset), 1);
    EXPECT_EQ(restores, 1);
    // The reset made the buffers again and left them bound.
    EXPECT_EQ(gpu->state().stream, gx->vertexBuffer);
    EXPECT_EQ(gpu->state().indices, gx->indexBuffer);
    EXPECT_EQ(gx->currentBlend, gxBlendAlpha);
    EXPECT_TRUE(log.lines().empty());
    gx->freeTexture(a);
}

// A failed reset leaves the driver without buffers or target textures but remembers that a reset
// is owed. The gxRenderTarget object itself survives, so callers may keep their pointer while its
// texture is 0.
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
    // Both beginRenderTarget and the scene's begin retry the pending reset, so two passes through
    // the loop make four failed attempts. The quads sent in between are dropped.
    EXPECT_EQ(count(GpuCallKind::Reset, false), 4);
    EXPECT_EQ(count(GpuCallKind::Draw, false), 0);
    EXPECT_EQ(count(GpuCallKind::BeginScene, false), 0);
    EXPECT_EQ(restores, 0);

    plat::gpuFaults().reset = false;
    frame({q});
    // The callback runs after a successful reset alone, so the five failed attempts before this
    // did not call it.
    EXPECT_EQ(restores, 1);
    EXPECT_FALSE(gx->resetPending);
    EXPECT_NE(gx->renderTargetTexture(rt), 0u);
    // The driver makes the target's texture again by itself, under the same gxRenderTarget, and
    // counts it as live once more.
    EXPECT_EQ(gx->liveTextures, 1);
    EXPECT_EQ(drawnQuads(), (std::vector<uint32_t>{1}));
    gx->freeRenderTarget(rt);
    EXPECT_EQ(gx->liveTextures, 0);
}

TEST_F(Gx, TheWorldMatrixZoomsAndTurnsAboutAPoint) {
    // A zoom of 0 and 3 gives exactly the identity, compared byte for byte, rather than a matrix
    // that would flatten the picture.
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
    // Emptying the record after the quad is queued makes the flush the first call seen. Without
    // that flush the waiting quad would be drawn with the new matrix.
    rec().clear();
    gx->setTransform(0, 0, 0, 1, 1);
    ASSERT_GE(rec().calls().size(), 2u);
    EXPECT_EQ(rec().calls()[0].kind, GpuCallKind::Draw);
    EXPECT_EQ(gx->queuedQuads, 0);
    // The scene is still open, so the vertex buffer is locked again and ready for more quads.
    EXPECT_NE(gx->lockedVertices, nullptr);
    gx->endScene();
}

TEST_F(Gx, ClippingSetsTheViewportAndItsProjection) {
    // The arguments are left, top, right and bottom, not a size: 300 - 100 and 250 - 50 give the
    // 200 by 200 viewport. The projection changes with it, so quads keep their screen coordinates;
    // with the full-screen projection the whole picture would be squeezed into the smaller area.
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
    // The entry pairs a light with its enabled flag, so setting a light also switches it on.
    for (const auto& l : lights)
        EXPECT_TRUE(l.second.second);
    const plat::GpuLight& d = lights.at(0).first;
    EXPECT_EQ(d.type, plat::GpuLightType::Directional);
    // Colours are packed as alpha, red, green, blue, one byte each, and scaled to 0..1, so
    // 0xFF336699 has green 0x66 / 255 = 0.4. Specular takes 0.6 of the same value: blue is 0.6 *
    // 0x99 / 255 = 0.36.
    EXPECT_FLOAT_EQ(d.diffuse.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(d.specular.b, 0.6f * 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(d.ambient.a, 0.6f);
    // The direction is stored as given, without being normalised.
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
    // The light is full red, yet its ambient red is 0.
    EXPECT_FLOAT_EQ(s.ambient.r, 0.0f);
    EXPECT_FLOAT_EQ(s.theta, 0.4f);
    EXPECT_FLOAT_EQ(s.phi, 0.9f);
    EXPECT_EQ(s.falloff, 1.0f);
}

TEST_F(Gx, SetAlphaBlendBypassesTheBlendMemory) {
    gx->setAlphaBlend(false);
    EXPECT_EQ(gpu->renderState(GpuRenderState::DestBlend), plat::gpuValue(plat::GpuBlend::One));
    // The device has changed but the memory has not, so a following gxBlendAlpha quad would see no
    // difference and keep the additive factor. Whoever turns blending off this way must turn it on
    // again.
    EXPECT_EQ(gx->currentBlend, gxBlendAlpha);
    gx->setAlphaBlend(true);
    EXPECT_EQ(gpu->renderState(GpuRenderState::DestBlend), plat::gpuValue(plat::GpuBlend::InvSrcAlpha));
}

using GxCreate = tbxtest::GameTest;

// The driver object exists even when its device could not be made, and its methods must then be
// harmless. Calls that return a texture give 0 and the others do nothing, so game code need not
// test for a missing device.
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
        // The faults have to be set before the harness starts the device, since creation is where
        // they take effect.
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
        // Clearing the faults first shows that the calls below do nothing because there is no
        // device, and not because the back end is still failing.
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
        // The PNG is a valid one, so the 0 returned comes from the missing device and not from bad
        // data.
        const std::vector<uint8_t> png = tbxtest::makePng(tbxtest::testPattern(4, 4), 4, 4);
        EXPECT_EQ(gx->loadTextureFromMemory(png.data(), static_cast<uint32_t>(png.size())), 0u);
        gxRenderTarget* rt = gx->createRenderTarget(448, 600);
        // The caller still gets a target object, with no texture behind it, and must free it as
        // usual.
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(gx->renderTargetTexture(rt), 0u);
        gx->beginRenderTarget(rt, 0);
        gx->endRenderTarget(false);
        gx->freeRenderTarget(rt);
        // The device is stopped in each pass so that the next case creates its own driver under
        // its own fault.
        harness.stopDevice();
    }
}

struct GxCreateOpenGl : tbxtest::GameTest {
    GxCreateOpenGl() : GameTest({tbxtest::Graphics::OpenGl}) {}
};

TEST_F(GxCreateOpenGl, TheOpenGlBackEndNeedsAWindowItCanDrawOn) {
    // A headless window has no surface for OpenGL: the device is not made.
    tbxtest::ScopedHeadless headless;
    // The capture starts before the device does, because the message is logged during creation.
    tbxtest::LogCapture log;
    VorloDevice* device = harness.startDevice();
    EXPECT_TRUE(log.contains("ERROR::GX::DX9::gx device create failed!!\n"));
    EXPECT_EQ(device->gx->getD3DDevice(), nullptr);
}
