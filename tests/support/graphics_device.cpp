/*
 * Brings the engine device up on a chosen graphics back end and takes it down again.
 */
#include "tests/support/graphics_device.h"

#include "engine/VorloDevice.h"
#include "platform/window.h"

namespace tbxtest {

VorloDevice* startGraphicsDevice(plat::GpuBackend backend, float width, float height) {
    // The back end is chosen before init(), because only new devices get it.
    plat::setHeadless(backend == plat::GpuBackend::Recording);
    plat::setGpuBackend(backend);
    VorloDevice* device = VorloDevice::instance();
    device->config.width = width;
    device->config.height = height;
    device->config.inputKind = device->config.sndKind = device->config.ftKind = 1;
    device->init();
    return device;
}

// A null pointer is accepted, so calling this twice does nothing the second time.
void stopDevice(VorloDevice*& device) {
    if (!device)
        return;
    device->release();
    delete device;
    device = nullptr;
}

} // namespace tbxtest
