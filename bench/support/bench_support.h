#pragma once
// What the benchmarks share: their clock and the figures they print from a
// run's samples, a scratch folder to work in, and the start and end of the
// program they time (the whole game headless in its gaming state, or the
// engine's device alone), both on the recording graphics back end with
// recording off so that a frame's submission costs what the driver does.
#include <chrono>
#include <string>
#include <vector>

class CgameApp;
class VorloDevice;

namespace bench {

using clock_type = std::chrono::steady_clock;
double ms(clock_type::duration d);
double ns(clock_type::duration d);

// The middle sample (0 for none).
double median(std::vector<double> v);

// The calling thread's CPU time in nanoseconds: what the thread itself spent,
// not what other work on the machine took from it.
double threadCpuNs();

// The median, smallest and largest of the samples (0 for none).
struct Range {
    double median, min, max;
};
Range range(std::vector<double> v);

// Prints the machine's load averages and its processors, with when.
void printLoad(const char* when);

// The median, 99th percentile and largest of the samples (0 for none).
struct Spread {
    double median, p99, max;
};
Spread spread(std::vector<double> v);

// Makes a folder /tmp/<prefix>-XXXXXX and enters it; false (reported on the
// standard error) if that failed.
bool enterScratchFolder(const char* prefix);
void writeText(const char* name, const std::string& text);

// The game, headless with offline sound, asked for its gaming state and run
// for the frame that enters it.
CgameApp* startGaming();
// Runs the game's frames through the stage's intro.
void playThroughIntro();
// Leaves the gaming state and shuts the game down.
void stopGame(CgameApp* app);

// The engine's device alone with the title, no input, sound or fonts, on the
// graphics back end already chosen; null (reported) without a graphics
// device or the OS object.
VorloDevice* startDevice(const char* title);
// Headless on the recording back end.
VorloDevice* startRecordingDevice(const char* title);

} // namespace bench
