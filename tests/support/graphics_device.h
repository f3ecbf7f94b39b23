#pragma once
// The engine device for graphics tests: the OS driver and the graphics
// driver on the back end asked for (recording: a headless window; OpenGL: a
// real window, offscreen in the tests), without input, sound and font.
#include "platform/gpu.h"

class VorloDevice;

namespace tbxtest {

VorloDevice* startGraphicsDevice(plat::GpuBackend backend, float width = 800.0f, float height = 600.0f);
// Releases and deletes the device; the pointer becomes null.
void stopDevice(VorloDevice*& device);

} // namespace tbxtest
