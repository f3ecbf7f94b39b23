#include "tests/support/first_use.h"

#include "platform/audio.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/input.h"
#include "platform/shell.h"
#include "platform/timer.h"
#include "platform/tray.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

namespace tbxtest {

namespace {

// ---------------------------------------------------------------- checks
// Each names what is left of one singleton; empty at first use.

std::string windowsLeft() {
    std::string s;
    if (plat::windowCount())
        s += " " + std::to_string(plat::windowCount()) + " windows;";
    if (plat::classCount())
        s += " " + std::to_string(plat::classCount()) + " window classes;";
    if (plat::queuedMessages())
        s += " " + std::to_string(plat::queuedMessages()) + " queued messages;";
    return s;
}

// Every singleton, in the order of the reset: each user before what it uses.
// A singleton without a check (null) is reset every time. The platform's
// are here; the layers above add theirs (addSingleton) in their places in
// that order (the engine's from 50 on, the game's before them).
std::vector<Singleton>& singletons() {
    static std::vector<Singleton> all = {
        {"the window system", 80, windowsLeft, plat::resetWindowSystem},
        // The C runtime's generator, which BulletML patterns draw their $rand
        // from (as Lua's math.random does): seeded as at the program's start.
        {"the C runtime's random generator", 90, nullptr, [] { std::srand(1); }},
    };
    return all;
}

std::vector<void (*)()>& seams() {
    static std::vector<void (*)()> all;
    return all;
}

bool gpuFaultsSet() {
    // Every field is a bool: the records compare byte for byte.
    const plat::GpuFaults none;
    return std::memcmp(&plat::gpuFaults(), &none, sizeof none) != 0;
}

} // namespace

void addSeam(void (*reset)()) { seams().push_back(reset); }

void addSingleton(const Singleton& singleton) {
    std::vector<Singleton>& all = singletons();
    auto at = all.begin();
    while (at != all.end() && at->order <= singleton.order)
        ++at;
    all.insert(at, singleton);
}

std::vector<std::string> leftovers() {
    std::vector<std::string> out;
    for (const Singleton& s : singletons()) {
        const std::string left = s.left ? s.left() : std::string();
        if (!left.empty())
            out.push_back(std::string(s.name) + ":" + left);
    }
    if (plat::diLiveDevices() != 0)
        out.push_back("input devices: " + std::to_string(plat::diLiveDevices()) + " not released");
    if (plat::headless())
        out.push_back("headless windows still on");
    if (plat::gpuBackend() != plat::GpuBackend::Automatic)
        out.push_back("a graphics back end still chosen");
    if (gpuFaultsSet())
        out.push_back("graphics faults still set");
    if (plat::audioOffline())
        out.push_back("offline audio still on");
    if (&plat::clock() != &plat::systemClock())
        out.push_back("a test clock still in place");
    if (plat::trayShown())
        out.push_back("the tray icon still shown");
    return out;
}

void resetSingletons() {
    for (const Singleton& s : singletons())
        s.reset();
}

void resetSeams() {
    plat::setHeadless(false);
    plat::setGpuBackend(plat::GpuBackend::Automatic);
    plat::gpuFaults() = plat::GpuFaults{};
    plat::setAudioOffline(false);
    plat::setClock(nullptr);
    plat::setInputSource(nullptr);
    plat::setEventSource(nullptr);
    plat::setShellOpener("");
    if (plat::trayShown())
        plat::trayDelete(nullptr);
    for (void (*reset)() : seams())
        reset();
}

} // namespace tbxtest
