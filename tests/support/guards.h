#pragma once
// Guards for the process-wide test seams: each puts one seam in place and
// restores what it found when it goes. The clock (plat::ScopedClock),
// scripted input and scripted window events (their install()) and log
// capture (LogCapture) are guards of their own.
#include "platform/gpu.h"
#include "platform/gpu_record.h"

#include <string>

namespace tbxtest {

// An environment variable for the scope; a null value unsets it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

// Headless windows (no SDL, only the record) on or off.
class ScopedHeadless {
public:
    explicit ScopedHeadless(bool headless = true);
    ~ScopedHeadless();
    ScopedHeadless(const ScopedHeadless&) = delete;
    ScopedHeadless& operator=(const ScopedHeadless&) = delete;

private:
    bool previous_;
};

// The graphics back end that new devices get.
class ScopedGpuBackend {
public:
    explicit ScopedGpuBackend(plat::GpuBackend backend);
    ~ScopedGpuBackend();
    ScopedGpuBackend(const ScopedGpuBackend&) = delete;
    ScopedGpuBackend& operator=(const ScopedGpuBackend&) = delete;

private:
    plat::GpuBackend previous_;
};

// The graphics device's faults: whatever the scope sets through
// plat::gpuFaults() is cleared when it ends.
class ScopedGpuFaults {
public:
    ScopedGpuFaults() = default;
    ~ScopedGpuFaults();
    ScopedGpuFaults(const ScopedGpuFaults&) = delete;
    ScopedGpuFaults& operator=(const ScopedGpuFaults&) = delete;
};

// Audio devices opened in the scope are offline (no SDL, no threads): a test
// pulls the mix itself.
class ScopedOfflineAudio {
public:
    explicit ScopedOfflineAudio(int rate = 44100);
    ~ScopedOfflineAudio();
    ScopedOfflineAudio(const ScopedOfflineAudio&) = delete;
    ScopedOfflineAudio& operator=(const ScopedOfflineAudio&) = delete;

private:
    bool previous_;
};

} // namespace tbxtest
