// The whole game's performance as a player runs it, on the OpenGL back end
// (on the X server named by DISPLAY, else on SDL's offscreen driver), with
// the game's own content. Every run below is a fresh process (the benchmark
// starts itself again), so each begins as the game does.
//
//  1. Start-up: from starting the process, through the application's init,
//     to the end of the first frame presented (the logo's first frame).
//  2. Every stage played from its script, on a steppable clock at full
//     speed: the program walks from the logo through the title and the ship
//     select into stage 1 (tests/support/game_pilot.h), a seeded bot flies
//     the ship, kept invincible so every stage plays to its end (one that
//     runs past --stage-minutes is skipped with the skip-stage key), and
//     each stage follows the last until the last stage script is done. Each
//     frame's update and render (with the GPU's work finished) are timed and
//     the live objects counted; printed per stage: the densest frame (the
//     most live objects) with the frame times of the frames around it, and
//     the stage's slowest frame.
//  3. Frame pacing while bullets are at their peak: the same play again (it
//     is deterministic: same seeds, same clock) up to a few seconds before
//     each stage's bullet peak, then the real frame loop on the real clock
//     for --pacing-seconds; printed: the frame-start intervals and the frame
//     times of that stretch, and whether the play came out the same.
//
//   bench_game_performance [--ship N] [--seed N] [--stage-minutes M]
//                          [--pacing-seconds S] [--startups N]
//
// Goals on this machine: start-up under 0.5 s; update plus render under
// 4 ms a frame at each stage's densest moment; at the bullet peak the 16 ms
// frame pacing held, the 99th percentile of frame-start intervals at most
// 17 ms.
#include "bench/support/bench_support.h"
#include "engine/CosWin32.h"
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "platform/input_keys.h"
#include "platform/scripted_input.h"
#include "platform/gpu_record.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/game_pilot.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the records a play run writes
struct FrameRecord {
    int32_t loopFrame = 0; // frames of the frame loop since it started
    int32_t stage = 0;
    int32_t worldFrame = 0;
    uint32_t enemies = 0, attached = 0, freeBullets = 0, shots = 0, items = 0, effects = 0;
    uint8_t boss = 0;      // a boss with its bar
    uint8_t realClock = 0; // run on the real clock
    float updateMs = 0.0f;
    float renderMs = 0.0f;  // the render callback and the GPU's work
    double startMs = 0.0;   // the frame's start (the update's entry), steady clock
    uint32_t bullets() const { return attached + freeBullets; }
    uint32_t total() const { return enemies + bullets() + shots + items + effects; }
    float frameMs() const { return updateMs + renderMs; }
};

struct Options {
    int32_t ship = 0;
    uint32_t seed = 1;
    double stageMinutes = 6.0;
    double pacingSeconds = 6.0;
    int32_t startups = 5;
};

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

using steady = std::chrono::steady_clock;
double msSince(steady::time_point t) { return std::chrono::duration<double, std::milli>(steady::now() - t).count(); }

// ---------------------------------------------------------------- child: the first frame
// The application's init as the program runs it, then the first frame of
// the real frame loop on the real clock; the times go to the pipe.
int firstFrameChild(int fd) {
    const int64_t atMain = monotonicNs();
    plat::setGpuBackend(plat::GpuBackend::OpenGL);
    CgameApp* app = CgameApp::instance();
    app->init();
    const int64_t afterInit = monotonicNs();
    CosWin32* os = CosWin32::current();
    if (!os || !app->gx) {
        dprintf(fd, "none\n");
        return 1;
    }
    os->startLoop();
    const bool ran = os->frame();
    glFinish();
    const int64_t afterFrame = monotonicNs();
    os->endLoop();
    const char* driver = SDL_GetCurrentVideoDriver();
    dprintf(fd, "%lld %lld %lld %d %s\n", static_cast<long long>(atMain), static_cast<long long>(afterInit),
            static_cast<long long>(afterFrame), ran ? 1 : 0, driver ? driver : "none");
    app->shutdown();
    return 0;
}

// ---------------------------------------------------------------- child: play
// Plays every stage; from frame paceFrom on (if not negative) for paceCount
// frames the real clock runs the loop, and the run ends after them.
int playChild(const Options& o, const char* outFile, int32_t paceFrom, int32_t paceCount) {
    tbxtest::PilotedStart run;
    if (!run.start()) {
        std::fprintf(stderr, "no window or no graphics driver\n");
        return 1;
    }
    CgameApp* app = run.app;
    CosWin32* os = run.os;
    plat::ScriptedInput& input = run.input;
    float updateMs = 0.0f, renderMs = 0.0f;
    double startMs = 0.0;
    const steady::time_point origin = steady::now();
    os->setUpdateFunc([&]() {
        const steady::time_point t = steady::now();
        startMs = std::chrono::duration<double, std::milli>(t - origin).count();
        const bool end = CgameApp::updateCallback();
        updateMs = static_cast<float>(msSince(t));
        return end;
    });
    os->setRenderFunc([&]() {
        const steady::time_point t = steady::now();
        CgameApp::renderCallback();
        glFinish();
        renderMs = static_cast<float>(msSince(t));
    });

    const int32_t stages = tbxtest::stageScriptCount();
    const int32_t stageCap = static_cast<int32_t>(o.stageMinutes * 60.0 * 62.5);
    const int32_t loopCap = (stages + 1) * (stageCap + 1200) + 3000;
    tbxtest::GamePilot pilot(input, o.ship, o.seed);
    std::vector<FrameRecord> records;
    records.reserve(static_cast<size_t>(stages) * 12000);
    CgameWorld& world = CgameWorld::instance();
    int32_t stageNow = 0, stageFrames = 0;
    os->startLoop();
    for (int32_t loopFrame = 0; loopFrame < loopCap; ++loopFrame) {
        const bool real = paceFrom >= 0 && loopFrame >= paceFrom;
        if (paceFrom >= 0 && loopFrame == paceFrom)
            plat::setClock(nullptr);
        if (paceFrom >= 0 && loopFrame >= paceFrom + paceCount)
            break;
        pilot.step(*app);
        updateMs = renderMs = 0.0f;
        if (!os->frame())
            break;
        if (tbxtest::pilotScreen(*app) != tbxtest::PilotScreen::Play)
            continue;
        if (world.play.stage > stages)
            break; // past the last script: its stage again under the next number
        if (world.play.stage != stageNow) {
            stageNow = world.play.stage;
            stageFrames = 0;
        }
        if (++stageFrames == stageCap)
            pilot.skipStage();
        const tbxtest::LiveObjects n = tbxtest::liveObjects(world);
        FrameRecord r;
        r.loopFrame = loopFrame;
        r.stage = world.play.stage;
        r.worldFrame = world.play.frame;
        r.enemies = static_cast<uint32_t>(n.enemies);
        r.attached = static_cast<uint32_t>(n.attachedBullets);
        r.freeBullets = static_cast<uint32_t>(n.freeBullets);
        r.shots = static_cast<uint32_t>(n.shots);
        r.items = static_cast<uint32_t>(n.items);
        r.effects = static_cast<uint32_t>(n.effects);
        r.boss = world.boss ? 1 : 0;
        r.realClock = real ? 1 : 0;
        r.updateMs = updateMs;
        r.renderMs = renderMs;
        r.startMs = startMs;
        records.push_back(r);
    }
    os->endLoop();
    plat::setClock(nullptr);
    app->shutdown();
    std::ofstream out(outFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(records.data()),
              static_cast<std::streamsize>(records.size() * sizeof(FrameRecord)));
    return out ? 0 : 1;
}

// ---------------------------------------------------------------- the parent
std::vector<FrameRecord> readRecords(const std::string& file) {
    std::vector<FrameRecord> r;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return r;
    const std::streamsize size = in.tellg();
    in.seekg(0);
    r.resize(static_cast<size_t>(size) / sizeof(FrameRecord));
    in.read(reinterpret_cast<char*>(r.data()), static_cast<std::streamsize>(r.size() * sizeof(FrameRecord)));
    return r;
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
    size_t n = 0;
};
Stats stats(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(v.size())))];
    s.max = v.back();
    return s;
}

std::string counts(const FrameRecord& r) {
    char b[200];
    std::snprintf(b, sizeof b, "%u objects: %u enemies, %u bullets (%u carried), %u shots, %u items, %u effects",
                  r.total(), r.enemies, r.bullets(), r.attached, r.shots, r.items, r.effects);
    return b;
}

std::string atTime(const FrameRecord& r) {
    char b[64];
    std::snprintf(b, sizeof b, "stage frame %d (%d:%04.1f)", r.worldFrame, r.worldFrame / 3750,
                  std::fmod(r.worldFrame / 62.5, 60.0));
    return b;
}

void printLogTail() {
    std::ifstream in("debug_console");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    for (size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i)
        std::printf("    log: %s\n", lines[i].c_str());
}

void startup(const Options& o) {
    std::printf("== start-up: process start to the first frame presented (%d runs, each a new process)\n",
                o.startups);
    std::vector<double> totals;
    for (int i = 0; i < o.startups; ++i) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        const int64_t spawned = monotonicNs();
        const int rc = bench::runSelf({"--first-frame", std::to_string(fds[1])}, fds[1]);
        close(fds[1]);
        char buf[256] = {};
        const ssize_t got = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        long long atMain = 0, afterInit = 0, afterFrame = 0;
        int ran = 0;
        char driver[64] = {};
        if (rc != 0 || got <= 0 ||
            std::sscanf(buf, "%lld %lld %lld %d %63s", &atMain, &afterInit, &afterFrame, &ran, driver) != 5) {
            std::printf("  run %d failed (exit %d)\n", i + 1, rc);
            printLogTail();
            continue;
        }
        const double toMain = static_cast<double>(atMain - spawned) * 1e-6;
        const double init = static_cast<double>(afterInit - atMain) * 1e-6;
        const double first = static_cast<double>(afterFrame - afterInit) * 1e-6;
        const double total = static_cast<double>(afterFrame - spawned) * 1e-6;
        totals.push_back(total);
        std::printf("  run %d: %7.1f ms  (to main %5.1f, init %6.1f, first frame %5.1f; video driver %s)%s\n", i + 1,
                    total, toMain, init, first, driver, ran ? "" : " the loop ended");
    }
    const Stats s = stats(totals);
    std::printf("  start-up median %.1f ms, max %.1f ms (goal under 500 ms: %s)\n\n", s.median, s.max,
                s.n && s.max < 500.0 ? "met" : "NOT met");
}

struct StagePeaks {
    int32_t stage = 0;
    FrameRecord bulletPeak;
};

std::vector<StagePeaks> playAll(const Options& o) {
    std::printf("== every stage played from its script: ship %d, bot seed %u, the ship kept invincible, "
                "steppable clock at full speed\n",
                o.ship, o.seed);
    std::vector<StagePeaks> peaks;
    const steady::time_point t0 = steady::now();
    const int rc = bench::runSelf({"--play", "frames.bin", "--ship", std::to_string(o.ship), "--seed",
                            std::to_string(o.seed), "--stage-minutes", std::to_string(o.stageMinutes)});
    const std::vector<FrameRecord> rec = readRecords("frames.bin");
    if (rc != 0 || rec.empty()) {
        std::printf("  the play run failed (exit %d, %zu frames)\n", rc, rec.size());
        printLogTail();
        return peaks;
    }
    std::printf("  %zu frames of play in %.1f s\n", rec.size(), msSince(t0) * 1e-3);
    std::vector<int32_t> stages;
    for (const FrameRecord& r : rec)
        if (std::find(stages.begin(), stages.end(), r.stage) == stages.end())
            stages.push_back(r.stage);
    bool met = true;
    for (int32_t s : stages) {
        std::vector<size_t> idx;
        for (size_t i = 0; i < rec.size(); ++i)
            if (rec[i].stage == s)
                idx.push_back(i);
        size_t densest = idx.front(), bulletPeak = idx.front(), slowest = idx.front();
        std::vector<double> all;
        for (size_t i : idx) {
            if (rec[i].total() > rec[densest].total())
                densest = i;
            if (rec[i].bullets() > rec[bulletPeak].bullets())
                bulletPeak = i;
            if (rec[i].frameMs() > rec[slowest].frameMs())
                slowest = i;
            all.push_back(rec[i].frameMs());
        }
        // The frames around the densest: a second either way.
        std::vector<double> around, upd, ren;
        for (size_t i : idx)
            if (std::abs(rec[i].loopFrame - rec[densest].loopFrame) <= 62) {
                around.push_back(rec[i].frameMs());
                upd.push_back(rec[i].updateMs);
                ren.push_back(rec[i].renderMs);
            }
        const Stats a = stats(around), u = stats(upd), r = stats(ren), w = stats(all);
        const bool ok = a.median < 4.0;
        met = met && ok;
        std::printf("  stage %d: %zu frames (%.0f s of play)\n", s, idx.size(), static_cast<double>(idx.size()) / 62.5);
        std::printf("    densest at %s: %s%s\n", atTime(rec[densest]).c_str(), counts(rec[densest]).c_str(),
                    rec[densest].boss ? ", the boss" : "");
        std::printf("      update + render there %.3f ms; the %zu frames around it: median %.3f ms, max %.3f ms "
                    "(update median %.3f, render median %.3f)\n",
                    rec[densest].frameMs(), a.n, a.median, a.max, u.median, r.median);
        std::printf("    most bullets at %s: %s\n", atTime(rec[bulletPeak]).c_str(), counts(rec[bulletPeak]).c_str());
        std::printf("    whole stage: median %.3f ms, p99 %.3f ms; slowest %.3f ms at %s with %s\n", w.median, w.p99,
                    w.max, atTime(rec[slowest]).c_str(), counts(rec[slowest]).c_str());
        // Frames that took a whole frame interval or more.
        std::vector<size_t> slow;
        for (size_t i : idx)
            if (rec[i].frameMs() >= 16.0f)
                slow.push_back(i);
        std::sort(slow.begin(), slow.end(), [&rec](size_t l, size_t r2) { return rec[l].frameMs() > rec[r2].frameMs(); });
        std::printf("    frames of 16 ms or more: %zu", slow.size());
        for (size_t k = 0; k < slow.size() && k < 5; ++k)
            std::printf("%s %.1f ms (frame %d: update %.1f, render %.1f)", k ? "," : "; the slowest", rec[slow[k]].frameMs(),
                        rec[slow[k]].worldFrame, rec[slow[k]].updateMs, rec[slow[k]].renderMs);
        std::printf("\n    goal under 4 ms a frame around the densest moment (median): %s\n", ok ? "met" : "NOT met");
        peaks.push_back({s, rec[bulletPeak]});
    }
    std::printf("  update + render under 4 ms at every stage's densest moment: %s\n\n", met ? "met" : "NOT met");
    return peaks;
}

void pacing(const Options& o, const std::vector<StagePeaks>& peaks) {
    std::printf("== frame pacing on the real clock while bullets are at their peak (%.0f s around each stage's peak)\n",
                o.pacingSeconds);
    const int32_t count = static_cast<int32_t>(o.pacingSeconds * 62.5);
    bool met = true;
    for (const StagePeaks& p : peaks) {
        const int32_t from = std::max(0, p.bulletPeak.loopFrame - count / 2);
        const int rc = bench::runSelf({"--play", "pacing.bin", "--ship", std::to_string(o.ship), "--seed",
                                std::to_string(o.seed), "--stage-minutes", std::to_string(o.stageMinutes), "--pace",
                                std::to_string(from), std::to_string(count)});
        const std::vector<FrameRecord> rec = readRecords("pacing.bin");
        std::vector<double> intervals, times;
        const FrameRecord* prev = nullptr;
        const FrameRecord* atPeak = nullptr;
        uint32_t peakBullets = 0;
        for (const FrameRecord& r : rec) {
            if (!r.realClock)
                continue;
            // The first real frame's interval spans the change of clock.
            if (prev && prev->realClock && r.loopFrame == prev->loopFrame + 1)
                intervals.push_back(r.startMs - prev->startMs);
            times.push_back(r.frameMs());
            peakBullets = std::max(peakBullets, r.bullets());
            if (r.loopFrame == p.bulletPeak.loopFrame)
                atPeak = &r;
            prev = &r;
        }
        if (rc != 0 || intervals.empty()) {
            std::printf("  stage %d: the run failed (exit %d, %zu frames)\n", p.stage, rc, rec.size());
            printLogTail();
            met = false;
            continue;
        }
        const Stats i = stats(intervals), t = stats(times);
        const bool ok = i.p99 <= 17.0;
        met = met && ok;
        const bool same = atPeak && atPeak->total() == p.bulletPeak.total() && atPeak->bullets() == p.bulletPeak.bullets();
        std::printf("  stage %d: %zu frames on the real clock, up to %u bullets (at the peak: %s)\n", p.stage,
                    times.size(), peakBullets, atPeak ? counts(*atPeak).c_str() : "not reached");
        std::printf("    frame-start interval median %.3f ms, p99 %.3f ms, max %.3f ms; update + render median %.3f ms, "
                    "max %.3f ms\n",
                    i.median, i.p99, i.max, t.median, t.max);
        std::printf("    the play %s the measured run at the peak; goal p99 <= 17 ms: %s\n",
                    same ? "came out as" : "DIFFERED from", ok ? "met" : "NOT met");
    }
    std::printf("  16 ms pacing held at every stage's bullet peak: %s\n", met ? "met" : "NOT met");
}

bool parse(int argc, char** argv, Options& o, std::string& mode, std::vector<std::string>& rest) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
        if (a == "--ship")
            o.ship = std::clamp(atoi(next()), 0, 2);
        else if (a == "--seed")
            o.seed = static_cast<uint32_t>(strtoul(next(), nullptr, 10));
        else if (a == "--stage-minutes")
            o.stageMinutes = std::max(0.1, atof(next()));
        else if (a == "--pacing-seconds")
            o.pacingSeconds = std::max(1.0, atof(next()));
        else if (a == "--startups")
            o.startups = std::max(0, atoi(next()));
        else if (a == "--first-frame" || a == "--play") {
            mode = a;
            rest.push_back(next());
        } else if (a == "--pace") {
            rest.push_back(next());
            rest.push_back(next());
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string mode;
    std::vector<std::string> rest;
    if (!parse(argc, argv, o, mode, rest))
        return 2;
    if (mode == "--first-frame")
        return firstFrameChild(atoi(rest[0].c_str()));
    if (mode == "--play")
        return playChild(o, rest[0].c_str(), rest.size() > 2 ? atoi(rest[1].c_str()) : -1,
                         rest.size() > 2 ? atoi(rest[2].c_str()) : 0);

    // The game's log and nothing else is written in the scratch folder.
    std::string dir;
    if (!bench::enterContentScratch(TBX_CONTENT_DIR, "tbx-bench-game", {}, dir)) {
        std::perror("scratch directory");
        return 1;
    }
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::printf("the game's content from %s, run in %s; %s\n", TBX_CONTENT_DIR, dir.c_str(),
                getenv("DISPLAY") ? "on the X server in DISPLAY" : "on SDL's offscreen driver");
    // The figures are wall-clock times: other work on the machine shows in them.
    bench::MachineLoad load;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (o.startups > 0)
        startup(o);
    // The play runs make no sound (the start-up runs take the machine's
    // default output, as the game does).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::vector<StagePeaks> peaks = playAll(o);
    if (!peaks.empty())
        pacing(o, peaks);
    std::printf("%s\n\n", load.describe().c_str());
    if (chdir("/") == 0)
        fs::remove_all(dir);
    return 0;
}
