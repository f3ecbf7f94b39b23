/*
 * Rebuilds the quads from a device's recorded draws, copying vertices out so the result does not
 * depend on the record.
 */
#include "tests/support/recorded_quads.h"

#include "platform/gpu.h"
#include "platform/gpu_record.h"

#include <cstring>

namespace tbxtest {

std::vector<gxQuad> recordedQuads(const plat::GpuDevice& gpu) {
    std::vector<gxQuad> out;
    const plat::GpuRecord& rec = plat::gpuRecord(gpu);
    for (const auto& d : rec.draws()) {
        const auto* v = reinterpret_cast<const gxVertex*>(rec.recordedVertices(d));
        // Two triangles and four vertices make a quad: 6 primitives give 3. A draw without
        // recorded vertices adds none.
        for (uint32_t q = 0; v && q < d.primitives / 2; ++q) {
            gxQuad quad;
            std::memcpy(quad.v, v + 4 * q, sizeof quad.v);
            quad.texture = reinterpret_cast<gxTexture>(d.texture);
            out.push_back(quad);
        }
    }
    return out;
}

} // namespace tbxtest
