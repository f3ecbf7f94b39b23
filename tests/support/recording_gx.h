#pragma once
// The graphics driver on the recording back end, as the drawing tests start
// it on their harness: the OS driver (a headless window) and the graphics
// driver, what the device recorded, and the quads that one scene drew.
#include "engine/CgxDX9.h"
#include "engine/Igx.h"
#include "platform/gpu_record.h"
#include "tests/support/recorded_quads.h"

#include <vector>

class VorloDevice;

namespace plat {
class GpuDevice;
}

namespace tbxtest {

class GameHarness;

struct RecordingGx {
    CgxDX9* gx = nullptr;
    plat::GpuDevice* gpu = nullptr;

    // Starts the two drivers on the harness into device; with
    // recordVertices the device keeps every quad's vertices. Its assertions
    // are fatal: call it inside ASSERT_NO_FATAL_FAILURE.
    void start(GameHarness& harness, VorloDevice*& device, bool recordVertices);
    // What the device recorded.
    plat::GpuRecord& rec() const { return plat::gpuRecord(*gpu); }
    // The quads that draw made in one scene, the record cleared before it
    // (vertex recording on).
    template <class F>
    std::vector<gxQuad> drawnBy(F draw) {
        rec().clear();
        gx->beginScene(0);
        draw();
        gx->endScene();
        return recordedQuads(*gpu);
    }
};

} // namespace tbxtest
