// The graphics driver's submission of 8000 quads a frame: on the recording
// back end (the driver's own cost: batching and the copy of each quad) and on
// the OpenGL back end, beside a minimal hand-written OpenGL program that
// draws the same quads with one texture in one draw. Each run is timed with
// one texture and with a texture change every 100 quads; the figures are draw
// calls and milliseconds per frame.
//
//   bench_gx_quads [frames]     (default 300 OpenGL frames; 20 times as many recorded)
//
// Goals: on the recording back end under 20 ns per quad; on OpenGL a frame of
// the driver costs at most 1.2 times the minimal program's; one draw per run
// of up to 2000 quads (4 a frame with one texture, 80 with a change every 100).
#include "engine/CgxDX9.h"
#include "engine/VorloDevice.h"
#include "engine/log.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/window.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kQuads = 8000;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kSide = 16;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// 8000 quads of 16 by 16 pixels spread over the window, texture A (0) or B (1).
std::vector<gxQuad> makeQuads(gxTexture a, gxTexture b, bool changeEvery100) {
    std::vector<gxQuad> quads(kQuads);
    uint32_t seed = 12345;
    for (int i = 0; i < kQuads; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed % (kWidth - kSide));
        const float y = static_cast<float>((seed >> 12) % (kHeight - kSide));
        gxQuad& q = quads[static_cast<size_t>(i)];
        q.texture = changeEvery100 && (i / 100) % 2 ? b : a;
        q.blend = gxBlendAlpha;
        const float xs[4] = {x, x + kSide, x + kSide, x}, ys[4] = {y, y, y + kSide, y + kSide};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int c = 0; c < 4; ++c)
            q.v[c] = gxVertex{xs[c], ys[c], 0.0f, 0xFFFFFFFFu, us[c], vs[c]};
    }
    return quads;
}

std::vector<uint32_t> picture() {
    std::vector<uint32_t> t(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        t[static_cast<size_t>(i)] = (i % 5 == 0 ? 0x00000000u : 0xFF000000u) | static_cast<uint32_t>(i * 2654435761u >> 8);
    return t;
}

gxTexture makeTexture(Igx* gx) {
    const gxTexture t = gx->createTexture(kSide, kSide);
    uint32_t* p = gx->lockTexture(t, 0, 0, 0, 0);
    const std::vector<uint32_t> pic = picture();
    if (p)
        std::memcpy(p, pic.data(), pic.size() * 4);
    gx->unlockTexture(t);
    return t;
}

struct Result {
    double msPerFrame = 0.0;
    double drawsPerFrame = 0.0;
};

// Frames of the driver: begin, 8000 quads, end. With finish set, each frame
// waits for the GPU, so that the time is what the frame costs.
Result driverFrames(Igx* gx, const std::vector<gxQuad>& quads, int frames, bool finish) {
    const plat::GpuRecord& rec = plat::gpuRecord(*gx->getD3DDevice());
    const uint64_t drawsBefore = rec.stats().draws;
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
        const Clock::time_point t = Clock::now();
        gx->beginScene(0xFF000000u);
        for (const gxQuad& q : quads)
            gx->renderQuad(&q);
        gx->endScene();
        if (finish)
            glFinish();
        times.push_back(msSince(t));
    }
    Result r;
    r.msPerFrame = median(times);
    r.drawsPerFrame = static_cast<double>(rec.stats().draws - drawsBefore) / frames;
    return r;
}

// The minimal program: its own window and context, the same states (alpha
// blending, the alpha test, depth test, modulated texture, point sampling),
// the same quads from one array in one draw.
class MinimalGl {
public:
    bool open() {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        window_ = SDL_CreateWindow("minimal", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_)
            return false;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_)
            return false;
        current();
        SDL_GL_SetSwapInterval(0);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, 1, -1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GEQUAL, 1.0f / 255.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_TEXTURE_2D);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        const std::vector<uint32_t> pic = picture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pic.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (int q = 0; q < kQuads; ++q) {
            const auto n = static_cast<uint16_t>(4 * q);
            const uint16_t six[6] = {n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 2),
                                     static_cast<uint16_t>(n + 2), static_cast<uint16_t>(n + 3), n};
            indices_.insert(indices_.end(), six, six + 6);
        }
        return true;
    }
    ~MinimalGl() {
        if (context_) {
            current();
            glDeleteTextures(1, &texture_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_)
            SDL_DestroyWindow(window_);
    }
    double frames(const std::vector<gxQuad>& quads, int frames) {
        std::vector<double> times;
        for (int f = 0; f < frames; ++f) {
            const Clock::time_point t = Clock::now();
            current();
            glClearColor(0, 0, 0, 1);
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The frame's vertices, written afresh as a game writes its sprites.
            vertices_.resize(quads.size() * 4);
            for (size_t q = 0; q < quads.size(); ++q)
                std::memcpy(&vertices_[q * 4], quads[q].v, sizeof quads[q].v);
            const auto* v = reinterpret_cast<const uint8_t*>(vertices_.data());
            const GLsizei stride = sizeof(gxVertex);
            glVertexPointer(3, GL_FLOAT, stride, v);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, v + 12);
            glTexCoordPointer(2, GL_FLOAT, stride, v + 16);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
            SDL_GL_SwapWindow(window_);
            glFinish();
            times.push_back(msSince(t));
        }
        return median(times);
    }

private:
    void current() { SDL_GL_MakeCurrent(window_, context_); }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint texture_ = 0;
    std::vector<uint16_t> indices_;
    std::vector<gxVertex> vertices_;
};

VorloDevice* makeDevice(bool headless, plat::GpuBackend backend) {
    plat::setHeadless(headless);
    plat::setGpuBackend(backend);
    VorloDevice* d = VorloDevice::instance();
    d->config.width = kWidth;
    d->config.height = kHeight;
    d->config.title = "gx quads";
    d->config.inputKind = d->config.sndKind = d->config.ftKind = 1; // only the window and the graphics
    d->init();
    return d;
}

void releaseDevice(VorloDevice* d, gxTexture a, gxTexture b) {
    d->gx->freeTexture(a);
    d->gx->freeTexture(b);
    d->release();
    delete d;
}

} // namespace

int main(int argc, char** argv) {
    const int glFrames = argc > 1 ? std::max(10, atoi(argv[1])) : 300;
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bool ok = true;

    // ---- the recording back end: the driver's own cost
    VorloDevice* rec = makeDevice(true, plat::GpuBackend::Recording);
    if (!rec->gx || !rec->gx->getD3DDevice()) {
        fprintf(stderr, "no graphics device\n");
        return 1;
    }
    plat::gpuRecord(*rec->gx->getD3DDevice()).setRecording(false);
    gxTexture ra = makeTexture(rec->gx), rb = makeTexture(rec->gx);
    const std::vector<gxQuad> recOne = makeQuads(ra, rb, false), recMany = makeQuads(ra, rb, true);
    driverFrames(rec->gx, recOne, 200, false); // warm up
    const Result r1 = driverFrames(rec->gx, recOne, glFrames * 20, false);
    const Result r2 = driverFrames(rec->gx, recMany, glFrames * 20, false);
    releaseDevice(rec, ra, rb);

    // ---- OpenGL: the driver beside the minimal program, in turns
    VorloDevice* gl = makeDevice(false, plat::GpuBackend::OpenGL);
    if (!gl->gx || !gl->gx->getD3DDevice()) {
        fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    gxTexture ga = makeTexture(gl->gx), gb = makeTexture(gl->gx);
    const std::vector<gxQuad> glOne = makeQuads(ga, gb, false), glMany = makeQuads(ga, gb, true);
    MinimalGl minimal;
    if (!minimal.open()) {
        fprintf(stderr, "the minimal program has no OpenGL context: %s\n", SDL_GetError());
        return 1;
    }
    const int rounds = 3, perRound = std::max(10, glFrames / rounds);
    driverFrames(gl->gx, glOne, 20, true);
    minimal.frames(glOne, 20);
    std::vector<double> drv1, drv2, mini;
    Result g1, g2;
    for (int r = 0; r < rounds; ++r) {
        mini.push_back(minimal.frames(glOne, perRound));
        g1 = driverFrames(gl->gx, glOne, perRound, true);
        drv1.push_back(g1.msPerFrame);
        g2 = driverFrames(gl->gx, glMany, perRound, true);
        drv2.push_back(g2.msPerFrame);
    }
    releaseDevice(gl, ga, gb);
    const double m = median(mini), d1 = median(drv1), d2 = median(drv2);

    printf("graphics driver, %d quads of %d by %d pixels a frame\n", kQuads, kSide, kSide);
    printf("%-22s %-26s %12s %10s %9s\n", "run", "textures", "draws/frame", "ms/frame", "ns/quad");
    printf("%-22s %-26s %12.1f %10.4f %9.2f\n", "driver, recording", "one", r1.drawsPerFrame, r1.msPerFrame,
           r1.msPerFrame * 1e6 / kQuads);
    printf("%-22s %-26s %12.1f %10.4f %9.2f\n", "driver, recording", "a change every 100", r2.drawsPerFrame,
           r2.msPerFrame, r2.msPerFrame * 1e6 / kQuads);
    printf("%-22s %-26s %12.1f %10.3f %9.1f\n", "driver, OpenGL", "one", g1.drawsPerFrame, d1, d1 * 1e6 / kQuads);
    printf("%-22s %-26s %12.1f %10.3f %9.1f\n", "driver, OpenGL", "a change every 100", g2.drawsPerFrame, d2,
           d2 * 1e6 / kQuads);
    printf("%-22s %-26s %12.1f %10.3f %9.1f\n", "minimal OpenGL", "one", 1.0, m, m * 1e6 / kQuads);

    const double perQuad = std::max(r1.msPerFrame, r2.msPerFrame) * 1e6 / kQuads;
    const double ratio = m > 0 ? d1 / m : 0.0;
    const bool batching = r1.drawsPerFrame == 4.0 && r2.drawsPerFrame == 80.0 && g1.drawsPerFrame == 4.0 &&
                          g2.drawsPerFrame == 80.0;
    printf("driver's own cost per quad: %.2f ns (goal under 20): %s\n", perQuad, perQuad < 20.0 ? "met" : "MISSED");
    printf("OpenGL, driver / minimal program (one texture): %.3f (goal at most 1.2): %s\n", ratio,
           ratio <= 1.2 ? "met" : "MISSED");
    printf("one draw per run of up to 2000 quads: %s\n", batching ? "yes" : "NO");
    ok = perQuad < 20.0 && ratio <= 1.2 && batching;
    return ok ? 0 : 2;
}
