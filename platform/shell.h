#pragma once
// Opening a file or an address with the program the desktop associates with
// it: the stand-in for shell execution. The desktop's opener (xdg-open) is
// started directly with the name as its one argument, never through a shell,
// so the name cannot change what is run.
#include <string>

namespace plat {

// True if the opener was started.
bool shellOpen(const std::string& file);

// For tests: the program started in place of xdg-open (empty: xdg-open).
void setShellOpener(const std::string& program);

} // namespace plat
