#pragma once
// A soak of the whole game at full speed on the harness: games started from
// the title again and again, each flown by the seeded bot along one of four
// plans in turn (a player who pauses and plays on; one who loses every life,
// continues, skips a stage and retries from the pause menu; one who retries
// from the continue menu and at the next game over goes back to the title;
// one who skips stage after stage), every game ended back at the title.
// Checked as it runs:
//  - every frame, each pooled object in use is one the world can reach;
//  - at every return to the title, the pools are empty and the graphics
//    driver holds as many textures as at the first title;
//  - every load of a stage leaves the same count of live textures as the
//    first load of that stage;
//  - no failure is logged but those of the stages without content of their
//    own (from stage 3 on);
//  - at the program's end the graphics driver logs that no texture is left.
// Resident memory is sampled a block of frames at a time; its growth after
// the first stage is reported.
#include "tests/support/world_reach.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class CgameWorld;

namespace tbxtest {

class GameHarness;

struct SoakOptions {
    int64_t frames = 216000;    // an hour of play at 60 frames a second
    uint32_t seed = 1;
    int32_t gameFrames = 12000; // the play in one game's longest phase
    int64_t block = 3600;       // frames between two printed lines
    std::ostream* out = nullptr; // the blocks are printed here when set
};

struct SoakReport {
    int64_t frames = 0;
    int32_t games = 0;
    int32_t titles = 0;        // returns to the title
    int32_t stageLoads = 0;
    int32_t gameOvers = 0;
    int32_t continues = 0;
    int32_t retries = 0;
    int32_t skips = 0;
    int32_t highestStage = 0;
    double seconds = 0.0;
    long rssAfterFirstStageKb = 0;
    long rssHighestAfterKb = 0;
    long rssEndKb = 0;
    bool noLeakAtExit = false;
    std::vector<std::string> faults; // what went wrong, with the frame
};

// Runs the soak on a harness that has not started the application; ends the
// program with F4 and shuts it down.
SoakReport runGameSoak(GameHarness& harness, const SoakOptions& options);

} // namespace tbxtest
