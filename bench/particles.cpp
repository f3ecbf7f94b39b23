// Ten particle emitters of 500 particles each, updated and drawn frame after
// frame at 60 frames a second of game time; prints the cost per particle of
// the update and of the drawing (through the graphics driver into its
// batch), and of a whole frame. On OpenGL every frame waits until the GPU has
// finished it before the time is read, so that the drawing's figure holds
// the rendering itself, not only its submission.
//
//   bench_particles [frames] [opengl]     (default 2000 frames; the graphics
//                                          device records nothing unless
//                                          "opengl" draws for real, offscreen
//                                          when there is no display)
//
// Goal: the 5000 particles cost well under a millisecond a frame to update
// and to hand to the driver (a frame has 16 ms).
#include "bench/support/bench_support.h"
#include "engine/CgxDX9.h"
#include "engine/CosWin32.h"
#include "engine/CparticleSystem.h"
#include "engine/Csprite.h"
#include "engine/VorloDevice.h"
#include "engine/random.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "tools/psiFormat.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr int kEmitters = 10;
constexpr float kPi = 3.14159265f;

psiFormat::record busy() {
    psiFormat::record r;
    r.emission = 2000; // more than the dying ones: every emitter stays full
    r.lifetime = -1.0f;
    r.lifeMin = 0.5f;
    r.lifeMax = 1.0f;
    r.spread = 2.0f * kPi;
    r.relative = true;
    r.speedMin = 20.0f;
    r.speedMax = 120.0f;
    r.gravityMin = 5.0f;
    r.gravityMax = 20.0f;
    r.radialMin = -30.0f;
    r.radialMax = 10.0f;
    r.tangentialMin = -20.0f;
    r.tangentialMax = 20.0f;
    r.sizeStart = 1.0f;
    r.sizeEnd = 0.2f;
    r.sizeVariation = 0.5f;
    r.spinStart = -3.0f;
    r.spinEnd = 3.0f;
    r.spinVariation = 1.0f;
    r.endColour[0] = 0.8f;
    r.endColour[1] = 0.2f;
    r.endColour[3] = 0.0f;
    r.colourVariation = 0.3f;
    r.alphaVariation = 0.2f;
    return r;
}

using bench::clock_type;
using bench::ms;

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const bool opengl = argc > 2 && std::strcmp(argv[2], "opengl") == 0;
    if (opengl) {
        if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        plat::setGpuBackend(plat::GpuBackend::OpenGL);
    } else {
        plat::setHeadless(true);
        plat::setGpuBackend(plat::GpuBackend::Recording);
    }

    {
        std::ofstream out("bench_particles.psi", std::ios::binary | std::ios::trunc);
        const std::string bytes = psiFormat::encode(busy());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    VorloDevice* device = bench::startDevice("particles");
    if (!device)
        return 1;
    CgxDX9* gx = CgxDX9::current();
    CosWin32* os = CosWin32::current();
    randomSeed(12345);

    const gxTexture texture = gx->createTexture(32, 32);
    auto sprite = std::make_unique<Csprite>(texture, 0, 0, 32, 32);
    sprite->hotX = sprite->hotY = 16.0f;
    sprite->quad.blend = 0;
    std::vector<std::unique_ptr<CparticleSystem>> emitters;
    for (int i = 0; i < kEmitters; ++i) {
        emitters.push_back(std::make_unique<CparticleSystem>("bench_particles.psi", sprite.get()));
        emitters.back()->fireAt(40.0f + 40.0f * static_cast<float>(i), 300.0f);
    }
    os->deltaTime = 1.0f / 60.0f;
    // Fill every emitter before measuring.
    for (int f = 0; f < 30; ++f)
        for (auto& e : emitters)
            e->update();

    clock_type::duration updateTime{}, renderTime{};
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    int64_t updated = 0, drawn = 0;
    for (int f = 0; f < frames; ++f) {
        const float t = static_cast<float>(f) / 60.0f;
        const clock_type::time_point a = clock_type::now();
        for (int i = 0; i < kEmitters; ++i) {
            CparticleSystem& e = *emitters[static_cast<size_t>(i)];
            // The emitters wander, as they do behind a moving ship.
            e.moveTo(40.0f + 40.0f * static_cast<float>(i) + 20.0f * std::sin(t + static_cast<float>(i)), 300.0f,
                     false);
            updated += e.particleCount;
            e.update();
        }
        const clock_type::time_point b = clock_type::now();
        gx->beginScene(0xFF000000u);
        for (auto& e : emitters) {
            drawn += e->particleCount;
            e->render();
        }
        gx->endScene();
        if (opengl)
            glFinish();
        const clock_type::time_point c = clock_type::now();
        updateTime += b - a;
        renderTime += c - b;
        frameMs.push_back(ms(c - a));
    }

    int live = 0;
    for (auto& e : emitters)
        live += e->particleCount;
    const bench::Spread frame = bench::spread(frameMs);
    printf("emitters %d, live particles at the end %d, frames %d (%s)\n", kEmitters, live, frames,
           opengl ? "OpenGL" : "graphics device recording nothing");
    printf("update   %.1f ns a particle\n", 1e6 * ms(updateTime) / static_cast<double>(std::max<int64_t>(updated, 1)));
    printf("draw     %.1f ns a particle (sprite, driver batch%s)\n",
           1e6 * ms(renderTime) / static_cast<double>(std::max<int64_t>(drawn, 1)),
           opengl ? ", OpenGL draws, present, finished" : "");
    printf("frame    median %.3f ms, p99 %.3f ms, max %.3f ms for about %d particles\n", frame.median, frame.p99,
           frame.max, kEmitters * particleMax);

    emitters.clear();
    sprite.reset();
    gx->freeTexture(texture);
    device->release();
    delete device;
    std::remove("bench_particles.psi");
    return 0;
}
