#include "platform/gpu.h"

#include "platform/gpu_renderer.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

GpuBackend g_backend = GpuBackend::Automatic;
GpuFaults g_faults;

// Beyond this many calls the record stops growing (a long headless run).
constexpr size_t kRecordLimit = size_t(1) << 20;

constexpr uint32_t kVertexFormat = GpuFvfXyz | GpuFvfDiffuse | GpuFvfTex1;
constexpr uint32_t kVertexStride = 24;

bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

uint32_t fullChain(uint32_t w, uint32_t h) {
    uint32_t levels = 1;
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++levels;
    }
    return levels;
}

size_t idx(GpuRenderState s) { return static_cast<size_t>(s); }
size_t idx(GpuStageState s) { return static_cast<size_t>(s); }
size_t idx(GpuSamplerState s) { return static_cast<size_t>(s); }

} // namespace

void setGpuBackend(GpuBackend backend) { g_backend = backend; }
GpuBackend gpuBackend() { return g_backend; }
GpuFaults& gpuFaults() { return g_faults; }

// ---------------------------------------------------------------- objects

GpuObject::GpuObject(GpuDevice* device, GpuPool pool, bool tracked) : device_(device), pool_(pool), tracked_(tracked) {
    if (device_ && tracked_)
        device_->link(this);
}

GpuObject::~GpuObject() {
    if (device_ && tracked_)
        device_->unlink(this);
}

uint32_t GpuObject::addRef() { return ++refs_; }

uint32_t GpuObject::release() {
    const uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

GpuSurface::GpuSurface(GpuDevice* device, GpuPool pool, GpuSurfaceKind kind, uint32_t w, uint32_t h, GpuFormat f,
                       GpuTexture* texture)
    : GpuObject(device, pool, texture == nullptr), kind_(kind), width_(w), height_(h), format_(f), texture_(texture) {}

uint32_t GpuSurface::addRef() { return texture_ ? texture_->addRef() : GpuObject::addRef(); }
uint32_t GpuSurface::release() { return texture_ ? texture_->release() : GpuObject::release(); }

GpuTexture::GpuTexture(GpuDevice* device, GpuPool pool, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage,
                       GpuFormat format)
    : GpuObject(device, pool), width_(w), height_(h), levels_(levels), usage_(usage), format_(format) {
    const bool target = (usage & GpuUsageRenderTarget) != 0;
    if (!target || (device && device->renderer()->keepsTargetTexels()))
        texels_.assign(static_cast<size_t>(w) * h, 0u);
    level0_ = new GpuSurface(device, pool, GpuSurfaceKind::TextureLevel, w, h, format, this);
    dirty = GpuRect{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

GpuTexture::~GpuTexture() {
    if (device() && device()->renderer())
        device()->renderer()->dropTexture(*this);
    delete level0_;
}

GpuResult GpuTexture::levelDesc(uint32_t level, uint32_t& w, uint32_t& h) const {
    if (level >= levels_)
        return GpuResult::InvalidCall;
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
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            rect->right > static_cast<int32_t>(width_) || rect->bottom > static_cast<int32_t>(height_))
            return GpuResult::InvalidCall;
        r = *rect;
    }
    locked_ = true;
    lockedArea = r;
    out.pitch = static_cast<int32_t>(width_ * 4u);
    out.bits = texels_.data() + static_cast<size_t>(r.top) * width_ + static_cast<size_t>(r.left);
    return GpuResult::Ok;
}

GpuResult GpuTexture::unlockRect(uint32_t level) {
    if (level != 0 || !locked_)
        return GpuResult::InvalidCall;
    locked_ = false;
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
    for (size_t i = 0, n = data_.size() / 2; i < n; ++i)
        top = std::max(top, p[i]);
    maxIndex_ = top;
    if (device() && device()->renderer())
        device()->renderer()->uploadIndices(*this);
    return GpuResult::Ok;
}

// ---------------------------------------------------------------- device

GpuDevice::GpuDevice(GpuBackend backend, std::unique_ptr<GpuRenderer> renderer, const GpuPresentParams& params)
    : backend_(backend), renderer_(std::move(renderer)), params_(params) {
    recording_ = backend == GpuBackend::Recording;
    backBuffer_ = new GpuSurface(this, GpuPool::Default, GpuSurfaceKind::BackBuffer, params.width, params.height,
                                 params.format, nullptr);
    if (params.autoDepth)
        autoDepth_ = new GpuSurface(this, GpuPool::Default, GpuSurfaceKind::Depth, params.width, params.height,
                                    params.depthFormat, nullptr);
    setDefaultStates();
}

GpuDevice::~GpuDevice() {
    unbindAll();
    if (backBuffer_)
        backBuffer_->release();
    if (autoDepth_)
        autoDepth_->release();
    // What the program did not give back outlives the device without its GPU side.
    while (live_) {
        GpuObject* o = live_;
        if (auto* t = dynamic_cast<GpuTexture*>(o))
            renderer_->dropTexture(*t);
        else if (auto* s = dynamic_cast<GpuSurface*>(o))
            renderer_->dropDepth(*s);
        else if (auto* b = dynamic_cast<GpuIndexBuffer*>(o))
            renderer_->dropIndices(*b);
        unlink(o);
        o->device_ = nullptr;
    }
    renderer_->detach();
}

uint32_t GpuDevice::addRef() { return ++refs_; }

uint32_t GpuDevice::release() {
    const uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

void GpuDevice::link(GpuObject* o) {
    o->prev_ = nullptr;
    o->next_ = live_;
    if (live_)
        live_->prev_ = o;
    live_ = o;
}

void GpuDevice::unlink(GpuObject* o) {
    if (o->prev_)
        o->prev_->next_ = o->next_;
    else if (live_ == o)
        live_ = o->next_;
    if (o->next_)
        o->next_->prev_ = o->prev_;
    o->prev_ = o->next_ = nullptr;
}

size_t GpuDevice::liveObjects(GpuPool pool) const {
    size_t n = 0;
    for (GpuObject* o = live_; o; o = o->next_)
        if (o->pool_ == pool && o != backBuffer_ && o != autoDepth_)
            ++n;
    return n;
}

void GpuDevice::record(GpuCallKind kind, GpuResult result, uint32_t a, uint32_t b, uint32_t c, const void* object) {
    if (!recording_ || calls_.size() >= kRecordLimit)
        return;
    GpuCall call{kind, result};
    call.a = a;
    call.b = b;
    call.c = c;
    call.object = object;
    calls_.push_back(call);
}

void GpuDevice::clearRecord() {
    calls_.clear();
    draws_.clear();
    transforms_.clear();
    vertices_.clear();
    stats_ = GpuStats{};
}

const uint8_t* GpuDevice::recordedVertices(const GpuDrawRecord& d) const {
    if (d.firstVertexByte == ~size_t(0) || d.firstVertexByte >= vertices_.size())
        return nullptr;
    return vertices_.data() + d.firstVertexByte;
}

void GpuDevice::bindTexture(GpuTexture* t) {
    if (t)
        t->addRef();
    GpuTexture* old = state_.texture;
    state_.texture = t;
    if (old)
        old->release();
}

void GpuDevice::bindSurface(GpuSurface*& slot, GpuSurface* s) {
    if (s)
        s->addRef();
    GpuSurface* old = slot;
    slot = s;
    if (old)
        old->release();
}

void GpuDevice::unbindAll() {
    bindTexture(nullptr);
    bindSurface(state_.target, nullptr);
    bindSurface(state_.depth, nullptr);
    if (state_.stream) {
        GpuVertexBuffer* vb = state_.stream;
        state_.stream = nullptr;
        vb->release();
    }
    if (state_.indices) {
        GpuIndexBuffer* ib = state_.indices;
        state_.indices = nullptr;
        ib->release();
    }
    changed();
}

void GpuDevice::setDefaultStates() {
    unbindAll();
    uint32_t* rs = state_.renderStates;
    rs[idx(GpuRenderState::ZEnable)] = params_.autoDepth ? 1u : 0u;
    rs[idx(GpuRenderState::ZWriteEnable)] = 1;
    rs[idx(GpuRenderState::ZFunc)] = gpuValue(GpuCmp::LessEqual);
    rs[idx(GpuRenderState::AlphaTestEnable)] = 0;
    rs[idx(GpuRenderState::AlphaRef)] = 0;
    rs[idx(GpuRenderState::AlphaFunc)] = gpuValue(GpuCmp::Always);
    rs[idx(GpuRenderState::AlphaBlendEnable)] = 0;
    rs[idx(GpuRenderState::SrcBlend)] = gpuValue(GpuBlend::One);
    rs[idx(GpuRenderState::DestBlend)] = gpuValue(GpuBlend::Zero);
    rs[idx(GpuRenderState::CullMode)] = gpuValue(GpuCull::CounterClockwise);
    rs[idx(GpuRenderState::Lighting)] = 1;
    rs[idx(GpuRenderState::FogEnable)] = 0;
    rs[idx(GpuRenderState::SpecularEnable)] = 0;
    rs[idx(GpuRenderState::NormalizeNormals)] = 0;
    uint32_t* ts = state_.stageStates;
    ts[idx(GpuStageState::ColorOp)] = gpuValue(GpuTextureOp::Modulate);
    ts[idx(GpuStageState::ColorArg1)] = gpuValue(GpuTextureArg::Texture);
    ts[idx(GpuStageState::ColorArg2)] = gpuValue(GpuTextureArg::Current);
    ts[idx(GpuStageState::AlphaOp)] = gpuValue(GpuTextureOp::SelectArg1);
    ts[idx(GpuStageState::AlphaArg1)] = gpuValue(GpuTextureArg::Texture);
    ts[idx(GpuStageState::AlphaArg2)] = gpuValue(GpuTextureArg::Current);
    uint32_t* ss = state_.samplerStates;
    ss[idx(GpuSamplerState::MagFilter)] = gpuValue(GpuFilter::Point);
    ss[idx(GpuSamplerState::MinFilter)] = gpuValue(GpuFilter::Point);
    ss[idx(GpuSamplerState::MipFilter)] = gpuValue(GpuFilter::None);
    ss[idx(GpuSamplerState::AddressU)] = gpuValue(GpuAddress::Wrap);
    ss[idx(GpuSamplerState::AddressV)] = gpuValue(GpuAddress::Wrap);
    for (Matrix& m : state_.transforms)
        m = matrixIdentity();
    state_.fvf = 0;
    state_.streamOffset = state_.streamStride = 0;
    state_.lights.clear();
    ++state_.lightSerial;
    bindSurface(state_.target, backBuffer_);
    bindSurface(state_.depth, autoDepth_);
    state_.viewport = GpuViewport{0, 0, params_.width, params_.height, 0.0f, 1.0f};
    changed();
}

bool GpuDevice::usable() const { return status_ == GpuResult::Ok && renderer_->attached(); }

GpuResult GpuDevice::testCooperativeLevel() const {
    if (!renderer_->attached())
        return GpuResult::DeviceLost;
    return status_;
}

void GpuDevice::simulateLoss() {
    status_ = GpuResult::DeviceLost;
    record(GpuCallKind::DeviceLost, GpuResult::Ok);
}

void GpuDevice::simulateRestorable() {
    if (status_ == GpuResult::DeviceLost)
        status_ = GpuResult::DeviceNotReset;
    record(GpuCallKind::DeviceRestorable, GpuResult::Ok);
}

GpuResult GpuDevice::reset(const GpuPresentParams& params) {
    GpuResult r = GpuResult::Ok;
    if (testCooperativeLevel() == GpuResult::DeviceLost) {
        r = GpuResult::DeviceLost;
    } else {
        // The device lets go of what it holds bound; the program must have
        // given back every default-pool object and every back-buffer reference.
        unbindAll();
        inScene_ = false;
        if (gpuFaults().reset || liveObjects(GpuPool::Default) != 0 || backBuffer_->refCount() != 1 ||
            (autoDepth_ && autoDepth_->refCount() != 1) || params.width == 0 || params.height == 0)
            r = GpuResult::InvalidCall;
        else if (!renderer_->reset(params))
            r = GpuResult::DeviceLost;
    }
    if (r != GpuResult::Ok) {
        if (status_ == GpuResult::Ok)
            status_ = GpuResult::DeviceNotReset;
        record(GpuCallKind::Reset, r);
        return r;
    }
    params_ = params;
    backBuffer_->width_ = params.width;
    backBuffer_->height_ = params.height;
    if (autoDepth_ && !params.autoDepth) {
        autoDepth_->release();
        autoDepth_ = nullptr;
    } else if (!autoDepth_ && params.autoDepth) {
        autoDepth_ = new GpuSurface(this, GpuPool::Default, GpuSurfaceKind::Depth, params.width, params.height,
                                    params.depthFormat, nullptr);
    } else if (autoDepth_) {
        autoDepth_->width_ = params.width;
        autoDepth_->height_ = params.height;
    }
    setDefaultStates();
    status_ = GpuResult::Ok;
    ++stats_.resets;
    record(GpuCallKind::Reset, GpuResult::Ok);
    return GpuResult::Ok;
}

GpuResult GpuDevice::present() {
    const GpuResult r = usable() ? GpuResult::Ok : GpuResult::DeviceLost;
    if (r == GpuResult::Ok) {
        renderer_->present(captureFrames_ ? &lastFrame_ : nullptr, lastFrameWidth_, lastFrameHeight_);
        ++stats_.presents;
    }
    record(GpuCallKind::Present, r);
    return r;
}

GpuResult GpuDevice::beginScene() {
    GpuResult r = GpuResult::Ok;
    if (!usable())
        r = GpuResult::DeviceLost;
    else if (inScene_)
        r = GpuResult::InvalidCall;
    else
        inScene_ = true;
    record(GpuCallKind::BeginScene, r);
    return r;
}

GpuResult GpuDevice::endScene() {
    const GpuResult r = inScene_ ? GpuResult::Ok : GpuResult::InvalidCall;
    inScene_ = false;
    record(GpuCallKind::EndScene, r);
    return r;
}

GpuResult GpuDevice::clear(uint32_t flags, uint32_t colour, float z) {
    GpuResult r = GpuResult::Ok;
    if (!usable())
        r = GpuResult::DeviceLost;
    else if ((flags & (GpuClearTarget | GpuClearZBuffer)) == 0 || ((flags & GpuClearZBuffer) && !state_.depth))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok)
        renderer_->clear(state_, flags, colour, std::min(1.0f, std::max(0.0f, z)));
    if (recording_ && calls_.size() < kRecordLimit) {
        GpuCall call{GpuCallKind::Clear, r};
        call.a = flags;
        call.b = colour;
        call.f = z;
        call.object = state_.target;
        calls_.push_back(call);
    }
    return r;
}

GpuResult GpuDevice::createVertexBuffer(uint32_t size, uint32_t, uint32_t fvf, GpuPool pool, GpuVertexBuffer** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (size == 0)
        return GpuResult::InvalidCall;
    if (gpuFaults().vertexBuffer)
        return GpuResult::OutOfMemory;
    if (pool == GpuPool::Default && !usable())
        return GpuResult::DeviceLost;
    *out = new GpuVertexBuffer(this, pool, size, fvf);
    return GpuResult::Ok;
}

GpuResult GpuDevice::createIndexBuffer(uint32_t size, uint32_t, GpuPool pool, GpuIndexBuffer** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (size == 0 || size % 2 != 0)
        return GpuResult::InvalidCall;
    if (gpuFaults().indexBuffer)
        return GpuResult::OutOfMemory;
    if (pool == GpuPool::Default && !usable())
        return GpuResult::DeviceLost;
    *out = new GpuIndexBuffer(this, pool, size);
    return GpuResult::Ok;
}

GpuResult GpuDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GpuFormat format,
                                   GpuPool pool, GpuTexture** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    const bool target = (usage & GpuUsageRenderTarget) != 0;
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight)
        return GpuResult::InvalidCall;
    if (caps_.powerOfTwoTextures && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
        return GpuResult::InvalidCall;
    if (format != GpuFormat::A8R8G8B8 && format != GpuFormat::X8R8G8B8)
        return GpuResult::InvalidCall;
    const uint32_t chain = fullChain(width, height);
    if (levels == 0)
        levels = chain;
    if (levels > chain || (target && (levels != 1 || pool != GpuPool::Default)))
        return GpuResult::InvalidCall;
    if ((target && gpuFaults().renderTargetTexture) || (pool == GpuPool::Managed && gpuFaults().managedTexture))
        return GpuResult::OutOfMemory;
    if (pool == GpuPool::Default && !usable())
        return GpuResult::DeviceLost;
    GpuTexture* t = new GpuTexture(this, pool, width, height, levels, usage, format);
    if (!renderer_->makeTexture(*t)) {
        t->release();
        return GpuResult::OutOfMemory;
    }
    t->dirty = GpuRect{};
    *out = t;
    return GpuResult::Ok;
}

GpuResult GpuDevice::createDepthSurface(uint32_t width, uint32_t height, GpuFormat format, uint32_t multiSample,
                                        uint32_t, bool, GpuSurface** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
        format != GpuFormat::D16 || multiSample != 0)
        return GpuResult::InvalidCall;
    if (gpuFaults().depthSurface)
        return GpuResult::OutOfMemory;
    if (!usable())
        return GpuResult::DeviceLost;
    GpuSurface* s = new GpuSurface(this, GpuPool::Default, GpuSurfaceKind::Depth, width, height, format, nullptr);
    if (!renderer_->makeDepth(*s)) {
        s->release();
        return GpuResult::OutOfMemory;
    }
    *out = s;
    return GpuResult::Ok;
}

void GpuDevice::textureUnlocked(GpuTexture& t) {
    if (renderer_)
        renderer_->uploadTexture(t);
    t.dirty = GpuRect{};
}

GpuResult GpuDevice::getRenderTarget(uint32_t index, GpuSurface** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (index != 0 || !state_.target)
        return GpuResult::NotAvailable;
    state_.target->addRef();
    *out = state_.target;
    return GpuResult::Ok;
}

GpuResult GpuDevice::getDepthSurface(GpuSurface** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (!state_.depth)
        return GpuResult::NotAvailable;
    state_.depth->addRef();
    *out = state_.depth;
    return GpuResult::Ok;
}

GpuResult GpuDevice::setRenderTarget(uint32_t index, GpuSurface* surface) {
    GpuResult r = GpuResult::Ok;
    if (index != 0 || !surface || surface->device() != this || surface->kind() == GpuSurfaceKind::Depth ||
        (surface->texture() && !surface->texture()->isRenderTarget()))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        bindSurface(state_.target, surface);
        state_.viewport = GpuViewport{0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
        changed();
    }
    record(GpuCallKind::RenderTarget, r, index, 0, 0, surface);
    return r;
}

GpuResult GpuDevice::setDepthSurface(GpuSurface* surface) {
    GpuResult r = GpuResult::Ok;
    if (surface && (surface->device() != this || surface->kind() != GpuSurfaceKind::Depth))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        bindSurface(state_.depth, surface);
        changed();
    }
    record(GpuCallKind::DepthSurface, r, 0, 0, 0, surface);
    return r;
}

GpuResult GpuDevice::setFvf(uint32_t fvf) {
    state_.fvf = fvf;
    changed();
    record(GpuCallKind::Fvf, GpuResult::Ok, fvf);
    return GpuResult::Ok;
}

GpuResult GpuDevice::setStreamSource(uint32_t stream, GpuVertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    GpuResult r = GpuResult::Ok;
    if (stream != 0 || (buffer && buffer->device() != this))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        if (buffer)
            buffer->addRef();
        GpuVertexBuffer* old = state_.stream;
        state_.stream = buffer;
        state_.streamOffset = offset;
        state_.streamStride = stride;
        if (old)
            old->release();
        changed();
    }
    record(GpuCallKind::StreamSource, r, offset, stride, 0, buffer);
    return r;
}

GpuResult GpuDevice::setIndices(GpuIndexBuffer* buffer) {
    GpuResult r = GpuResult::Ok;
    if (buffer && buffer->device() != this)
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        if (buffer)
            buffer->addRef();
        GpuIndexBuffer* old = state_.indices;
        state_.indices = buffer;
        if (old)
            old->release();
        changed();
    }
    record(GpuCallKind::Indices, r, 0, 0, 0, buffer);
    return r;
}

GpuResult GpuDevice::setRenderState(GpuRenderState state, uint32_t value) {
    if (state >= GpuRenderState::Count)
        return GpuResult::InvalidCall;
    state_.renderStates[idx(state)] = value;
    changed();
    ++stats_.stateCalls;
    record(GpuCallKind::RenderState, GpuResult::Ok, gpuValue(state), value);
    return GpuResult::Ok;
}

GpuResult GpuDevice::setTextureStageState(uint32_t stage, GpuStageState state, uint32_t value) {
    if (stage != 0 || state >= GpuStageState::Count)
        return GpuResult::InvalidCall;
    state_.stageStates[idx(state)] = value;
    changed();
    ++stats_.stateCalls;
    record(GpuCallKind::StageState, GpuResult::Ok, stage, gpuValue(state), value);
    return GpuResult::Ok;
}

GpuResult GpuDevice::setSamplerState(uint32_t sampler, GpuSamplerState state, uint32_t value) {
    if (sampler != 0 || state >= GpuSamplerState::Count)
        return GpuResult::InvalidCall;
    state_.samplerStates[idx(state)] = value;
    changed();
    ++stats_.stateCalls;
    record(GpuCallKind::SamplerState, GpuResult::Ok, sampler, gpuValue(state), value);
    return GpuResult::Ok;
}

GpuResult GpuDevice::setTexture(uint32_t stage, GpuTexture* texture) {
    GpuResult r = GpuResult::Ok;
    if (stage != 0 || (texture && texture->device() != this))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        bindTexture(texture);
        changed();
        ++stats_.stateCalls;
    }
    record(GpuCallKind::SetTexture, r, stage, 0, 0, texture);
    return r;
}

GpuResult GpuDevice::setTransform(GpuTransform which, const Matrix& m) {
    if (which >= GpuTransform::Count)
        return GpuResult::InvalidCall;
    state_.transforms[static_cast<size_t>(which)] = m;
    changed();
    if (recording_ && calls_.size() < kRecordLimit) {
        record(GpuCallKind::Transform, GpuResult::Ok, gpuValue(which));
        calls_.back().draw = static_cast<uint32_t>(transforms_.size());
        transforms_.push_back(m);
    }
    return GpuResult::Ok;
}

GpuResult GpuDevice::setViewport(const GpuViewport& vp) {
    GpuResult r = GpuResult::Ok;
    const GpuSurface* t = state_.target;
    if (!t || vp.width == 0 || vp.height == 0 || vp.x > t->width() || vp.y > t->height() ||
        vp.width > t->width() - vp.x || vp.height > t->height() - vp.y)
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        state_.viewport = vp;
        changed();
    }
    if (recording_ && calls_.size() < kRecordLimit) {
        GpuCall call{GpuCallKind::Viewport, r};
        call.a = vp.x;
        call.b = vp.y;
        call.c = vp.width;
        call.d = vp.height;
        calls_.push_back(call);
    }
    return r;
}

GpuResult GpuDevice::setLight(uint32_t index, const GpuLight& light) {
    auto& slot = state_.lights[index];
    slot.first = light;
    ++state_.lightSerial;
    changed();
    record(GpuCallKind::Light, GpuResult::Ok, index);
    return GpuResult::Ok;
}

GpuResult GpuDevice::lightEnable(uint32_t index, bool on) {
    auto it = state_.lights.find(index);
    if (it == state_.lights.end())
        it = state_.lights.emplace(index, std::make_pair(GpuLight{}, false)).first;
    it->second.second = on;
    ++state_.lightSerial;
    changed();
    record(GpuCallKind::LightEnable, GpuResult::Ok, index, on ? 1u : 0u);
    return GpuResult::Ok;
}

GpuResult GpuDevice::drawIndexedPrimitive(GpuPrimitive type, int32_t baseVertex, uint32_t minIndex,
                                          uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) {
    GpuResult r = GpuResult::Ok;
    const GpuVertexBuffer* vb = state_.stream;
    const GpuIndexBuffer* ib = state_.indices;
    if (!usable()) {
        r = GpuResult::DeviceLost;
    } else if (!inScene_ || type != GpuPrimitive::TriangleList || !vb || !ib || vb->locked() || ib->locked() ||
               state_.fvf != kVertexFormat || state_.streamStride != kVertexStride || baseVertex < 0 ||
               primitiveCount == 0 || numVertices == 0) {
        r = GpuResult::InvalidCall;
    } else {
        // Every vertex any index of the buffer can reach must lie in the buffer.
        const uint64_t top = std::max<uint64_t>(ib->maxIndex(), uint64_t(minIndex) + numVertices - 1);
        const uint64_t reach = state_.streamOffset + (static_cast<uint64_t>(baseVertex) + top + 1) * kVertexStride;
        const uint64_t lastIndex = (static_cast<uint64_t>(startIndex) + uint64_t(primitiveCount) * 3u) * 2u;
        if (reach > vb->size() || lastIndex > ib->size())
            r = GpuResult::InvalidCall;
    }
    if (r == GpuResult::Ok) {
        renderer_->draw(state_, baseVertex, minIndex, numVertices, startIndex, primitiveCount);
        ++stats_.draws;
        stats_.primitives += primitiveCount;
    }
    if (recording_ && calls_.size() < kRecordLimit) {
        GpuDrawRecord d;
        d.texture = state_.texture;
        d.target = state_.target;
        d.baseVertex = static_cast<uint32_t>(baseVertex);
        d.minIndex = minIndex;
        d.numVertices = numVertices;
        d.startIndex = startIndex;
        d.primitives = primitiveCount;
        d.srcBlend = state_.renderStates[idx(GpuRenderState::SrcBlend)];
        d.destBlend = state_.renderStates[idx(GpuRenderState::DestBlend)];
        d.zWrite = state_.renderStates[idx(GpuRenderState::ZWriteEnable)];
        d.colourOp = state_.stageStates[idx(GpuStageState::ColorOp)];
        d.alphaOp = state_.stageStates[idx(GpuStageState::AlphaOp)];
        if (r == GpuResult::Ok && recordVertices_) {
            d.firstVertexByte = vertices_.size();
            const uint8_t* from = vb->data() + state_.streamOffset +
                                  (static_cast<size_t>(baseVertex) + minIndex) * kVertexStride;
            vertices_.insert(vertices_.end(), from, from + static_cast<size_t>(numVertices) * kVertexStride);
        }
        record(GpuCallKind::Draw, r);
        calls_.back().draw = static_cast<uint32_t>(draws_.size());
        draws_.push_back(d);
    }
    return r;
}

uint32_t GpuDevice::renderState(GpuRenderState s) const {
    return s < GpuRenderState::Count ? state_.renderStates[idx(s)] : 0;
}
uint32_t GpuDevice::textureStageState(uint32_t stage, GpuStageState s) const {
    return stage == 0 && s < GpuStageState::Count ? state_.stageStates[idx(s)] : 0;
}
uint32_t GpuDevice::samplerState(uint32_t sampler, GpuSamplerState s) const {
    return sampler == 0 && s < GpuSamplerState::Count ? state_.samplerStates[idx(s)] : 0;
}
GpuTexture* GpuDevice::texture(uint32_t stage) const { return stage == 0 ? state_.texture : nullptr; }
Matrix GpuDevice::transform(GpuTransform which) const {
    return which < GpuTransform::Count ? state_.transforms[static_cast<size_t>(which)] : matrixIdentity();
}
GpuViewport GpuDevice::viewport() const { return state_.viewport; }
GpuSurface* GpuDevice::renderTarget() const { return state_.target; }
GpuSurface* GpuDevice::depthSurface() const { return state_.depth; }

bool GpuDevice::readTexels(const GpuTexture* t, std::vector<uint32_t>& out) {
    out.clear();
    if (!t)
        return false;
    if (const uint32_t* p = t->texels()) {
        out.assign(p, p + static_cast<size_t>(t->width()) * t->height());
        return true;
    }
    return t->device() == this && renderer_->readTexels(*t, out);
}

void GpuDevice::detachRenderer() {
    if (!renderer_->attached())
        return;
    for (GpuObject* o = live_; o; o = o->next_) {
        if (auto* t = dynamic_cast<GpuTexture*>(o))
            renderer_->dropTexture(*t);
        else if (auto* s = dynamic_cast<GpuSurface*>(o))
            renderer_->dropDepth(*s);
        else if (auto* b = dynamic_cast<GpuIndexBuffer*>(o))
            renderer_->dropIndices(*b);
    }
    renderer_->detach();
}

// ---------------------------------------------------------------- system

GpuSystem* GpuSystem::create(uint32_t sdkVersion) {
    if (sdkVersion != gpuSdkVersion || gpuFaults().system)
        return nullptr;
    GpuBackend b = g_backend;
    if (b == GpuBackend::Automatic)
        b = headless() ? GpuBackend::Recording : GpuBackend::OpenGL;
    return new GpuSystem(b);
}

void GpuSystem::release() { delete this; }

GpuResult GpuSystem::caps(GpuCaps& out) const {
    out = GpuCaps{};
    return GpuResult::Ok;
}

GpuResult GpuSystem::createDevice(HWND focusWindow, bool, const GpuPresentParams& params, GpuDevice** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (gpuFaults().device || params.width == 0 || params.height == 0)
        return GpuResult::NotAvailable;
    GpuPresentParams p = params;
    if (!p.window)
        p.window = focusWindow;
    std::unique_ptr<GpuRenderer> renderer =
        backend_ == GpuBackend::Recording ? makeRecordingRenderer() : makeOpenGlRenderer();
    GpuRenderer* r = renderer.get();
    GpuDevice* dev = new GpuDevice(backend_, std::move(renderer), p);
    if (!r->open(dev, p)) {
        dev->release();
        return GpuResult::NotAvailable;
    }
    dev->caps_ = r->caps();
    *out = dev;
    return GpuResult::Ok;
}

} // namespace plat
