#pragma once
// The graphics driver's tests on the recording back end: the OS driver (a
// headless window) and the graphics driver, with what the device recorded
// and small helpers to draw quads and count calls.
#include "engine/CgxDX9.h"
#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "tests/support/game_harness.h"
#include "tests/support/recording_gx.h"

#include <gtest/gtest.h>

#include <vector>

namespace tbxtest {

// The OS driver (a headless window) and the graphics driver.
struct Gx : GameTest, RecordingGx {
    VorloDevice* device = nullptr;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start(harness, device, false));
        rec().clear();
    }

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
    int count(plat::GpuCallKind kind, bool okOnly = true) const {
        int n = 0;
        for (const auto& c : rec().calls())
            if (c.kind == kind && (!okOnly || c.result == plat::GpuResult::Ok))
                ++n;
        return n;
    }
    // The state-changing calls (render, stage, sampler states and textures).
    std::vector<plat::GpuCall> stateCalls() const {
        std::vector<plat::GpuCall> out;
        for (const auto& c : rec().calls())
            if (c.kind == plat::GpuCallKind::RenderState || c.kind == plat::GpuCallKind::StageState ||
                c.kind == plat::GpuCallKind::SamplerState || c.kind == plat::GpuCallKind::SetTexture)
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

inline uint32_t rs(plat::GpuRenderState s) { return plat::gpuValue(s); }

} // namespace tbxtest
