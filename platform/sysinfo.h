#pragma once
// What the OS driver's start-up lines report: the local date and time, the
// operating system's name and version, and the physical memory.
#include <cstdint>
#include <string>

namespace plat {

struct LocalTime {
    int day, month, year, hour, minute, second;
};
LocalTime localTime();

struct OsVersion {
    std::string name; // "Linux"
    long major, minor, build;
};
OsVersion osVersion();

struct MemoryStatus {
    uint64_t totalBytes, availableBytes;
};
MemoryStatus memoryStatus();

} // namespace plat
