#pragma once
// A file in memory that a fuzz target refills with each input, named so that
// the engine's readers open it: readers that take names relative to the
// working directory climb to the root ("..": the root's own parent is the
// root) and down to the memory file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace fuzzing {

class MemoryFile {
public:
    explicit MemoryFile(const char* label) : fd_(memfd_create(label, 0)) {
        path_ = "/proc/self/fd/" + std::to_string(fd_);
        for (int i = 0; i < 64; ++i)
            relative_ += "../";
        relative_ += path_.substr(1);
    }
    // Replaces the file's bytes; false if that failed.
    bool fill(const uint8_t* data, size_t size) {
        return fd_ >= 0 && ftruncate(fd_, 0) == 0 && pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size);
    }
    const char* path() const { return path_.c_str(); }
    const char* relativeName() const { return relative_.c_str(); }

private:
    int fd_;
    std::string path_;
    std::string relative_;
};

} // namespace fuzzing
