/*
 * Keeps one device at a time, made on demand, and starts and stops the drivers it holds. The
 * constructor fills in the settings, and init reads them to decide which drivers to start, so a
 * caller changes config between instance and init. Each driver is handed the device before its
 * create runs; release later destroys, deletes and nulls the drivers.
 */
#include "engine/VorloDevice.h"

#include "engine/CftFreetype2.h"
#include "engine/CgxDX9.h"
#include "engine/CinputDI.h"
#include "engine/CosWin32.h"
#include "engine/CsndAudiere.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {
VorloDevice* g_device = nullptr;

// Takes the pointer by reference so that the device's own member becomes null; a driver that was
// not started, or a second release, is then skipped.
template <class T>
void releaseDriver(T*& driver) {
    if (!driver)
        return;
    driver->destroy();
    delete driver;
    driver = nullptr;
}
} // namespace

VorloDevice::VorloDevice() {
    config.osKind = 0;
    config.gxKind = 0;
    config.sndKind = 0;
    config.inputKind = 0;
    config.ftKind = 0;
    config.fullScreen = 0;
    config.x = 0.0f;
    config.y = 0.0f;
    config.width = 800.0f;
    config.height = 600.0f;
    config.title = "i'm xq";
    config.fps = 60;
}

// Forgets the device so that the next instance call makes a new one. The drivers are left alone
// here, so release has to come first.
VorloDevice::~VorloDevice() {
    if (g_device == this)
        g_device = nullptr;
}

VorloDevice* VorloDevice::instance() {
    if (!g_device)
        g_device = new VorloDevice();
    return g_device;
}

VorloDevice* VorloDevice::current() { return g_device; }

void VorloDevice::init() {
    logPrint("//-------------------------Engine Init---------------------------//\n");
    logPrint("info::vorloDevice::begin create all driver \n");
    if (config.osKind == 0) {
        os = CosWin32::instance();
        os->setDevice(this);
        os->create(&config);
    }
    if (config.inputKind == 0) {
        input = CinputDI::instance();
        input->setDevice(this);
        input->create();
    }
    if (config.gxKind == 0) {
        gx = CgxDX9::instance();
        gx->setDevice(this);
        gx->create();
    }
    if (config.sndKind == 0) {
        snd = CsndAudiere::instance();
        snd->setDevice(this);
        snd->create();
    }
    if (config.ftKind == 0) {
        ft = CftFreetype2::instance();
        ft->setDevice(this);
        ft->create();
    }
    logPrint("info::vorloDevice::all driver created \n");
    randomSeed(0);
    logPrint("//---------------------Engine Init Complete----------------------//\n");
}

void VorloDevice::release() {
    logPrint("//------------------------Program Exit--------------------------//\n");
    logPrint("info::vorloDevice::begin release all driver \n");
    releaseDriver(os);
    releaseDriver(input);
    releaseDriver(gx);
    releaseDriver(snd);
    releaseDriver(ft);
    logPrint("info::vorloDevice:: all driver released\n");
}
