/*
 * Starts a harness device with only the OS and graphics drivers and keeps pointers to both
 * graphics layers.
 */
#include "tests/support/recording_gx.h"

#include "engine/VorloDevice.h"
#include "platform/gpu.h"
#include "tests/support/game_harness.h"

#include <gtest/gtest.h>

namespace tbxtest {

void RecordingGx::start(GameHarness& harness, VorloDevice*& device, bool recordVertices) {
    device = harness.startDevice(osDriver | gxDriver);
    // A failed ASSERT leaves only start(), so the caller must check before using gx or gpu.
    gx = CgxDX9::current();
    ASSERT_NE(gx, nullptr);
    ASSERT_EQ(device->gx, gx);
    gpu = gx->getD3DDevice();
    ASSERT_NE(gpu, nullptr);
    if (recordVertices)
        rec().setRecordVertices(true);
}

} // namespace tbxtest
