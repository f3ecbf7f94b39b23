/*
 * Creates textures whose sides suit the device's caps, either empty or filled from a picture in
 * memory. Both ways clear the caller's pointer first and set it only on success, so after a
 * failure it is null if it was given at all. The picture path decodes, picks a size, creates the
 * texture, then locks it, copies the rows and unlocks it. A failure after creation releases the
 * texture before returning.
 */
#include "platform/gpu_textures.h"

#include "platform/picture.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Doubles from 1, so 0 and 1 give 1 and 5 gives 8. The stop at 2^31 matters: one more shift would
// make p zero and the loop would never end.
uint32_t roundUpToPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < (1u << 31))
        p <<= 1;
    return p;
}

} // namespace

void gpuFitTextureSize(const GpuDevice& device, uint32_t& width, uint32_t& height) {
    const GpuCaps caps = device.caps();
    width = std::max(1u, width);
    height = std::max(1u, height);
    if (caps.powerOfTwoTextures) {
        width = roundUpToPowerOfTwo(width);
        height = roundUpToPowerOfTwo(height);
    }
    // The limit comes last, so the result can be smaller than the size asked for: with a limit of
    // 2048, a side of 3000 rounds up to 4096 and is cut to 2048.
    width = std::min(width, caps.maxTextureWidth);
    height = std::min(height, caps.maxTextureHeight);
}

GpuResult gpuCreateFittedTexture(GpuDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                                 uint32_t usage, GpuFormat format, GpuPool pool, GpuTexture** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (!device)
        return GpuResult::InvalidCall;
    // Changes only the local copies, so the caller must ask the texture for its real size.
    gpuFitTextureSize(*device, width, height);
    return device->createTexture(width, height, levels, usage, format, pool, out);
}

GpuResult gpuCreateTextureFromPicture(GpuDevice* device, const void* data, uint32_t size, uint32_t levels,
                                      GpuFormat format, GpuPool pool, GpuTexture** out, std::string* why) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (!device || !data) {
        if (why)
            *why = "no device or no data";
        return GpuResult::InvalidCall;
    }
    const GpuCaps caps = device->caps();
    // One bound serves both sides, hence the smaller of the two limits.
    const int32_t maxSide = static_cast<int32_t>(std::min(caps.maxTextureWidth, caps.maxTextureHeight));
    Picture picture;
    if (!decodePicture(data, size, maxSide, picture, why))
        return GpuResult::InvalidCall;
    if (format == GpuFormat::Unknown)
        format = GpuFormat::A8R8G8B8;
    uint32_t w = static_cast<uint32_t>(picture.width), h = static_cast<uint32_t>(picture.height);
    // A 100 by 60 picture gets a 128 by 64 texture.
    if (caps.powerOfTwoTextures) {
        w = roundUpToPowerOfTwo(w);
        h = roundUpToPowerOfTwo(h);
    }
    GpuTexture* t = nullptr;
    const GpuResult r = device->createTexture(w, h, levels, 0, format, pool, &t);
    if (r != GpuResult::Ok) {
        if (why)
            *why = "the device cannot make a texture of that size";
        return r;
    }
    GpuLockedRect lr;
    if (t->lockRect(0, nullptr, lr, 0) != GpuResult::Ok) {
        t->release();
        if (why)
            *why = "the texture cannot be written";
        return GpuResult::InvalidCall;
    }
    // The texture starts transparent black; the picture goes top-left.
    auto* rows = static_cast<uint8_t*>(lr.bits);
    // Rows are copied singly because the pitch can exceed the picture's row: a 100-texel row
    // copies 400 bytes, then skips to the next pitch.
    for (int32_t y = 0; y < picture.height; ++y)
        std::memcpy(rows + static_cast<size_t>(y) * static_cast<size_t>(lr.pitch),
                    picture.texels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width),
                    static_cast<size_t>(picture.width) * 4u);
    t->unlockRect(0);
    *out = t;
    return GpuResult::Ok;
}

} // namespace plat
