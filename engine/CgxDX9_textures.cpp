// The graphics driver's textures and render targets: pictures read into
// textures (and the live-texture count), textures made, locked and cleared,
// render targets made fitted to the device, drawn into as a scene and made
// again after a reset (makeTargetObjects). The device, scenes and batching
// are in CgxDX9.cpp.
#include "engine/CgxDX9.h"

#include "engine/fs.h"
#include "engine/gxObjects.h"
#include "engine/log.h"
#include "platform/gpu_textures.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

using gxObjects::handle;
using gxObjects::releaseObject;
using gxObjects::tex;
using plat::GpuResult;

// Either failure after the file is open is two lines: the line every
// picture that cannot be made gives, then one that names the file.
gxTexture CgxDX9::loadTexture(const char* fileName) {
    fsFile f;
    if (!fileName || !fsOpen(&f, fileName)) {
        logPrint("ERROR::GX::DX9::Can't load texture file %s\n", fileName ? fileName : "");
        return 0;
    }
    const uint32_t size = fsSize(&f);
    // An empty file allocates nothing and leaves buffer null; it is reported further down. The
    // nothrow form turns a size too big for memory into a null pointer instead of an exception.
    uint8_t* buffer = size ? new (std::nothrow) uint8_t[size] : nullptr;
    if (size && !buffer) {
        fsClose(&f);
        return 0;
    }
    const uint32_t got = size ? fsRead(&f, buffer, size) : 0;
    fsClose(&f);
    gxTexture t = 0;
    std::string why;
    // A short read counts as a failure, so a picture cut off partway is not handed to the decoder.
    if (size == 0 || got != size) {
        logPrint("ERROR::GX::DX9::Cannot create texture!!\n");
        why = size == 0 ? "the file is empty" : "the file cannot be read whole";
    } else {
        t = textureFromPicture(buffer, size, &why);
    }
    // The paths that reach this point share one delete; for an empty file it gets null, which
    // delete[] accepts.
    delete[] buffer;
    if (!t)
        logPrint("ERROR::GX::DX9::cannot make a texture of %s: %s\n", fileName, why.c_str());
    return t;
}

gxTexture CgxDX9::loadTextureFromMemory(const void* data, uint32_t size) {
    return textureFromPicture(data, size, nullptr);
}

// why may be null, as it is from loadTextureFromMemory, so it is tested before each write here. On
// success the caller owns the texture and gives it back through freeTexture.
gxTexture CgxDX9::textureFromPicture(const void* data, uint32_t size, std::string* why) {
    if (!data) {
        if (why)
            *why = "no picture";
        return 0;
    }
    // A "DDS " file would keep its own format; every other picture becomes
    // 32-bit ARGB.
    const bool dds = size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
    plat::GpuTexture* t = nullptr;
    if (!d3dDevice) {
        if (why)
            *why = "no graphics device";
        logPrint("ERROR::GX::DX9::Cannot create texture!!\n");
        return 0;
    }
    // Managed textures survive a device reset, which is why resetDevice releases the targets'
    // textures but not these.
    if (plat::gpuCreateTextureFromPicture(d3dDevice, data, size, 0,
                                          dds ? plat::GpuFormat::Unknown : plat::GpuFormat::A8R8G8B8,
                                          plat::GpuPool::Managed, &t, why) != GpuResult::Ok) {
        logPrint("ERROR::GX::DX9::Cannot create texture!!\n");
        return 0;
    }
    ++liveTextures;
    return handle(t);
}

// Reports the size of level 0 as the texture really has it, which can differ from the size
// createTexture was asked for, because that is fitted to the device. No texture gives 0.
int32_t CgxDX9::textureWidth(gxTexture texture) {
    uint32_t w = 0, h = 0;
    if (!texture || tex(texture)->levelDesc(0, w, h) != GpuResult::Ok)
        return 0;
    return static_cast<int32_t>(w);
}

int32_t CgxDX9::textureHeight(gxTexture texture) {
    uint32_t w = 0, h = 0;
    if (!texture || tex(texture)->levelDesc(0, w, h) != GpuResult::Ok)
        return 0;
    return static_cast<int32_t>(h);
}

// Each successful load or create adds one to liveTextures and this takes one off, so a handle must
// be freed exactly once for the count in destroy() to come out at 0.
void CgxDX9::freeTexture(gxTexture texture) {
    if (!texture)
        return;
    tex(texture)->release();
    --liveTextures;
}

gxTexture CgxDX9::createTexture(int32_t width, int32_t height) {
    // Negative sizes are refused before the casts below, where -1 would become 4294967295.
    if (!d3dDevice || width < 0 || height < 0)
        return 0;
    plat::GpuTexture* t = nullptr;
    if (plat::gpuCreateFittedTexture(d3dDevice, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                     plat::GpuFormat::A8R8G8B8, plat::GpuPool::Managed, &t) != GpuResult::Ok)
        return 0;
    ++liveTextures;
    return handle(t);
}

uint32_t* CgxDX9::lockTexture(gxTexture texture, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!texture)
        return nullptr;
    plat::GpuRect area;
    const plat::GpuRect* rect = nullptr;
    // A width or height of 0 locks the whole texture, and x and y are then ignored; clearTexture
    // relies on this.
    if (width != 0 && height != 0) {
        // The edges are added in 64 bits because the sum can leave the 32-bit range: x =
        // 2147483600 with width 100 gives 2147483700, above INT32_MAX, and the lock is refused.
        const int64_t right = int64_t(x) + width, bottom = int64_t(y) + height;
        if (right > INT32_MAX || bottom > INT32_MAX || right < INT32_MIN || bottom < INT32_MIN)
            return nullptr;
        area = plat::GpuRect{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
        rect = &area;
    }
    plat::GpuLockedRect locked;
    if (tex(texture)->lockRect(0, rect, locked, 0) != GpuResult::Ok)
        return nullptr;
    return static_cast<uint32_t*>(locked.bits);
}

void CgxDX9::unlockTexture(gxTexture texture) {
    if (texture)
        tex(texture)->unlockRect(0);
}

void CgxDX9::clearTexture(gxTexture texture) {
    const int32_t h = textureHeight(texture), w = textureWidth(texture);
    // A zero handle or a failed lock gives null and nothing is written. Zeroed ARGB texels are
    // transparent black.
    uint32_t* p = lockTexture(texture, 0, 0, 0, 0);
    if (!p)
        return;
    std::memset(p, 0, static_cast<size_t>(h) * static_cast<size_t>(w) * 4u);
    unlockTexture(texture);
}

// ---------------------------------------------------------------- render targets

// Makes what a target is marked for and lacks: its texture (counted as live)
// and its depth surface.
void CgxDX9::makeTargetObjects(gxRenderTarget* rt) {
    // The marks say what the target is meant to have, the handles what it has now. If making the
    // texture fails, the mark stays, so the next successful reset tries again.
    if (rt->remakeTexture && !rt->texture) {
        plat::GpuTexture* t = nullptr;
        if (plat::gpuCreateFittedTexture(d3dDevice, static_cast<uint32_t>(rt->width), static_cast<uint32_t>(rt->height),
                                         1, plat::GpuUsageRenderTarget, plat::GpuFormat::X8R8G8B8,
                                         plat::GpuPool::Default, &t) == GpuResult::Ok) {
            rt->texture = handle(t);
            ++liveTextures;
        }
    }
    if (rt->remakeDepth && !rt->depth) {
        if (d3dDevice->createDepthSurface(static_cast<uint32_t>(rt->width), static_cast<uint32_t>(rt->height),
                                          plat::GpuFormat::D16, 0, 0, true, &rt->depth) != GpuResult::Ok)
            rt->depth = nullptr;
    }
}

gxRenderTarget* CgxDX9::createRenderTarget(int32_t width, int32_t height) {
    auto* rt = new gxRenderTarget();
    // Negative sizes become 0 before the cast, so -5 does not turn into a huge unsigned number.
    uint32_t w = static_cast<uint32_t>(std::max(0, width)), h = static_cast<uint32_t>(std::max(0, height));
    if (!d3dDevice) {
        rt->width = static_cast<int32_t>(w);
        rt->height = static_cast<int32_t>(h);
        renderTargets.push_back(rt);
        return rt;
    }
    plat::GpuTexture* t = nullptr;
    if (plat::gpuCreateFittedTexture(d3dDevice, w, h, 1, plat::GpuUsageRenderTarget, plat::GpuFormat::X8R8G8B8,
                                     plat::GpuPool::Default, &t) != GpuResult::Ok) {
        logPrint("ERROR::GX::DX9::createRT failed!\n");
        // The record keeps the size the texture would have had.
        plat::gpuFitTextureSize(*d3dDevice, w, h);
    } else {
        rt->texture = handle(t);
        rt->remakeTexture = true;
        // From here on the fitted size counts: the depth surface is made to match the texture, and
        // beginRenderTarget sets its projection from the stored width and height.
        w = t->width();
        h = t->height();
        ++liveTextures;
    }
    rt->width = static_cast<int32_t>(w);
    rt->height = static_cast<int32_t>(h);
    if (d3dDevice->createDepthSurface(w, h, plat::GpuFormat::D16, 0, 0, true, &rt->depth) != GpuResult::Ok) {
        rt->depth = nullptr;
        logPrint("ERROR::GX::DX9::createSurface failed!\n");
    } else {
        rt->remakeDepth = true;
    }
    // Being in this list is what lets resetDevice release the target's objects and
    // restoreResources make them again. The caller must end its life with freeRenderTarget, which
    // also takes it off the list.
    renderTargets.push_back(rt);
    return rt;
}

void CgxDX9::freeRenderTarget(gxRenderTarget* rt) {
    if (!rt)
        return;
    if (rt->texture) {
        tex(rt->texture)->release();
        rt->texture = 0;
        --liveTextures;
    }
    releaseObject(rt->depth);
    // Taken off the list before the delete, or the next reset would walk over a freed record.
    auto it = std::find(renderTargets.begin(), renderTargets.end(), rt);
    if (it != renderTargets.end())
        renderTargets.erase(it);
    delete rt;
}

// A device reset replaces the target's texture, so a handle fetched before the reset must not be
// used after it; ask again.
gxTexture CgxDX9::renderTargetTexture(gxRenderTarget* rt) { return rt ? rt->texture : 0; }

void CgxDX9::beginRenderTarget(gxRenderTarget* rt, uint32_t clearColour) {
    // readyForScene may reset the device and make the target's texture again, so rt->texture is
    // tested only after this call.
    if (!rt || !readyForScene())
        return;
    // A target without a texture has nothing to draw into: like a lost
    // device, no scene begins and its quads are dropped.
    if (!rt->texture)
        return;
    plat::GpuSurface* surface = nullptr;
    if (tex(rt->texture)->surfaceLevel(0, &surface) == GpuResult::Ok) {
        d3dDevice->setRenderTarget(0, surface);
        // surfaceLevel hands out a reference of its own; the device keeps another for the bound
        // target, so this one can go at once.
        surface->release();
    }
    d3dDevice->setDepthSurface(rt->depth);
    setProjection2D(static_cast<float>(rt->width), static_cast<float>(rt->height));
    // The depth flag is left out when the target has no depth surface, since Direct3D fails a
    // clear that asks for a buffer that is not there.
    d3dDevice->clear(plat::GpuClearTarget | (rt->depth ? plat::GpuClearZBuffer : 0u), clearColour, 1.0f);
    openScene();
}

void CgxDX9::endRenderTarget(bool keepTarget) {
    if (!d3dDevice)
        return;
    closeScene();
    // With keepTarget the target, its depth surface and its projection stay bound after the scene
    // ends. Otherwise all three go back to those of the back buffer.
    if (!keepTarget) {
        if (backBuffer)
            d3dDevice->setRenderTarget(0, backBuffer);
        d3dDevice->setDepthSurface(backDepth);
        setProjection2D(settingsWidth(), settingsHeight());
    }
}
