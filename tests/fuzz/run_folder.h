#pragma once
// The fuzz run's own working folder, for targets whose inputs name other
// files: made once under /tmp at start-up and entered around every input, so
// that the fuzzer's corpus and artifacts (relative to where it was started)
// stay outside it. Any failure here aborts the run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

inline std::string& runFolder() {
    static std::string folder;
    return folder;
}

// Enters the run's folder for the scope and goes back where it was after.
struct ScopedFolder {
    int back = open(".", O_RDONLY | O_DIRECTORY);
    ScopedFolder() {
        if (back < 0 || chdir(runFolder().c_str()) != 0)
            abort();
    }
    ~ScopedFolder() {
        if (fchdir(back) != 0)
            abort();
        close(back);
    }
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;
};

// Makes the run's folder, /tmp/<name>.XXXXXX.
inline void makeRunFolder(const char* name) {
    std::string dir = std::string("/tmp/") + name + ".XXXXXX";
    if (!mkdtemp(dir.data()))
        abort();
    runFolder() = dir;
}

// Writes a file of the text (in the working directory for a relative name).
inline void writeFile(const char* name, const std::string& text) {
    FILE* f = fopen(name, "wb");
    if (!f)
        abort();
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

} // namespace fuzzing
