#pragma once
// The engine log: one formatted line at a time, to the debug console and to
// the log file.
#include <cstdint>

// Opens the debug console (the terminal) and, if logFileName is given, the log
// file, which replaces the previous run's. A log file that cannot be opened
// (a folder the game cannot write) is reported on the console, which then
// carries the log alone.
void consoleCreate(int16_t columns, int16_t rows, const char* logFileName, int32_t unused);

// Formats one line (at most 255 characters; a longer one is cut) and writes it
// as text to the console and the log file. Returns the length written.
int32_t logPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Test seam: every line also goes to this hook (null removes it).
using logHookFn = void (*)(const char* line, void* context);
void logSetHook(logHookFn hook, void* context);
// The hook in place (null if none) and its context.
logHookFn logHook(void** context);
// Test seam: closes the log file and forgets the console.
void logClose();
