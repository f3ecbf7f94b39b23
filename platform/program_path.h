#pragma once
// Where the running program lives: the stand-in for asking the system for
// the program file's own path. Files that travel with the program (the logo
// movie) are read from its folder, whatever the working directory is.
#include <string>

namespace plat {

// The folder of the running executable with a trailing '/', or an empty
// string if the system cannot say (names are then read from the working
// directory).
std::string programFolder();

} // namespace plat
