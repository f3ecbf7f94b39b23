#pragma once
// The engine device: the settings and the five drivers, created in a fixed
// order at start-up and released at shutdown. Other code reads the driver
// pointers directly.
#include "engine/deviceConfig.h"

class Ios;
class Iinput;
class Igx;
class Isnd;
class Ift;

class VorloDevice {
public:
    // The device, allocated with the engine defaults on the first call (and
    // again after the application has deleted it).
    static VorloDevice* instance();
    // The device if it exists, without making one.
    static VorloDevice* current();
    ~VorloDevice();

    // Creates and starts the drivers: OS, input, graphics, sound, font, each
    // only if its kind is 0; then seeds the random generator.
    void init();
    // Destroys and deletes the drivers in the order of creation.
    void release();
    deviceConfig getConfig() const { return config; }

    deviceConfig config;
    Ios* os = nullptr;
    Iinput* input = nullptr;
    Igx* gx = nullptr;
    Isnd* snd = nullptr;
    Ift* ft = nullptr;

private:
    VorloDevice();
    VorloDevice(const VorloDevice&) = delete;
    VorloDevice& operator=(const VorloDevice&) = delete;
};
