#pragma once
// Textures made to fit the device: empty ones whose size is enlarged to what
// the device can take, and textures from picture files in memory.
#include "platform/gpu.h"

#include <string>

namespace plat {

// Enlarges a size to what the device takes: each side at least 1, rounded
// up to a power of two where the device needs that, and at most the
// device's largest side.
void gpuFitTextureSize(const GpuDevice& device, uint32_t& width, uint32_t& height);

// An empty texture of at least the size asked for (gpuFitTextureSize);
// levels 0 makes the whole chain.
GpuResult gpuCreateFittedTexture(GpuDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                                 uint32_t usage, GpuFormat format, GpuPool pool, GpuTexture** out);

// A texture from a whole picture file in memory (platform/picture.h): each
// side of the picture rounded up to a power of two, the picture unscaled in
// the top-left corner and transparent black (0) beyond it. Format Unknown
// keeps the picture's own, which for every picture read here is A8R8G8B8;
// levels 0 makes the whole chain. A picture larger than the device's
// largest texture is refused. On failure why says what went wrong.
GpuResult gpuCreateTextureFromPicture(GpuDevice* device, const void* data, uint32_t size, uint32_t levels,
                                      GpuFormat format, GpuPool pool, GpuTexture** out, std::string* why = nullptr);

} // namespace plat
