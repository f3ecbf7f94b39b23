/*
 * Formats each message into a stack buffer and hands the same text to the console, the log file
 * and the hook, whichever of them are set. The globals hold these targets: consoleCreate,
 * logSetHook and logClose set them, and logPrint reads them afresh at each call.
 */
#include "engine/log.h"

#include "platform/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
FILE* g_console = nullptr;
FILE* g_logFile = nullptr;
logHookFn g_hook = nullptr;
void* g_hookContext = nullptr;
} // namespace

void consoleCreate(int16_t columns, int16_t rows, const char* logFileName, int32_t) {
    // The console comes first, so that a log file that fails to open can be reported through
    // logPrint.
    g_console = plat::consoleOpen("Debug   Window", columns, rows);
    if (logFileName) {
        if (g_logFile)
            fclose(g_logFile);
        g_logFile = fopen(logFileName, "w");
        // Logging goes on to the console alone; the console says so.
        if (!g_logFile)
            logPrint("ERROR::vorloDevice::cannot open the log file %s (%s)\n", logFileName, strerror(errno));
    }
}

int32_t logPrint(const char* format, ...) {
    char line[256];
    memset(line, 0, sizeof line);
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        n = 0;
    // The length is measured from the buffer because vsnprintf returns the uncut length: a message
    // of 300 characters gives 255 here.
    const size_t len = strlen(line); // a line longer than the buffer is cut
    if (g_console)
        plat::consoleWrite(g_console, line, len);
    if (g_logFile) {
        fwrite(line, 1, len, g_logFile);
        fflush(g_logFile); // a crash loses no line
    }
    if (g_hook)
        g_hook(line, g_hookContext);
    return static_cast<int32_t>(len);
}

void logSetHook(logHookFn hook, void* context) {
    g_hook = hook;
    g_hookContext = context;
}

logHookFn logHook(void** context) {
    if (context)
        *context = g_hookContext;
    return g_hook;
}

void logClose() {
    if (g_logFile)
        fclose(g_logFile);
    g_logFile = nullptr;
    g_console = nullptr;
}
