// A short run of the whole game's soak (the hour-long one is
// bench/game_soak): four games from the title, one of each plan, with their
// game overs, continues, retries, skipped stages and returns to the title,
// and a fifth that starts from the title again. Nothing may be left behind.
#include "tests/support/game_harness.h"
#include "tests/support/game_soak.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace tbxtest;

namespace {

class GameSoak : public GameTest {};

} // namespace

TEST_F(GameSoak, ShortRunOfEveryPlanLeavesNothingBehind) {
    linkContent();
    SoakOptions options;
    options.frames = 10800;
    options.gameFrames = 1000;
    options.seed = 7;
    const SoakReport r = runGameSoak(harness, options);
    for (const std::string& f : r.faults)
        ADD_FAILURE() << f;
    EXPECT_GE(r.games, 5);
    EXPECT_GE(r.titles, 5);
    EXPECT_GE(r.gameOvers, 2);
    EXPECT_GE(r.continues, 1);
    EXPECT_GE(r.retries, 2);
    EXPECT_GE(r.skips, 4);
    EXPECT_GE(r.highestStage, 4);
    EXPECT_TRUE(r.noLeakAtExit);
    std::cout << r.frames << " frames, " << r.games << " games, " << r.stageLoads << " stage loads, up to stage "
              << r.highestStage << ", in " << r.seconds << " s\n";
}
