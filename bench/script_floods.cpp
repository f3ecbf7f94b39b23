// Stage scripts that flood one script function: the first stage's own
// script with one more loop at the end of its "portal", which calls one of
// the nineteen recording functions as often as the instruction budget lets
// it, at one tick (the stage load's tick -1, or tick 300 in play). Where the
// flooded command gives an enemy something to do when it dies, the ship
// drops a bomb a few frames after the tick, and shots kill what is left.
//
// Each case is the real program in a process of its own (the benchmark
// starts itself again), on the OpenGL back end (on the X server named by
// DISPLAY, else on SDL's offscreen driver) with a steppable clock, walked
// from the logo into stage 1 by the whole-game pilot, its bot flying the
// ship invincible and shooting. Printed for each: the stage load (the frame
// that enters play), the frame of the flooded tick, the slowest update of
// the frames after it and their frame times (update and render with the
// GPU's work finished: median, 99th percentile, largest), the live objects
// at their most, the peak resident memory, the program's end (its shutdown)
// and the log lines the run wrote.
//
//   bench_script_floods [--frames N] [--only TEXT] [--turns N]
//
//   --frames N   frames played after the flooded tick (default 600)
//   --only TEXT  the cases whose name holds TEXT
//   --turns N    the flood's turns at most (default 1e7: the budget ends
//                it first); fewer tell what one call costs
//
// Goals: the load under 1 s (the next stage's too, where the flood clears
// the stage), every update after the tick under 16 ms (but in the rows
// marked "(loads)", whose every tick loads a file), the peak resident memory
// under 512 MiB.
#include "bench/support/bench_support.h"
#include "engine/CosWin32.h"
#include "engine/log.h"
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "game/world/ship/CvanshipObject.h"
#include "platform/timer.h"
#include "tests/support/game_pilot.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

// The tick of the floods in play, and an enemy of the floods' own that
// stands in the upper field from the tick before it (a gun turret that holds
// its place, 400 hit points: a bomb kills it).
constexpr int kPlayTick = 300;
const char* const kStandingEnemy = "setTick(299) createEnemy(9000, 103, 0, 14, 224, 150, 400)";

struct floodCase {
    const char* name;
    int tick;           // the tick the flood records at
    const char* before; // Lua run before the flood (at ticks of its own)
    const char* call;   // the call made in every turn (i counts the turns)
    bool bomb;          // a bomb a few frames after the tick
    // Every turn records at a tick of its own and loads a file there: each
    // of those frames waits for its load (a background, a portrait, a piece
    // of music), which no bound shortens; the stage's bound counts them.
    bool loadsEveryTick = false;
};

const floodCase kCases[] = {
    {"createDraw, one id, at the load", -1, "", "createDraw(100, 'draw/boss_stage1.ini')", false},
    {"createDraw, new ids, at the load", -1, "", "createDraw(5000 + i, 'draw/boss_stage1.ini')", false},
    {"createDraw, new ids, in play", kPlayTick, "", "createDraw(5000 + i, 'draw/boss_stage1.ini')", false},
    {"createBp, one id, at the load", -1, "", "createBp(20, 'bulletml/stage2_boss_storm.xml')", false},
    {"createBp, new ids, at the load", -1, "", "createBp(5000 + i, 'bulletml/stage2_boss_storm.xml')", false},
    {"createBp, a missing file, at the load", -1, "", "createBp(5000, 'bulletml/none.xml')", false},
    {"createMove, one id, at the load", -1, "", "createMove(5, 'move/stage1_enter_96.ini')", false},
    {"createMove, new ids, at the load", -1, "", "createMove(5000 + i, 'move/stage1_enter_96.ini')", false},
    {"createEnemy, new ids, in play", kPlayTick, "", "createEnemy(5000 + i, 100, 0, -1, 224, 100, 10)", false},
    {"createEnemy, one id, in play", kPlayTick, "", "createEnemy(5000, 100, 0, -1, 224, 100, 10)", false},
    {"createEnemy with die events, bombed", kPlayTick, "",
     "createEnemy(5000 + i, 102, 0, 14, i % 448, 40 + i % 300, 1) setEnemyDieEvent(5000 + i, 0, 31, 0) "
     "setEnemyDieEvent(5000 + i, 1, 0, 3) setEnemyDieEvent(5000 + i, 3, 0, 0)",
     true},
    {"enemyFire, count 0", kPlayTick, kStandingEnemy, "enemyFire(9000, 20, 0.3, 200, 0, 0, 0, 0)", false},
    {"enemyFire, count 1", kPlayTick, kStandingEnemy, "enemyFire(9000, 20, 0.3, 200, 0, 0, 1, 0)", false},
    {"enemyFire, patterns no one declared, count 0", kPlayTick, kStandingEnemy,
     "enemyFire(9000, 100000 + i, 0.3, 200, 0, 0, 0, 0)", false},
    {"changeEnemyMove", kPlayTick, kStandingEnemy, "changeEnemyMove(9000, 14)", false},
    {"setEnemySimpleMove", kPlayTick, kStandingEnemy, "setEnemySimpleMove(9000, 0, 0, 0, 0)", false},
    {"setEnemyDieEvent, effects, bombed", kPlayTick, kStandingEnemy, "setEnemyDieEvent(9000, 0, 31, 0)", true},
    {"setEnemyDieEvent, items, bombed", kPlayTick, kStandingEnemy, "setEnemyDieEvent(9000, 1, 0, 3)", true},
    {"setEnemyDieEvent, stage clear, bombed", kPlayTick, kStandingEnemy, "setEnemyDieEvent(9000, 3, 0, 0)",
     true},
    {"setEnemyScore", kPlayTick, kStandingEnemy, "setEnemyScore(9000, i)", false},
    {"setEnemyAssHp", kPlayTick, kStandingEnemy, "setEnemyAssHp(9000)", false},
    {"loadBG, at the load", -1, "", "loadBG('bg1.ini')", false},
    {"loadBG, in play", kPlayTick, "", "loadBG('bg2.ini')", false},
    {"loadBG, a tick each", kPlayTick, "", "setTick(300 + i) loadBG('bg2.ini')", false, true},
    {"changeBGSpeed", kPlayTick, "", "changeBGSpeed(i % 7)", false},
    {"beginDialog", kPlayTick, "", "beginDialog()", false},
    {"createNPC, one id, at the load", -1, "", "createNPC(4)", false},
    {"createNPC, one id, in play", kPlayTick, "", "createNPC(4)", false},
    {"createNPC, new ids, in play", kPlayTick, "", "createNPC(i)", false},
    {"createNPC, a tick each", kPlayTick, "", "setTick(300 + i) createNPC(4)", false, true},
    {"showStageTitle", kPlayTick, "", "showStageTitle(1)", false},
    {"passStage", kPlayTick, "", "passStage()", false},
    {"playEffectSound", kPlayTick, "setTick(-1) loadOtherES(0, 'sound/menuEnter.wav')", "playEffectSound(0)",
     false},
    {"playBGM, at the load", -1, "", "playBGM('bgm/stage2.MP3')", false},
    {"playBGM, in play", kPlayTick, "", "playBGM('bgm/stage2.MP3')", false},
    {"playBGM, a tick each", kPlayTick, "", "setTick(300 + i) playBGM('bgm/stage2.MP3')", false, true},
    {"loadOtherES, at the load", -1, "", "loadOtherES(0, 'sound/menuEnter.wav')", false},
    {"loadOtherES, in play", kPlayTick, "", "loadOtherES(i % 10, 'sound/menuEnter.wav')", false},
};
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);

// The first stage's script, its "portal" followed by the flood.
std::string floodedScript(const floodCase& c, const std::string& turns) {
    std::ifstream in(std::string(TBX_CONTENT_DIR) + "/LuaScript/stage1.lua", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    s << "\nlocal stagePortal = portal\nfunction portal()\n  stagePortal()\n  " << c.before << "\n  setTick("
      << c.tick << ")\n  for i = 1, " << turns << " do " << c.call << " end\nend\n";
    return s.str();
}

double msSince(steady::time_point t) { return std::chrono::duration<double, std::milli>(steady::now() - t).count(); }

void countLine(const char*, void* n) { ++*static_cast<long*>(n); }

// ---------------------------------------------------------------- child: one case
struct figures {
    double loadMs = 0, tickMs = 0, updateMax = 0, frameMedian = 0, frameP99 = 0, frameMax = 0, exitMs = 0;
    long peakMiB = 0, logLines = 0;
    size_t enemies = 0, bullets = 0, effects = 0, items = 0;
    int framesAfter = 0;
    int slowestUpdate = 0; // the frame after the tick with the slowest update
    double nextStageMs = 0; // the frame that ended the stage and loaded the next, if one did
    bool reachedTick = false;
};

int caseChild(const floodCase& c, int framesAfter, int fd) {
    long logLines = 0;
    tbxtest::PilotedStart run;
    if (!run.start())
        return 1;
    logSetHook(&countLine, &logLines);
    CgameApp* app = run.app;
    CosWin32* os = run.os;
    double updateMs = 0, renderMs = 0;
    os->setUpdateFunc([&]() {
        const steady::time_point t = steady::now();
        const bool end = CgameApp::updateCallback();
        updateMs = msSince(t);
        return end;
    });
    os->setRenderFunc([&]() {
        const steady::time_point t = steady::now();
        CgameApp::renderCallback();
        glFinish();
        renderMs = msSince(t);
    });
    tbxtest::GamePilot pilot(run.input, 0, 1);
    CgameWorld& world = CgameWorld::instance();
    figures f;
    std::vector<double> frameTimes; // update and render of each frame after the tick
    frameTimes.reserve(static_cast<size_t>(framesAfter));
    bool inPlay = false;
    int after = -1; // frames since the tick's frame; -1 before it
    os->startLoop();
    for (int frame = 0; frame < 20000 && after < framesAfter; ++frame) {
        pilot.step(*app);
        updateMs = renderMs = 0;
        if (!os->frame())
            break;
        if (tbxtest::pilotScreen(*app) != tbxtest::PilotScreen::Play)
            continue;
        if (!inPlay) {
            inPlay = true;
            f.loadMs = updateMs; // the frame that entered play ran the stage load
            if (c.tick == -1) {
                f.tickMs = updateMs;
                f.reachedTick = true;
                after = 0;
            }
            continue;
        }
        if (after < 0) {
            if (world.play.stage == 1 && world.play.tick >= c.tick) {
                f.tickMs = updateMs;
                f.reachedTick = true;
                after = 0;
            }
            continue;
        }
        if (world.play.stage != 1) {
            // The flooded stage is over: this frame cleared it and loaded the
            // next, a load of its own.
            f.nextStageMs = updateMs;
            break;
        }
        ++after;
        if (updateMs > f.updateMax) {
            f.updateMax = updateMs;
            f.slowestUpdate = after;
        }
        frameTimes.push_back(updateMs + renderMs);
        const tbxtest::LiveObjects n = tbxtest::liveObjects(world);
        f.enemies = std::max(f.enemies, n.enemies);
        f.bullets = std::max(f.bullets, n.bullets());
        f.effects = std::max(f.effects, n.effects);
        f.items = std::max(f.items, n.items);
        if (c.bomb && after == 10 && world.ship) {
            world.ship->bombs = std::max(world.ship->bombs, 1);
            world.ship->bomb(world);
        }
    }
    os->endLoop();
    f.framesAfter = std::max(after, 0);
    const bench::Spread frames = bench::spread(frameTimes);
    f.frameMedian = frames.median;
    f.frameP99 = frames.p99;
    f.frameMax = frames.max;
    const steady::time_point t = steady::now();
    app->requestState(1, 1);
    app->shutdown();
    f.exitMs = msSince(t);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    f.peakMiB = ru.ru_maxrss / 1024;
    logSetHook(nullptr, nullptr);
    f.logLines = logLines;
    // The parent is this same program: the figures go over as they lie.
    return write(fd, &f, sizeof f) == static_cast<ssize_t>(sizeof f) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    int framesAfter = 600;
    int caseIndex = -1, resultFd = -1;
    std::string only, turns = "1e7";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc)
            framesAfter = std::max(1, atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--turns" && i + 1 < argc)
            turns = std::to_string(std::max(1, atoi(argv[++i])));
        else if (a == "--case" && i + 2 < argc) {
            caseIndex = atoi(argv[++i]);
            resultFd = atoi(argv[++i]);
        }
    }
    if (caseIndex >= 0 && caseIndex < kCaseCount)
        return caseChild(kCases[caseIndex], framesAfter, resultFd);

    // The scripts get a folder of their own: the flooded first stage, the
    // second as it stands.
    std::string dir;
    if (!bench::enterContentScratch(TBX_CONTENT_DIR, "tbx-bench-floods", {"LuaScript"}, dir) ||
        !fs::create_directory("LuaScript")) {
        std::perror("scratch directory");
        return 1;
    }
    std::error_code ec;
    fs::create_symlink(fs::path(TBX_CONTENT_DIR) / "LuaScript/stage2.lua", "LuaScript/stage2.lua", ec);
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* where = getenv("DISPLAY") ? "on the X server in DISPLAY" : "on SDL's offscreen driver";
    std::printf("stage 1 with one flooded function (%s turns at most), in %s, %s; %d frames after the tick\n",
                turns.c_str(), dir.c_str(), where, framesAfter);
    std::printf("%-46s %8s %8s %7s %12s %21s %5s %7s %6s %5s %5s %5s %5s %6s\n", "flooded", "load ms", "tick ms",
                "next ms", "upd max (at)", "frame ms p50/p99/max", "MiB", "exit ms", "log", "enem", "bull", "effs",
                "items", "frames");
    bench::MachineLoad load;
    bool allWithin = true;
    for (int i = 0; i < kCaseCount; ++i) {
        const floodCase& c = kCases[i];
        if (!only.empty() && std::string(c.name).find(only) == std::string::npos)
            continue;
        bench::writeText("LuaScript/stage1.lua", floodedScript(c, turns));
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        const int rc = bench::runSelf(
            {"--case", std::to_string(i), std::to_string(fds[1]), "--frames", std::to_string(framesAfter)}, fds[1]);
        close(fds[1]);
        figures f;
        const ssize_t got = read(fds[0], &f, sizeof f);
        close(fds[0]);
        if (rc != 0 || got != static_cast<ssize_t>(sizeof f)) {
            std::printf("%-46s the run failed (exit %d)\n", c.name, rc);
            allWithin = false;
            continue;
        }
        const bool paced = f.updateMax < 16.0 || c.loadsEveryTick;
        const bool within = f.loadMs < 1000.0 && f.nextStageMs < 1000.0 && paced && f.peakMiB < 512 && f.reachedTick;
        allWithin = allWithin && within;
        std::printf("%-46s %8.1f %8.1f %7.1f %6.2f (%3d) %6.1f /%6.1f /%6.1f %5ld %7.1f %6ld %5zu %5zu %5zu %5zu "
                    "%6d%s\n",
                    c.name, f.loadMs, f.tickMs, f.nextStageMs, f.updateMax, f.slowestUpdate, f.frameMedian,
                    f.frameP99, f.frameMax, f.peakMiB, f.exitMs, f.logLines, f.enemies, f.bullets, f.effects, f.items,
                    f.framesAfter,
                    !within ? (f.reachedTick ? "  MISSED" : "  NO TICK") : (f.updateMax < 16.0 ? "" : "  (loads)"));
    }
    std::printf("%s\n%s\n", allWithin ? "every case within the goals" : "a case missed a goal",
                load.describe().c_str());
    return allWithin ? 0 : 2;
}
