/*
 * Each guard changes a process-wide setting in its constructor and undoes it in its destructor, so
 * guards on the same setting must end in reverse order.
 */
#include "tests/support/guards.h"

#include "platform/audio.h"
#include "platform/window.h"

#include <cstdlib>
#include <utility>

namespace tbxtest {

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        // Tells a variable that was set but empty from one that was not set. The value is copied
        // because setenv may invalidate the pointer from getenv.
        had_ = true;
        old_ = old;
    }
    if (value)
        setenv(name_.c_str(), value, 1);
    else
        unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedHeadless::ScopedHeadless(bool headless) : previous_(plat::headless()) { plat::setHeadless(headless); }
ScopedHeadless::~ScopedHeadless() { plat::setHeadless(previous_); }

ScopedGpuBackend::ScopedGpuBackend(plat::GpuBackend backend) : previous_(plat::gpuBackend()) {
    plat::setGpuBackend(backend);
}
ScopedGpuBackend::~ScopedGpuBackend() { plat::setGpuBackend(previous_); }

// Nothing is saved beforehand: the end of any such scope, even a nested one, returns all faults to
// their defaults.
ScopedGpuFaults::~ScopedGpuFaults() { plat::gpuFaults() = plat::GpuFaults{}; }

ScopedOfflineAudio::ScopedOfflineAudio(int rate) : previous_(plat::audioOffline()) {
    plat::setAudioOffline(true, rate);
}
ScopedOfflineAudio::~ScopedOfflineAudio() { plat::setAudioOffline(previous_); }

} // namespace tbxtest
