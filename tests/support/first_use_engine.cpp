// The engine's singletons and seams, checked and put back in every test
// program that links the engine.
#include "engine/CftFreetype2.h"
#include "engine/CgxDX9.h"
#include "engine/CinputDI.h"
#include "engine/CosWin32.h"
#include "engine/CsndAudiere.h"
#include "engine/CtextureCache.h"
#include "engine/VorloDevice.h"
#include "engine/fs.h"
#include "engine/log.h"
#include "tests/support/first_use.h"

namespace tbxtest {

namespace {

// ---------------------------------------------------------------- checks

std::string textureCacheLeft() {
    const CtextureCache* cache = CtextureCache::instance();
    return cache->namedTextures.empty() && cache->memoryTextures.empty() ? "" : " textures";
}

// A slot counts as in use only while its pack has entries.
std::string packsLeft() {
    std::string s;
    for (int32_t slot = 0; slot < fsPackSlots; ++slot)
        if (fsEntryCount(slot) > 0)
            s += " slot " + std::to_string(slot) + ";";
    return s;
}

// Asks for each driver separately, because one can be current without a device. With only the
// sound driver left, the text is " the sound driver;".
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

// ---------------------------------------------------------------- resets

template <class T>
void deleteDriver(T* driver) {
    if (!driver)
        return;
    // destroy() needs the object still whole, so it comes before the delete.
    driver->destroy();
    delete driver;
}

void releaseDevice() {
    // The device goes first and the drivers are looked up only afterwards, so the calls below see
    // just what its release left current.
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

// Goes through every slot, including those packsLeft() would not name.
void detachPacks() {
    for (int32_t slot = 0; slot < fsPackSlots; ++slot)
        fsDetachPack(slot);
}

// The orders 50, 60 and 70 let the textures go while the graphics driver that made them is still
// there.
const AddSingleton kTextureCache({"the texture cache", 50, textureCacheLeft, [] { CtextureCache::instance()->releaseAll(); }});
const AddSingleton kPacks({"the resource packs", 60, packsLeft, detachPacks});
const AddSingleton kEngine({"the engine", 70, deviceLeft, releaseDevice});
// Without a check it is closed at every reset and never named as a leftover. Order 100 puts it
// behind the platform's entries at 80 and 90.
const AddSingleton kLogFile({"the log file", 100, nullptr, logClose});
// No log hook.
const bool kLogHook = (addSeam([] { logSetHook(nullptr, nullptr); }), true);

} // namespace

} // namespace tbxtest
