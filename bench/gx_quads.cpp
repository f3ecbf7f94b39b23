// The graphics driver's submission of 8000 quads a frame: on the recording
// back end (the driver's own cost: batching and the copy of each quad) and on
// the OpenGL back end, beside a minimal hand-written OpenGL program that
// draws the same quads from one array, one draw per texture run. Four cases:
// quads of 16 by 16 pixels (filling dominates on a software rasteriser) and
// of 1 to 2 pixels (submission dominates), each with one texture and with a
// texture change every 100 quads.
//
// Both programs are warmed up alike and then timed in alternating rounds
// (driver first in one round, the minimal program first in the next), each
// turn a few unmeasured frames and then the measured ones, every frame
// presented and finished. A turn's figure is its median frame; per case the
// rounds' driver / minimal ratios are printed as their median, interquartile
// range and whole range, on two clocks:
//  - wall time, from the frame's first call to its finish: the frame as it
//    is shown. llvmpipe rasterizes on threads of its own once the frame's
//    draws are made, in every case (a third of a 1-2 px frame, most of a
//    16 px one), so only the wall time holds a whole frame: every case is
//    judged on it.
//  - this thread's CPU time: the submission alone (the driver's batching and
//    llvmpipe's vertex processing, triangle setup and binning, which run on
//    the calling thread), without the waits for the rasterizer's threads and
//    for processors that other work holds. It misses the filling and says
//    little of a 16 px frame; the 1-2 px cases are there to measure the
//    submission and are judged on it as well. The driver's extra time a
//    frame, a quad and a draw is taken from it.
// Other work on the machine shows in both clocks (the page faults and the
// processors' caches are shared): the rounds alternate so that it falls on
// both programs alike, and the machine's load over the rounds is printed.
// The two programs share the process and so its allocator's settings (the
// OpenGL back end keeps freed heap memory, platform/gpu_opengl.cpp).
//
//   bench_gx_quads [frames] [rounds]   (default 20 measured OpenGL frames per
//                                       program, case and round, 41 rounds;
//                                       6000 recorded frames a case)
//   bench_gx_quads --profile driver|minimal [case] [frames]
//       one program alone on one case (0 to 3, default 2) for a profiler:
//       the frames unmeasured, then as many in profiledFrames()
//
// Goals: on the recording back end under 20 ns per quad; on OpenGL a frame of
// the driver costs at most 1.2 times the minimal program's (the median ratio)
// in every case on wall time, and with 1-2 px quads on this thread's CPU time
// too; one draw per run of up to 2000 quads (4 a frame with one texture, 80
// with a change every 100).
#include "bench/support/bench_support.h"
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
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kQuads = 8000;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kTexSide = 16;
constexpr int kRun = 100;   // quads between texture changes
constexpr int kWarmup = 5;  // unmeasured frames before each program's turn
constexpr int kFrames = 20; // measured frames a turn
constexpr int kRounds = 41;
constexpr int kRecordedFrames = 6000;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0.0;
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Case {
    const char* name;
    int minSide, maxSide; // pixels
    bool changeTextures;
    bool submissionBound; // judged on this thread's CPU time too
};

const Case kCases[] = {
    {"16 px, one texture", 16, 16, false, false},
    {"16 px, a change every 100", 16, 16, true, false},
    {"1-2 px, one texture", 1, 2, false, true},
    {"1-2 px, a change every 100", 1, 2, true, true},
};

// 8000 quads spread over the window, texture a, or a and b in turns of 100.
std::vector<gxQuad> makeQuads(const Case& c, gxTexture a, gxTexture b) {
    std::vector<gxQuad> quads(kQuads);
    uint32_t seed = 12345;
    for (int i = 0; i < kQuads; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float side = static_cast<float>(c.minSide + static_cast<int>((seed >> 24) % (c.maxSide - c.minSide + 1)));
        const float x = static_cast<float>(seed % (kWidth - c.maxSide));
        const float y = static_cast<float>((seed >> 12) % (kHeight - c.maxSide));
        gxQuad& q = quads[static_cast<size_t>(i)];
        q.texture = c.changeTextures && (i / kRun) % 2 ? b : a;
        q.blend = gxBlendAlpha;
        const float xs[4] = {x, x + side, x + side, x}, ys[4] = {y, y, y + side, y + side};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k)
            q.v[k] = gxVertex{xs[k], ys[k], 0.0f, 0xFFFFFFFFu, us[k], vs[k]};
    }
    return quads;
}

std::vector<uint32_t> picture(uint32_t salt) {
    std::vector<uint32_t> t(kTexSide * kTexSide);
    for (int i = 0; i < kTexSide * kTexSide; ++i)
        t[static_cast<size_t>(i)] =
            (i % 5 == 0 ? 0x00000000u : 0xFF000000u) | (static_cast<uint32_t>(i + salt) * 2654435761u >> 8);
    return t;
}

gxTexture makeTexture(Igx* gx, uint32_t salt) {
    const gxTexture t = gx->createTexture(kTexSide, kTexSide);
    uint32_t* p = gx->lockTexture(t, 0, 0, 0, 0);
    const std::vector<uint32_t> pic = picture(salt);
    if (p)
        std::memcpy(p, pic.data(), pic.size() * 4);
    gx->unlockTexture(t);
    return t;
}

// What one turn of frames cost: the median frame on each clock.
struct Timing {
    double wallMs = 0.0;        // from the frame's first call to its finish
    double cpuMs = 0.0;         // this thread's CPU time over the same
    double drawsPerFrame = 0.0; // driver only
};

// Times frames: each frame's wall time and this thread's CPU time.
class FrameTimer {
public:
    explicit FrameTimer(int frames) {
        wall_.reserve(static_cast<size_t>(frames));
        cpu_.reserve(static_cast<size_t>(frames));
    }
    void start() {
        wallStart_ = Clock::now();
        cpuStart_ = bench::threadCpuMs();
    }
    void stop() {
        cpu_.push_back(bench::threadCpuMs() - cpuStart_);
        wall_.push_back(msSince(wallStart_));
    }
    Timing timing() const {
        Timing t;
        t.wallMs = median(wall_);
        t.cpuMs = median(cpu_);
        return t;
    }

private:
    std::vector<double> wall_, cpu_;
    Clock::time_point wallStart_;
    double cpuStart_ = 0.0;
};

// Frames of the driver: begin, 8000 quads, end (which presents). With finish
// set, each frame waits for the GPU, so that the time is what the frame costs.
Timing driverFrames(Igx* gx, const std::vector<gxQuad>& quads, int frames, bool finish) {
    const plat::GpuRecord& rec = plat::gpuRecord(*gx->getD3DDevice());
    const uint64_t drawsBefore = rec.stats().draws;
    FrameTimer timer(frames);
    for (int f = 0; f < frames; ++f) {
        timer.start();
        gx->beginScene(0xFF000000u);
        for (const gxQuad& q : quads)
            gx->renderQuad(&q);
        gx->endScene();
        if (finish)
            glFinish();
        timer.stop();
    }
    Timing r = timer.timing();
    r.drawsPerFrame = static_cast<double>(rec.stats().draws - drawsBefore) / frames;
    return r;
}

// The minimal program: its own window and context, the same states (alpha
// blending, the alpha test, depth test, modulated texture, point sampling),
// the frame's vertices copied into one array and drawn one draw per texture
// run, presented and finished.
class MinimalGl {
public:
    bool open() {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        window_ = SDL_CreateWindow("minimal", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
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
        glGenTextures(2, textures_);
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            const std::vector<uint32_t> pic = picture(static_cast<uint32_t>(i));
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexSide, kTexSide, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         pic.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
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
            glDeleteTextures(2, textures_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_)
            SDL_DestroyWindow(window_);
    }
    // Quads drawn with the first texture, or in runs of 100 alternating
    // between the two.
    Timing frames(const std::vector<gxQuad>& quads, bool changeTextures, int frames) {
        FrameTimer timer(frames);
        for (int f = 0; f < frames; ++f) {
            timer.start();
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
            const int run = changeTextures ? kRun : kQuads;
            for (int first = 0, n = 0; first < kQuads; first += run, ++n) {
                glBindTexture(GL_TEXTURE_2D, textures_[changeTextures ? n % 2 : 0]);
                glDrawElements(GL_TRIANGLES, 6 * std::min(run, kQuads - first), GL_UNSIGNED_SHORT,
                               indices_.data() + 6 * first);
            }
            SDL_GL_SwapWindow(window_);
            glFinish();
            timer.stop();
        }
        return timer.timing();
    }

private:
    void current() { SDL_GL_MakeCurrent(window_, context_); }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint textures_[2] = {0, 0};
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


// The frames a profiler looks at, after as many unmeasured ones (so that
// the shaders are compiled and the memory is in use):
//   valgrind --tool=callgrind --toggle-collect='*profiledFrames*'
//            bench_gx_quads --profile driver 2
__attribute__((noinline)) void profiledFrames(const std::function<Timing(int)>& run, int frames,
                                              const char* what) {
    const Timing t = run(frames);
    printf("%s: %d frames, median %.3f ms wall, %.3f ms CPU a frame\n", what, frames, t.wallMs, t.cpuMs);
}

// One program on one case, nothing else: for a profiler.
int profile(const char* program, int c, int frames) {
    VorloDevice* gl = makeDevice(false, plat::GpuBackend::OpenGL);
    if (!gl->gx || !gl->gx->getD3DDevice()) {
        fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    const gxTexture ga = makeTexture(gl->gx, 0), gb = makeTexture(gl->gx, 1);
    const std::vector<gxQuad> quads = makeQuads(kCases[c], ga, gb);
    MinimalGl minimal;
    const bool driver = strcmp(program, "driver") == 0;
    std::function<Timing(int)> run = [&](int n) { return driverFrames(gl->gx, quads, n, true); };
    if (!driver) {
        if (!minimal.open()) {
            fprintf(stderr, "the minimal program has no OpenGL context: %s\n", SDL_GetError());
            return 1;
        }
        run = [&](int n) { return minimal.frames(quads, kCases[c].changeTextures, n); };
    }
    run(frames);
    const std::string what = std::string(driver ? "driver" : "minimal program") + ", " + kCases[c].name;
    profiledFrames(run, frames, what.c_str());
    releaseDevice(gl, ga, gb);
    return 0;
}

// The driver's figures against the minimal program's on one clock: each
// round's ratio, and the figures themselves.
struct Comparison {
    std::vector<double> driver, minimal, ratios;
    void add(double d, double m) {
        driver.push_back(d);
        minimal.push_back(m);
        ratios.push_back(m > 0 ? d / m : 0.0);
    }
};

void printComparison(const char* name, double draws, const Comparison& k, bool judged) {
    const bench::Quartiles q = bench::quartiles(k.ratios);
    char range[32], iqr[32];
    snprintf(iqr, sizeof iqr, "%.3f - %.3f", q.q1, q.q3);
    snprintf(range, sizeof range, "%.3f - %.3f", q.min, q.max);
    printf("  %-28s %6.0f %10.3f %10.3f %8.3f %15s %15s%s\n", name, draws, median(k.driver), median(k.minimal),
           q.median, iqr, range, judged ? "  <- judged" : "");
}

} // namespace

int main(int argc, char** argv) {
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);
    if (argc > 1 && strcmp(argv[1], "--profile") == 0) {
        const char* program = argc > 2 ? argv[2] : "driver";
        const int c = argc > 3 ? std::min(kCaseCount - 1, std::max(0, atoi(argv[3]))) : 2;
        const int frames = argc > 4 ? std::max(1, atoi(argv[4])) : 500;
        return profile(program, c, frames);
    }
    const int glFrames = argc > 1 ? std::max(5, atoi(argv[1])) : kFrames;
    const int rounds = argc > 2 ? std::max(10, atoi(argv[2])) : kRounds;

    // ---- the recording back end: the driver's own cost
    VorloDevice* rec = makeDevice(true, plat::GpuBackend::Recording);
    if (!rec->gx || !rec->gx->getD3DDevice()) {
        fprintf(stderr, "no graphics device\n");
        return 1;
    }
    plat::gpuRecord(*rec->gx->getD3DDevice()).setRecording(false);
    const gxTexture ra = makeTexture(rec->gx, 0), rb = makeTexture(rec->gx, 1);
    Timing recorded[kCaseCount];
    for (int c = 0; c < kCaseCount; ++c) {
        const std::vector<gxQuad> quads = makeQuads(kCases[c], ra, rb);
        driverFrames(rec->gx, quads, 200, false); // warm up
        recorded[c] = driverFrames(rec->gx, quads, kRecordedFrames, false);
    }
    releaseDevice(rec, ra, rb);

    // ---- OpenGL: the driver beside the minimal program
    VorloDevice* gl = makeDevice(false, plat::GpuBackend::OpenGL);
    if (!gl->gx || !gl->gx->getD3DDevice()) {
        fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    const gxTexture ga = makeTexture(gl->gx, 0), gb = makeTexture(gl->gx, 1);
    std::vector<std::vector<gxQuad>> quads;
    for (const Case& c : kCases)
        quads.push_back(makeQuads(c, ga, gb));
    MinimalGl minimal;
    if (!minimal.open()) {
        fprintf(stderr, "the minimal program has no OpenGL context: %s\n", SDL_GetError());
        return 1;
    }
    auto driverTurn = [&](int c) {
        driverFrames(gl->gx, quads[static_cast<size_t>(c)], kWarmup, true);
        return driverFrames(gl->gx, quads[static_cast<size_t>(c)], glFrames, true);
    };
    auto minimalTurn = [&](int c) {
        minimal.frames(quads[static_cast<size_t>(c)], kCases[c].changeTextures, kWarmup);
        return minimal.frames(quads[static_cast<size_t>(c)], kCases[c].changeTextures, glFrames);
    };
    // The same warm-up for both: every case, in both orders.
    for (int c = 0; c < kCaseCount; ++c) {
        driverTurn(c);
        minimalTurn(c);
        minimalTurn(c);
        driverTurn(c);
    }
    bench::MachineLoad load;
    Comparison wall[kCaseCount], cpu[kCaseCount];
    double draws[kCaseCount] = {};
    for (int r = 0; r < rounds; ++r) {
        for (int c = 0; c < kCaseCount; ++c) {
            Timing d, m;
            if (r % 2 == 0) {
                d = driverTurn(c);
                m = minimalTurn(c);
            } else {
                m = minimalTurn(c);
                d = driverTurn(c);
            }
            wall[c].add(d.wallMs, m.wallMs);
            cpu[c].add(d.cpuMs, m.cpuMs);
            draws[c] = d.drawsPerFrame;
        }
    }
    const std::string loadLine = load.describe();
    releaseDevice(gl, ga, gb);

    printf("graphics driver, %d quads a frame\n\n", kQuads);
    printf("recording back end (the driver's own cost), %d frames a case\n", kRecordedFrames);
    printf("  %-28s %12s %10s %9s\n", "case", "draws/frame", "ms/frame", "ns/quad");
    double perQuad = 0.0;
    bool batching = true;
    for (int c = 0; c < kCaseCount; ++c) {
        const double ns = recorded[c].wallMs * 1e6 / kQuads;
        perQuad = std::max(perQuad, ns);
        batching = batching && recorded[c].drawsPerFrame == (kCases[c].changeTextures ? 80.0 : 4.0);
        printf("  %-28s %12.1f %10.4f %9.2f\n", kCases[c].name, recorded[c].drawsPerFrame, recorded[c].wallMs, ns);
    }
    printf("\nOpenGL, driver beside the minimal program: %d alternating rounds of %d frames each (after %d "
           "unmeasured); per case the median frame of each turn, the median of the rounds' driver / minimal "
           "ratios, their interquartile range and their whole range\n",
           rounds, glFrames, kWarmup);
    printf("%s\n", loadLine.c_str());
    bool ratiosMet = true;
    for (int clock = 0; clock < 2; ++clock) {
        printf("\n  %s\n", clock == 0 ? "wall time (the frame as it is shown, the rendering threads included)"
                                      : "this thread's CPU time (the submission: batching, vertex processing, "
                                        "setup and binning)");
        printf("  %-28s %6s %10s %10s %8s %15s %15s\n", "case", "draws", "driver ms", "minimal ms", "ratio",
               "quartiles", "range");
        for (int c = 0; c < kCaseCount; ++c) {
            const bool judged = clock == 0 || kCases[c].submissionBound;
            const Comparison& k = clock == 0 ? wall[c] : cpu[c];
            printComparison(kCases[c].name, draws[c], k, judged);
            if (judged)
                ratiosMet = ratiosMet && median(k.ratios) <= 1.2;
            if (clock == 0)
                batching = batching && draws[c] == (kCases[c].changeTextures ? 80.0 : 4.0);
        }
    }
    // What the driver adds to the minimal program's frame on this thread:
    // the rounds' differences (a few per cent of a frame of 2 ms or more, so
    // their quartiles show how far the figure can be read).
    printf("\n  the driver's extra CPU time a frame: the rounds' differences\n");
    printf("  %-28s %10s %19s %10s %10s\n", "case", "median us", "quartiles us", "ns/quad", "us/draw");
    for (int c = 0; c < kCaseCount; ++c) {
        std::vector<double> extra;
        for (size_t r = 0; r < cpu[c].ratios.size(); ++r)
            extra.push_back((cpu[c].driver[r] - cpu[c].minimal[r]) * 1e3);
        const bench::Quartiles q = bench::quartiles(extra);
        char iqr[32];
        snprintf(iqr, sizeof iqr, "%.1f - %.1f", q.q1, q.q3);
        printf("  %-28s %10.1f %19s %10.2f %10.2f\n", kCases[c].name, q.median, iqr, q.median * 1e3 / kQuads,
               draws[c] > 0 ? q.median / draws[c] : 0.0);
    }

    printf("\ndriver's own cost per quad: %.2f ns (goal under 20): %s\n", perQuad, perQuad < 20.0 ? "met" : "MISSED");
    printf("OpenGL, driver / minimal program in every case on its judged clocks (goal at most 1.2): %s\n",
           ratiosMet ? "met" : "MISSED");
    printf("one draw per run of up to 2000 quads: %s\n", batching ? "yes" : "NO");
    return perQuad < 20.0 && ratiosMet && batching ? 0 : 2;
}
