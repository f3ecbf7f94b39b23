// Stage loads whose script runs to one of its limits, timed on the real
// world: what the player waits through at a stage's start when its script
// loops forever, records at a new tick in every turn of a loop until the
// instruction budget is spent, grows its strings to the memory cap, or keeps
// dialogue lines to it. Prints the milliseconds of each load (the median of
// the runs) and the ticks it recorded.
//
//   bench_stage_load [runs]     (default 3)
//
// Goal: every such load under 1 s.
#include "bench/support/bench_support.h"
#include "engine/log.h"
#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::clock_type;
using bench::ms;

struct loadCase {
    const char* name;
    const char* script;
};

const loadCase kCases[] = {
    {"an endless loop", "function portal() while true do end end"},
    {"a new tick in every turn", "function portal() for t = 1, 1e9 do setTick(t) createNPC(1) end end"},
    {"strings to the memory cap",
     "function portal() local t = {} for i = 1, 1e9 do t[i] = string.rep(i .. ',', 100) end end"},
    {"dialogue lines to the memory cap",
     "function portal() local s = string.rep('x', 4096) for i = 1, 1e9 do showDialog(0, 0, 0, s) end end"},
};

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    if (!bench::enterScratchFolder("tbx-bench-load"))
        return 1;
    mkdir("LuaScript", 0700);
    CgameApp* app = bench::startGaming();
    CgameWorld& world = CgameWorld::instance();
    bool allFast = true;
    for (const loadCase& c : kCases) {
        bench::writeText("LuaScript/stage1.lua", c.script);
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            world.clear(false);
            const auto t0 = clock_type::now();
            world.loadStage(1, false);
            times.push_back(ms(clock_type::now() - t0));
        }
        const double t = bench::median(times);
        allFast = allFast && t < 1000.0;
        std::printf("%-34s %9.1f ms a load (median of %d; goal under 1000 ms), %zu ticks recorded\n", c.name, t, runs,
                    world.timeline.ticks.size());
    }
    std::printf("%s\n", allFast ? "every load within the goal" : "a load missed the goal");
    world.clear(true);
    bench::stopGame(app);
    return 0;
}
