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

// What is not in its first-use state, one line each; empty when all are.
std::vector<std::string> leftovers();

// Puts every singleton back to its first-use state, each user before what it
// uses: the application (its current state left and deleted), the game's
// shared resources, the texture cache, the resource packs, the engine device
// and its drivers, the windows, the log file.
void resetSingletons();

// Puts every test seam back to its default: windows with SDL, the automatic
// graphics back end without faults, real audio devices, the system clock,
// the SDL input and event sources, no log hook, no tray icon.
void resetSeams();

} // namespace tbxtest
