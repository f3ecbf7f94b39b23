#pragma once
// The quads a recording graphics device drew (with vertex recording on), in
// the order drawn, each with the texture of its draw.
#include "engine/Igx.h"

#include <vector>

namespace plat {
class GpuDevice;
}

namespace tbxtest {

std::vector<gxQuad> recordedQuads(const plat::GpuDevice& gpu);

} // namespace tbxtest
