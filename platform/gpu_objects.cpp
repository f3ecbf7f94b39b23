// The graphics device's objects: reference counts, surfaces, textures with
// their locks, vertex and index buffers.
#include "platform/gpu.h"

#include "platform/gpu_record.h"
#include "platform/gpu_renderer.h"

#include <algorithm>

namespace plat {

// A new object starts with one reference, the creator's. Tracked objects also join the device's
// live list; a texture's level stays out, so the texture and its level appear there as one object.
GpuObject::GpuObject(GpuDevice* device, GpuPool pool, bool tracked) : device_(device), pool_(pool), tracked_(tracked) {
    if (device_ && tracked_)
        device_->link(this);
}

// An object may outlive its device: device_ is null by then and there is no list left to leave.
GpuObject::~GpuObject() {
    if (device_ && tracked_)
        device_->unlink(this);
}

uint32_t GpuObject::addRef() { return ++refs_; }

// The count is copied first because refs_ no longer exists once the object has deleted itself.
uint32_t GpuObject::release() {
    const uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

GpuSurface::GpuSurface(GpuDevice* device, GpuPool pool, GpuSurfaceKind kind, uint32_t w, uint32_t h, GpuFormat f,
                       GpuTexture* texture)
    : GpuObject(device, pool, texture == nullptr), kind_(kind), width_(w), height_(h), format_(f), texture_(texture) {}

// A texture level forwards both calls to its texture, so holding the surface keeps the whole
// texture alive and the level's own count stays at 1.
uint32_t GpuSurface::addRef() { return texture_ ? texture_->addRef() : GpuObject::addRef(); }
uint32_t GpuSurface::release() { return texture_ ? texture_->release() : GpuObject::release(); }

GpuTexture::GpuTexture(GpuDevice* device, GpuPool pool, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage,
                       GpuFormat format)
    : GpuObject(device, pool), width_(w), height_(h), levels_(levels), usage_(usage), format_(format) {
    const bool target = (usage & GpuUsageRenderTarget) != 0;
    // Without this storage texels_ stays empty, which makes texels() return null and lockRect
    // refuse.
    if (!target || (device && device->renderer()->keepsTargetTexels()))
        texels_.assign(static_cast<size_t>(w) * h, 0u);
    level0_ = new GpuSurface(device, pool, GpuSurfaceKind::TextureLevel, w, h, format, this);
    // The whole level starts out dirty, since not even the zeroed texels have been uploaded yet.
    dirty = GpuRect{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

GpuTexture::~GpuTexture() {
    if (device() && device()->renderer())
        device()->renderer()->dropTexture(*this);
    // Deleted directly: the level's release() would lower this texture's count, already 0, and
    // never free the surface.
    delete level0_;
}

GpuResult GpuTexture::levelDesc(uint32_t level, uint32_t& w, uint32_t& h) const {
    if (level >= levels_)
        return GpuResult::InvalidCall;
    // Each side halves per level but stops at 1: level 7 of a 256 by 64 texture is 2 by 1.
    w = std::max(1u, width_ >> level);
    h = std::max(1u, height_ >> level);
    return GpuResult::Ok;
}

GpuResult GpuTexture::lockRect(uint32_t level, const GpuRect* rect, GpuLockedRect& out, uint32_t) {
    out = GpuLockedRect{};
    if (level != 0 || locked_ || pool() != GpuPool::Managed || texels_.empty())
        return GpuResult::InvalidCall;
    GpuRect r{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
    if (rect) {
        // Right and bottom are exclusive, so they may equal the texture's size; empty or inverted
        // rectangles are refused.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            rect->right > static_cast<int32_t>(width_) || rect->bottom > static_cast<int32_t>(height_))
            return GpuResult::InvalidCall;
        r = *rect;
    }
    locked_ = true;
    lockedArea = r;
    out.pitch = static_cast<int32_t>(width_ * 4u);
    // The offset counts texels while the pitch counts bytes: at width 256, left 8 and top 2 give
    // texel 520, byte 2080, with a pitch of 1024.
    out.bits = texels_.data() + static_cast<size_t>(r.top) * width_ + static_cast<size_t>(r.left);
    return GpuResult::Ok;
}

GpuResult GpuTexture::unlockRect(uint32_t level) {
    if (level != 0 || !locked_)
        return GpuResult::InvalidCall;
    locked_ = false;
    // An empty rectangle is replaced, not merged, as its zeros would stretch the union to the top
    // left corner. Otherwise the bounding box grows: {0,0,16,16} with {32,8,64,24} becomes
    // {0,0,64,24}.
    if (dirty.left >= dirty.right || dirty.top >= dirty.bottom) {
        dirty = lockedArea;
    } else {
        dirty.left = std::min(dirty.left, lockedArea.left);
        dirty.top = std::min(dirty.top, lockedArea.top);
        dirty.right = std::max(dirty.right, lockedArea.right);
        dirty.bottom = std::max(dirty.bottom, lockedArea.bottom);
    }
    if (device())
        device()->textureUnlocked(*this);
    return GpuResult::Ok;
}

GpuResult GpuTexture::surfaceLevel(uint32_t level, GpuSurface** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (level != 0)
        return GpuResult::InvalidCall;
    // This reference lands on the texture, so releasing either the surface or the texture gives it
    // back.
    level0_->addRef();
    *out = level0_;
    return GpuResult::Ok;
}

GpuVertexBuffer::GpuVertexBuffer(GpuDevice* device, GpuPool pool, uint32_t size, uint32_t fvf)
    : GpuObject(device, pool), data_(size, 0), fvf_(fvf) {}

GpuVertexBuffer::~GpuVertexBuffer() = default;

GpuResult GpuVertexBuffer::lock(uint32_t offset, uint32_t size, void** out, uint32_t) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    // Comparing size with the bytes left avoids a sum that could wrap: in 100 bytes, offset 96
    // leaves 4, so size 8 is refused. Size 0 passes at any valid offset.
    if (locked_ || offset > data_.size() || size > data_.size() - offset)
        return GpuResult::InvalidCall;
    locked_ = true;
    *out = data_.data() + offset;
    return GpuResult::Ok;
}

GpuResult GpuVertexBuffer::unlock() {
    if (!locked_)
        return GpuResult::InvalidCall;
    locked_ = false;
    return GpuResult::Ok;
}

GpuIndexBuffer::GpuIndexBuffer(GpuDevice* device, GpuPool pool, uint32_t size)
    : GpuObject(device, pool), data_(size, 0) {}

GpuIndexBuffer::~GpuIndexBuffer() {
    if (device() && device()->renderer())
        device()->renderer()->dropIndices(*this);
}

GpuResult GpuIndexBuffer::lock(uint32_t offset, uint32_t size, void** out, uint32_t) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    // The indexLock fault lets tests make this call fail on demand.
    if (locked_ || gpuFaults().indexLock || offset > data_.size() || size > data_.size() - offset)
        return GpuResult::InvalidCall;
    locked_ = true;
    *out = data_.data() + offset;
    return GpuResult::Ok;
}

GpuResult GpuIndexBuffer::unlock() {
    if (!locked_)
        return GpuResult::InvalidCall;
    locked_ = false;
    uint16_t top = 0;
    const uint16_t* p = indices();
    // The whole buffer is scanned because the locked range isn't kept, and overwriting the old
    // largest index may lower the maximum.
    for (size_t i = 0, n = data_.size() / 2; i < n; ++i)
        top = std::max(top, p[i]);
    maxIndex_ = top;
    // Uploading comes last, so the back end sees the new maxIndex().
    if (device() && device()->renderer())
        device()->renderer()->uploadIndices(*this);
    return GpuResult::Ok;
}

} // namespace plat
