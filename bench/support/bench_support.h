#pragma once
// What the benchmarks share: their clock and the figures they print from a
// run's samples, a scratch folder to work in, and the start and end of the
// program they time (the whole game headless in its gaming state, or the
// engine's device alone), both on the recording graphics back end with
// recording off so that a frame's submission costs what the driver does;
// the calling thread's CPU time and the machine's load during a run; runs of
// the benchmark itself in processes of their own.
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

// The median, 99th percentile and largest of the samples (0 for none).
struct Spread {
    double median, p99, max;
};
Spread spread(std::vector<double> v);

// The smallest sample, the lower quartile, the median, the upper quartile
// and the largest (0 for none); quartiles interpolate between samples.
struct Quartiles {
    double min, q1, median, q3, max;
};
Quartiles quartiles(std::vector<double> v);

// The CPU time the calling thread has run, in milliseconds: what it worked,
// not what it waited (for another thread, the GPU or a processor).
double threadCpuMs();

// The machine's load over a stretch of a run, for the figures to be read
// against: the load average before and after, and how busy the processors
// were meanwhile, in all and by this program (all its threads).
class MachineLoad {
public:
    MachineLoad(); // the stretch starts
    // Ends the stretch (the first call only) and describes it in one line.
    std::string describe();

private:
    struct Sample {
        double wallSeconds = 0, busySeconds = 0, ownSeconds = 0, load1 = 0;
    };
    static Sample sample();
    Sample start_, end_;
    bool ended_ = false;
};

// Makes a folder /tmp/<prefix>-XXXXXX and enters it; false (reported on the
// standard error) if that failed.
bool enterScratchFolder(const char* prefix);
void writeText(const char* name, const std::string& text);
// Makes a folder /tmp/<prefix>-XXXXXX holding a link to every entry of the
// content folder but its CMakeLists.txt, its log ("debug_console") and the
// names in skip, and enters it (dir names it); false if that failed.
bool enterContentScratch(const char* content, const char* prefix, const std::vector<std::string>& skip,
                         std::string& dir);

// Runs this program again with the arguments and waits for it: its output
// goes to "child-output.log" in the working directory (the game's log stays
// off the terminal, which keeps the figures) and keepFd, if not -1, stays
// open in it. Its exit code, -1 if it could not run or was killed.
int runSelf(const std::vector<std::string>& args, int keepFd = -1);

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
