// The whole game's soak, on demand: seeded bot play at full speed on the
// steppable clock, game after game from the title (game overs, continues,
// retries, skipped stages, returns to the title), for as many frames as
// asked (216000, an hour of play, unless told otherwise). It prints a line a
// block of frames at a time (resident memory, live textures, pooled objects,
// frames a second) and a summary, and fails (exit status 1) on any fault the
// soak finds (tests/support/game_soak.h) or when resident memory grows after
// the first stage by more than the allowance (--rss-growth-mb, default 16;
// 0 to only report it, as in a build with AddressSanitizer, whose quarantine
// holds freed memory).
//
//   bench_game_soak [--frames N] [--seed S] [--game-frames G] [--block B] [--rss-growth-mb M]
#include "tests/support/game_harness.h"
#include "tests/support/game_soak.h"
#include "tests/support/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

long long argument(int argc, char** argv, const char* name, long long otherwise) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoll(argv[i + 1]);
    return otherwise;
}

} // namespace

int main(int argc, char** argv) {
    tbxtest::SoakOptions options;
    options.frames = argument(argc, argv, "--frames", 216000);
    options.seed = static_cast<uint32_t>(argument(argc, argv, "--seed", 1));
    options.gameFrames = static_cast<int32_t>(argument(argc, argv, "--game-frames", 12000));
    options.block = argument(argc, argv, "--block", 3600);
    const long long growthMb = argument(argc, argv, "--rss-growth-mb", 16);
    options.out = &std::cout;

    std::cout << "soak of the whole game: " << options.frames << " frames ("
              << static_cast<double>(options.frames) / 216000.0 << " hours of play), seed " << options.seed << "\n";
    tbxtest::ScratchDir scratch;
    scratch.enter();
    tbxtest::linkContent();
    tbxtest::SoakReport r;
    {
        tbxtest::GameHarness harness;
        r = tbxtest::runGameSoak(harness, options);
    }
    const long growthKb = r.rssHighestAfterKb > r.rssAfterFirstStageKb ? r.rssHighestAfterKb - r.rssAfterFirstStageKb : 0;
    std::printf("\n%lld frames (%.2f hours of play) in %.1f s, %.0f frames/s\n", static_cast<long long>(r.frames),
                static_cast<double>(r.frames) / 216000.0, r.seconds,
                r.seconds > 0.0 ? static_cast<double>(r.frames) / r.seconds : 0.0);
    std::printf("games %d, returns to the title %d, stage loads %d (up to stage %d), game overs %d, continues %d, "
                "retries %d, stages skipped %d\n",
                r.games, r.titles, r.stageLoads, r.highestStage, r.gameOvers, r.continues, r.retries, r.skips);
    std::printf("resident memory: %.1f MiB after the first stage, at most %.1f MiB after it (growth %.1f MiB), "
                "%.1f MiB at the end\n",
                static_cast<double>(r.rssAfterFirstStageKb) / 1024.0, static_cast<double>(r.rssHighestAfterKb) / 1024.0,
                static_cast<double>(growthKb) / 1024.0, static_cast<double>(r.rssEndKb) / 1024.0);
    std::printf("\"texture left is 0,no leak\" at the end: %s\n", r.noLeakAtExit ? "yes" : "no");
    bool ok = r.faults.empty() && r.noLeakAtExit;
    for (const std::string& f : r.faults)
        std::printf("FAULT %s\n", f.c_str());
    if (growthMb > 0 && growthKb > growthMb * 1024) {
        std::printf("FAULT resident memory grew by %.1f MiB after the first stage\n", static_cast<double>(growthKb) / 1024.0);
        ok = false;
    }
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    scratch.leave(ok);
    return ok ? 0 : 1;
}
