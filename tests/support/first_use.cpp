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
#include "game/frontend/CgameApp.h"
#include "game/script/CscriptTimeline.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/objects/objectPools.h"
#include "game/world/resources/CuiTextures.h"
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

std::string appLeft() {
    const CgameApp* app = CgameApp::instance();
    std::string s;
    if (app->currentState)
        s += " a current state;";
    if (!app->stateTable.empty())
        s += " " + std::to_string(app->stateTable.size()) + " states in the table;";
    if (!app->requests.empty())
        s += " " + std::to_string(app->requests.size()) + " queued requests;";
    if (app->quit)
        s += " the quit flag;";
    if (app->device || app->os || app->input || app->gx || app->snd || app->ft)
        s += " driver pointers;";
    return s;
}

template <size_t N>
bool anyOf(Isound* const (&sounds)[N]) {
    for (const Isound* s : sounds)
        if (s)
            return true;
    return false;
}

std::string soundBankLeft() {
    const CsoundBank* b = CsoundBank::instance();
    const bool pools = anyOf(b->enemyExplode) || anyOf(b->shot) || anyOf(b->bomb) || anyOf(b->getGold) ||
                       anyOf(b->getPower) || anyOf(b->getBomb) || anyOf(b->stop) || anyOf(b->extra) ||
                       anyOf(b->music);
    const bool singles = b->bossExplode || b->getLife || b->die || b->menuAppear || b->menuChange ||
                         b->menuEnter || b->menuCancel;
    if (pools || singles)
        return " sounds";
    return b->snd ? " a sound driver" : "";
}

std::string uiTexturesLeft() {
    for (gxTexture t : CuiTextures::instance()->textures)
        if (t)
            return " textures";
    return "";
}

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

std::string worldLeft() {
    const CgameWorld& w = CgameWorld::instance();
    std::string s;
    if (w.playFieldSprite || w.hud || w.dialogBox)
        s += " a game's sprites or screens;";
    if (w.ship || w.stageTitle || w.bossParticles || w.background)
        s += " a stage's ship, banner, particles or background;";
    if (!w.shots.empty() || !w.enemyBullets.empty() || !w.effects.empty() || !w.enemies.empty() || !w.items.empty())
        s += " objects in its lists;";
    if (!w.drawDefs.empty() || !w.bulletPatterns.empty() || !w.missingPatternIds.empty() || !w.movePrototypes.empty() ||
        !w.timeline.ticks.empty())
        s += " a stage's definitions or timeline;";
    if (!w.commands.empty())
        s += " queued commands;";
    if (!w.moveFactories.empty() || !w.itemFactories.empty())
        s += " registered factories;";
    if (g_currentTick != -1 || g_currentTimeline)
        s += " the script's recording tick or timeline;";
    for (const CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        if (p->liveCount() != 0)
            s += " " + std::to_string(p->liveCount()) + " live pooled objects;";
    return s;
}

void resetWorld() {
    CgameWorld::instance().reset();
    for (CobjectPool* p : {&bulletPool, &shotPool, &itemPool})
        p->reset();
}

// Every singleton, in the order of the reset: each user before what it uses.
// A singleton without a check (null) is reset every time. A new singleton
// is one more line here, in its place in that order.
struct Singleton {
    const char* name;
    std::string (*left)();
    void (*reset)();
};
const Singleton kSingletons[] = {
    {"the application", appLeft, [] { CgameApp::instance()->reset(); }},
    {"the world", worldLeft, resetWorld},
    {"the sound bank", soundBankLeft, [] { CsoundBank::instance()->reset(); }},
    {"the UI textures", uiTexturesLeft, [] { CuiTextures::instance()->reset(); }},
    {"the texture cache", textureCacheLeft, [] { CtextureCache::instance()->releaseAll(); }},
    {"the resource packs", packsLeft, detachPacks},
    {"the engine", deviceLeft, releaseDevice},
    {"the window system", windowsLeft, plat::resetWindowSystem},
    // The C runtime's generator, which BulletML patterns draw their $rand
    // from (as Lua's math.random does): seeded as at the program's start.
    {"the C runtime's random generator", nullptr, [] { std::srand(1); }},
    {"the log file", nullptr, logClose},
};

bool gpuFaultsSet() {
    // Every field is a bool: the records compare byte for byte.
    const plat::GpuFaults none;
    return std::memcmp(&plat::gpuFaults(), &none, sizeof none) != 0;
}

} // namespace

std::vector<std::string> leftovers() {
    std::vector<std::string> out;
    for (const Singleton& s : kSingletons) {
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
    for (const Singleton& s : kSingletons)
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
