#include "tests/support/first_use.h"

#include "engine/CftFreetype2.h"
#include "engine/CgxDX9.h"
#include "engine/CinputDI.h"
#include "engine/CosWin32.h"
#include "engine/CsndAudiere.h"
#include "engine/CtextureCache.h"
#include "engine/VorloDevice.h"
#include "engine/fs.h"
#include "engine/log.h"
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

std::string textureCacheLeft() {
    const CtextureCache* cache = CtextureCache::instance();
    return cache->namedTextures.empty() && cache->memoryTextures.empty() ? "" : " textures";
}

std::string packsLeft() {
    std::string s;
    for (int32_t slot = 0; slot < fsPackSlots; ++slot)
        if (fsEntryCount(slot) > 0)
            s += " slot " + std::to_string(slot) + ";";
    return s;
}

std::string deviceLeft() {
    std::string s;
    if (VorloDevice::current())
        s += " the device;";
    if (CosWin32::current())
        s += " the OS driver;";
    if (CinputDI::current())
        s += " the input driver;";
    if (CgxDX9::current())
        s += " the graphics driver;";
    if (CsndAudiere::current())
        s += " the sound driver;";
    if (CftFreetype2::current())
        s += " the font driver;";
    return s;
}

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

// ---------------------------------------------------------------- resets

template <class T>
void deleteDriver(T* driver) {
    if (!driver)
        return;
    driver->destroy();
    delete driver;
}

void releaseDevice() {
    if (VorloDevice* device = VorloDevice::current()) {
        device->release();
        delete device;
    }
    // Drivers that a test made without the device.
    deleteDriver(CosWin32::current());
    deleteDriver(CinputDI::current());
    deleteDriver(CgxDX9::current());
    deleteDriver(CsndAudiere::current());
    deleteDriver(CftFreetype2::current());
}

void detachPacks() {
    for (int32_t slot = 0; slot < fsPackSlots; ++slot)
        fsDetachPack(slot);
}

// Every singleton, in the order of the reset: each user before what it uses.
// A singleton without a check (null) is reset every time. The game's layers
// add theirs (addSingleton) in front of the engine's; a new singleton is one
// more line, in its place in that order.
std::vector<Singleton>& singletons() {
    static std::vector<Singleton> all = {
        {"the texture cache", 50, textureCacheLeft, [] { CtextureCache::instance()->releaseAll(); }},
        {"the resource packs", 60, packsLeft, detachPacks},
        {"the engine", 70, deviceLeft, releaseDevice},
        {"the window system", 80, windowsLeft, plat::resetWindowSystem},
        // The C runtime's generator, which BulletML patterns draw their $rand
        // from (as Lua's math.random does): seeded as at the program's start.
        {"the C runtime's random generator", 90, nullptr, [] { std::srand(1); }},
        {"the log file", 100, nullptr, logClose},
    };
    return all;
}

bool gpuFaultsSet() {
    // Every field is a bool: the records compare byte for byte.
    const plat::GpuFaults none;
    return std::memcmp(&plat::gpuFaults(), &none, sizeof none) != 0;
}

} // namespace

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
    logSetHook(nullptr, nullptr);
}

} // namespace tbxtest
