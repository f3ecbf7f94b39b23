#pragma once
// What "first use" means for every singleton and test seam of the program,
// and the way back to it. A test that starts the engine or the game leaves
// the process as it found it (the harness sees to that). After every test
// the test main asks what was left, fails the test that left it, and puts it
// back, so that a test program run as one process (its tests shuffled,
// repeated) gives every test the same start as a process of its own.
#include <string>
#include <vector>

namespace tbxtest {

// One singleton: what is left of it (empty at first use; none: reset every
// time) and the way back. The order places its reset: users come first.
struct Singleton {
    const char* name;
    int order;
    std::string (*left)();
    void (*reset)();
};

// Adds a singleton of a layer above the platform to the checks: the
// engine's come in order 50 to 70 and 100 (the log file), the game's before
// them, the platform's at 80 and 90. A layer's support adds its own when the
// test program starts (AddSingleton), so a test program checks the
// singletons of exactly the layers it links.
void addSingleton(const Singleton& singleton);
struct AddSingleton {
    explicit AddSingleton(const Singleton& singleton) { addSingleton(singleton); }
};
// Adds a test seam of a layer above the platform, put back after the
// platform's (resetSeams).
void addSeam(void (*reset)());

// What is not in its first-use state, one line each; empty when all are.
std::vector<std::string> leftovers();

// Puts every singleton back to its first-use state, each user before what it
// uses: the application (its current state left and deleted), the world, the
// game's shared resources, the texture cache, the resource packs, the engine
// device and its drivers (each of those where the program links its layer),
// the windows, the log file.
void resetSingletons();

// Puts every test seam back to its default: windows with SDL, the automatic
// graphics back end without faults, real audio devices, the system clock,
// the SDL input and event sources, no tray icon; then those the layers above
// added (the engine's: no log hook).
void resetSeams();

} // namespace tbxtest
