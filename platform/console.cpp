#include "platform/console.h"

#include <unistd.h>

namespace plat {

FILE* consoleOpen(const std::string& title, int, int) {
    // The screen buffer size belongs to the terminal, not to the program.
    if (isatty(STDERR_FILENO)) {
        std::string seq = "\033]0;" + title + "\007";
        fwrite(seq.data(), 1, seq.size(), stderr);
        fflush(stderr);
    }
    return stderr;
}

void consoleWrite(FILE* console, const char* text, size_t length) {
    if (!console || !text)
        return;
    fwrite(text, 1, length, console);
    fflush(console);
}

} // namespace plat
