#pragma once
// The debug console: on this platform the process's terminal (standard
// error). The title is set only when standard error is a terminal.
#include <cstdio>
#include <string>

namespace plat {

// Opens the console and returns its output stream (standard error).
FILE* consoleOpen(const std::string& title, int columns, int rows);
// Writes text as it stands to the console stream.
void consoleWrite(FILE* console, const char* text, size_t length);

} // namespace plat
