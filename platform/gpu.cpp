// The graphics device itself: its states and bindings, scenes, resets,
// presents and draws, and the objects it makes; the back end puts on the
// screen what reaches it.
#include "platform/gpu.h"

#include "platform/gpu_record.h"
#include "platform/gpu_renderer.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Drawing is tied to this one layout: drawIndexedPrimitive refuses a draw whose bound format or
// stride differs, and multiplies vertex counts by kVertexStride to get byte ranges. A change to
// either constant has to be matched by the other.
constexpr uint32_t kVertexFormat = GpuFvfXyz | GpuFvfDiffuse | GpuFvfTex1;
constexpr uint32_t kVertexStride = 24;

// A power of two has a single bit set, so clearing the lowest set bit leaves nothing: 8 & 7 is 0,
// while 12 & 11 is 8. Zero would pass that test too and is ruled out first.
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Counts the mip levels down to 1x1, halving each side and holding it at 1 once it gets there. For
// 8x2 the steps are 4x1, 2x1, 1x1, which makes 4 levels with the first.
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

// A binding slot of the device takes its new object (one more reference)
// and gives back the old one.
template <class T>
void rebind(T*& slot, T* object) {
    // The new reference is taken before the old one is given back. Rebinding the object already in
    // the slot would otherwise drop its count to zero when the slot holds the last reference, and
    // store a dead pointer.
    if (object)
        object->addRef();
    T* old = slot;
    slot = object;
    if (old)
        old->release();
}

} // namespace

// ---------------------------------------------------------------- device

GpuDevice::GpuDevice(GpuBackend backend, std::unique_ptr<GpuRenderer> renderer, const GpuPresentParams& params)
    : backend_(backend), renderer_(std::move(renderer)), params_(params),
      record_(new GpuRecord(*this, backend == GpuBackend::Recording)) {
    // The device keeps its own reference to the back buffer, apart from the one the target binding
    // takes. reset() relies on this: with everything unbound, a count of exactly 1 means nobody
    // else holds the surface.
    backBuffer_ = new GpuSurface(this, GpuPool::Default, GpuSurfaceKind::BackBuffer, params.width, params.height,
                                 params.format, nullptr);
    if (params.autoDepth)
        autoDepth_ = new GpuSurface(this, GpuPool::Default, GpuSurfaceKind::Depth, params.width, params.height,
                                    params.depthFormat, nullptr);
    // Must follow the creation of both surfaces, since it binds them as target and depth.
    setDefaultStates();
}

GpuDevice::~GpuDevice() {
    // Bindings hold references, so they go first; otherwise the releases below could not be the
    // last ones for the device's own surfaces.
    unbindAll();
    if (backBuffer_)
        backBuffer_->release();
    if (autoDepth_)
        autoDepth_->release();
    // What the program did not give back outlives the device without its GPU side.
    while (live_) {
        // The renderer is told to drop its side by the object's concrete type; an object of any
        // other type is just unlinked. unlink() moves the list head on, which is what ends this
        // loop.
        GpuObject* o = live_;
        if (auto* t = dynamic_cast<GpuTexture*>(o))
            renderer_->dropTexture(*t);
        else if (auto* s = dynamic_cast<GpuSurface*>(o))
            renderer_->dropDepth(*s);
        else if (auto* b = dynamic_cast<GpuIndexBuffer*>(o))
            renderer_->dropIndices(*b);
        unlink(o);
        // A null device pointer marks the object as orphaned. It also fails the device()
        // comparison in the setters, so another device will not bind it.
        o->device_ = nullptr;
    }
    renderer_->detach();
}

uint32_t GpuDevice::addRef() { return ++refs_; }

uint32_t GpuDevice::release() {
    // The count is copied to a local because the members are gone once the object has deleted
    // itself. The caller must not touch the device after a return of 0.
    const uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// Puts the object at the head of the intrusive list of live objects. The list holds no references;
// it is what lets the device find objects it must count or detach.
void GpuDevice::link(GpuObject* o) {
    o->prev_ = nullptr;
    o->next_ = live_;
    if (live_)
        live_->prev_ = o;
    live_ = o;
}

void GpuDevice::unlink(GpuObject* o) {
    // An object without a predecessor is either the head or not in the list. Checking the head
    // makes a second unlink harmless: both links are null by then and live_ points elsewhere, so
    // nothing changes.
    if (o->prev_)
        o->prev_->next_ = o->next_;
    else if (live_ == o)
        live_ = o->next_;
    if (o->next_)
        o->next_->prev_ = o->prev_;
    o->prev_ = o->next_ = nullptr;
}

// Counts what the program still holds in a pool. The device's own back buffer and depth surface
// are left out, because reset() keeps or replaces them itself and would otherwise never see a
// count of zero.
size_t GpuDevice::liveObjects(GpuPool pool) const {
    size_t n = 0;
    for (GpuObject* o = live_; o; o = o->next_)
        if (o->pool_ == pool && o != backBuffer_ && o != autoDepth_)
            ++n;
    return n;
}

// Appends a call to the record and fills in its details if the record hands out an entry; a null
// entry means the details are dropped. The object pointer is stored without a reference, so it
// identifies the object but does not keep it alive.
void GpuDevice::record(GpuCallKind kind, GpuResult result, uint32_t a, uint32_t b, uint32_t c, const void* object) {
    if (GpuCall* call = record_->add(kind, result)) {
        call->a = a;
        call->b = b;
        call->c = c;
        call->object = object;
    }
}

void GpuDevice::unbindAll() {
    // The casts are needed because the template deduces its type from both arguments, and a bare
    // nullptr has no pointee type to deduce.
    rebind(state_.texture, static_cast<GpuTexture*>(nullptr));
    rebind(state_.target, static_cast<GpuSurface*>(nullptr));
    rebind(state_.depth, static_cast<GpuSurface*>(nullptr));
    rebind(state_.stream, static_cast<GpuVertexBuffer*>(nullptr));
    rebind(state_.indices, static_cast<GpuIndexBuffer*>(nullptr));
    changed();
}

// Brings every state back to its starting value and binds the device's own surfaces. It reads
// params_, backBuffer_ and autoDepth_, so reset() has to update those before calling it.
void GpuDevice::setDefaultStates() {
    unbindAll();
    uint32_t* rs = state_.renderStates;
    // The depth test starts on only when the device made its own depth surface; without one there
    // is nothing bound to test against.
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
    // The serial goes up with each change to the lights, here and in setLight and lightEnable, so
    // a new light set can be told from the old one without comparing the lights.
    ++state_.lightSerial;
    rebind(state_.target, backBuffer_);
    rebind(state_.depth, autoDepth_);
    state_.viewport = GpuViewport{0, 0, params_.width, params_.height, 0.0f, 1.0f};
    changed();
}

// Both conditions are needed: status_ stays other than Ok after a failed reset even while the
// renderer is attached, and a detached renderer makes the device unusable whatever status_ says.
bool GpuDevice::usable() const { return status_ == GpuResult::Ok && renderer_->attached(); }

GpuResult GpuDevice::testCooperativeLevel() const {
    // A detached renderer takes precedence over status_, so the caller sees DeviceLost rather than
    // DeviceNotReset, and reset() refuses at once.
    if (!renderer_->attached())
        return GpuResult::DeviceLost;
    return status_;
}

GpuResult GpuDevice::reset(const GpuPresentParams& params) {
    GpuResult r = GpuResult::Ok;
    if (testCooperativeLevel() == GpuResult::DeviceLost) {
        r = GpuResult::DeviceLost;
    } else {
        // The device lets go of what it holds bound; the program must have
        // given back every default-pool object and every back-buffer reference.
        unbindAll();
        // Any open scene ends here, even if the reset then fails, so beginScene() does not report
        // a nested scene afterwards.
        inScene_ = false;
        // The renderer is asked to reset only after all these checks pass. A count above 1 on
        // either own surface means the program still holds a reference, for example one from
        // getRenderTarget() it has not released.
        if (gpuFaults().reset || liveObjects(GpuPool::Default) != 0 || backBuffer_->refCount() != 1 ||
            (autoDepth_ && autoDepth_->refCount() != 1) || params.width == 0 || params.height == 0)
            r = GpuResult::InvalidCall;
        else if (!renderer_->reset(params))
            r = GpuResult::DeviceLost;
    }
    if (r != GpuResult::Ok) {
        // A failed reset takes a working device out of use: usable() stays false until a later
        // reset succeeds. Bindings dropped above are not restored. A status that was already not
        // Ok is left as it is.
        if (status_ == GpuResult::Ok)
            status_ = GpuResult::DeviceNotReset;
        record(GpuCallKind::Reset, r);
        return r;
    }
    params_ = params;
    // The back buffer object is kept and resized in place, so its address is the same across
    // resets.
    backBuffer_->width_ = params.width;
    backBuffer_->height_ = params.height;
    // The depth surface follows the new parameters: released when no longer wanted, created when
    // newly wanted, and otherwise resized in place. All bindings were dropped above, so the
    // release gives up the last reference.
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
    // Runs after params_ and the surfaces are up to date, because the viewport, the depth test and
    // the bindings are taken from them.
    setDefaultStates();
    status_ = GpuResult::Ok;
    ++record_->stats_.resets;
    record(GpuCallKind::Reset, GpuResult::Ok);
    return GpuResult::Ok;
}

GpuResult GpuDevice::present() {
    const GpuResult r = usable() ? GpuResult::Ok : GpuResult::DeviceLost;
    if (r == GpuResult::Ok) {
        GpuRecord& rec = *record_;
        // The frame is read back only when capturing is on; a null pointer tells the renderer that
        // no copy is wanted.
        renderer_->present(rec.captureFrames_ ? &rec.lastFrame_ : nullptr, rec.lastFrameWidth_, rec.lastFrameHeight_);
        ++rec.stats_.presents;
    }
    record(GpuCallKind::Present, r);
    return r;
}

GpuResult GpuDevice::beginScene() {
    GpuResult r = GpuResult::Ok;
    // A nested call is refused but leaves the scene already open as it was, so one endScene()
    // still closes it.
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
    // Unlike beginScene(), this does not ask whether the device is usable, so a scene opened
    // before the device was lost can still be closed with Ok.
    const GpuResult r = inScene_ ? GpuResult::Ok : GpuResult::InvalidCall;
    inScene_ = false;
    record(GpuCallKind::EndScene, r);
    return r;
}

GpuResult GpuDevice::clear(uint32_t flags, uint32_t colour, float z) {
    GpuResult r = GpuResult::Ok;
    // At least one of the two buffers must be named, and clearing depth needs a bound depth
    // surface. A refused clear touches neither buffer.
    if (!usable())
        r = GpuResult::DeviceLost;
    else if ((flags & (GpuClearTarget | GpuClearZBuffer)) == 0 || ((flags & GpuClearZBuffer) && !state_.depth))
        r = GpuResult::InvalidCall;
    // The renderer gets the depth held within 0 to 1, while the record below keeps the value as
    // passed: 1.5 clears to 1.0 but is recorded as 1.5.
    if (r == GpuResult::Ok)
        renderer_->clear(state_, flags, colour, std::min(1.0f, std::max(0.0f, z)));
    if (GpuCall* call = record_->add(GpuCallKind::Clear, r)) {
        call->a = flags;
        call->b = colour;
        call->f = z;
        call->object = state_.target;
    }
    return r;
}

// The output is nulled before any other check, so the caller finds null after each failure past
// the first test. On success the caller owns the new buffer's reference.
GpuResult GpuDevice::createVertexBuffer(uint32_t size, uint32_t, uint32_t fvf, GpuPool pool, GpuVertexBuffer** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    if (size == 0)
        return GpuResult::InvalidCall;
    if (gpuFaults().vertexBuffer)
        return GpuResult::OutOfMemory;
    // Default-pool objects need a working device; buffers of other pools can be created while it
    // is lost.
    if (pool == GpuPool::Default && !usable())
        return GpuResult::DeviceLost;
    *out = new GpuVertexBuffer(this, pool, size, fvf);
    return GpuResult::Ok;
}

GpuResult GpuDevice::createIndexBuffer(uint32_t size, uint32_t, GpuPool pool, GpuIndexBuffer** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    // Indices take two bytes each, as the draw's range check assumes, so an odd size such as 7
    // would end in half an index.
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
    // A level count of 0 asks for the full chain. An 8x2 texture then gets 4 levels, and asking
    // for 5 is refused.
    const uint32_t chain = fullChain(width, height);
    if (levels == 0)
        levels = chain;
    // Render targets must be single-level and in the default pool. The 0 case has already been
    // expanded, so a target larger than 1x1 has to ask for 1 explicitly.
    if (levels > chain || (target && (levels != 1 || pool != GpuPool::Default)))
        return GpuResult::InvalidCall;
    if ((target && gpuFaults().renderTargetTexture) || (pool == GpuPool::Managed && gpuFaults().managedTexture))
        return GpuResult::OutOfMemory;
    if (pool == GpuPool::Default && !usable())
        return GpuResult::DeviceLost;
    GpuTexture* t = new GpuTexture(this, pool, width, height, levels, usage, format);
    // On failure the release gives up the sole reference, so the half-made texture goes away and
    // *out stays null.
    if (!renderer_->makeTexture(*t)) {
        t->release();
        return GpuResult::OutOfMemory;
    }
    // Clears the changed area to the same value textureUnlocked() leaves after an upload, so later
    // locks start collecting from there.
    t->dirty = GpuRect{};
    *out = t;
    return GpuResult::Ok;
}

GpuResult GpuDevice::createDepthSurface(uint32_t width, uint32_t height, GpuFormat format, uint32_t multiSample,
                                        uint32_t, bool, GpuSurface** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    // D16 without multisampling is the one kind of depth surface accepted, with the same size
    // limits as textures.
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
        format != GpuFormat::D16 || multiSample != 0)
        return GpuResult::InvalidCall;
    if (gpuFaults().depthSurface)
        return GpuResult::OutOfMemory;
    // No pool test is needed as in the other create calls: depth surfaces are made in the default
    // pool, so a working device is required each time.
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
    // The upload comes before the dirty rectangle is cleared, so the renderer can still read which
    // part changed.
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
    // The caller gets a reference of its own and must release it. While one to the back buffer is
    // outstanding, reset() fails.
    state_.target->addRef();
    *out = state_.target;
    return GpuResult::Ok;
}

GpuResult GpuDevice::getDepthSurface(GpuSurface** out) {
    if (!out)
        return GpuResult::InvalidCall;
    *out = nullptr;
    // Having no depth surface bound is a normal state, reported as NotAvailable with a null
    // result; otherwise the caller receives a reference to release.
    if (!state_.depth)
        return GpuResult::NotAvailable;
    state_.depth->addRef();
    *out = state_.depth;
    return GpuResult::Ok;
}

GpuResult GpuDevice::setRenderTarget(uint32_t index, GpuSurface* surface) {
    GpuResult r = GpuResult::Ok;
    // A target cannot be unbound with null, unlike the depth surface. A surface that belongs to a
    // texture qualifies only if that texture was created as a render target.
    if (index != 0 || !surface || surface->device() != this || surface->kind() == GpuSurfaceKind::Depth ||
        (surface->texture() && !surface->texture()->isRenderTarget()))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        rebind(state_.target, surface);
        // Changing the target replaces the viewport with the full area of the new surface, so a
        // smaller viewport has to be set after the target, not before.
        state_.viewport = GpuViewport{0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
        changed();
    }
    record(GpuCallKind::RenderTarget, r, index, 0, 0, surface);
    return r;
}

GpuResult GpuDevice::setDepthSurface(GpuSurface* surface) {
    GpuResult r = GpuResult::Ok;
    // Null is accepted and unbinds the depth surface; a clear that names the depth buffer is then
    // refused.
    if (surface && (surface->device() != this || surface->kind() != GpuSurfaceKind::Depth))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        rebind(state_.depth, surface);
        changed();
    }
    record(GpuCallKind::DepthSurface, r, 0, 0, 0, surface);
    return r;
}

GpuResult GpuDevice::setFvf(uint32_t fvf) {
    // Any format is stored without a check; one other than kVertexFormat makes the draw fail, not
    // this call.
    state_.fvf = fvf;
    changed();
    record(GpuCallKind::Fvf, GpuResult::Ok, fvf);
    return GpuResult::Ok;
}

GpuResult GpuDevice::setStreamSource(uint32_t stream, GpuVertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    GpuResult r = GpuResult::Ok;
    // A null buffer unbinds the stream. Offset and stride are not checked here: the draw compares
    // the stride and tests the resulting range against the buffer size.
    if (stream != 0 || (buffer && buffer->device() != this))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        rebind(state_.stream, buffer);
        state_.streamOffset = offset;
        state_.streamStride = stride;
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
        rebind(state_.indices, buffer);
        changed();
    }
    record(GpuCallKind::Indices, r, 0, 0, 0, buffer);
    return r;
}

// The one stage and the one sampler are slot 0; render states have no slot
// (and record none).
template <class S, size_t N>
GpuResult GpuDevice::setState(GpuCallKind kind, uint32_t (&states)[N], uint32_t slot, S state, uint32_t value) {
    // The state is used as an array index below, so the Count check keeps the write inside the
    // array. A refused call changes nothing and leaves no entry in the record. The value itself is
    // not checked.
    if (slot != 0 || state >= S::Count)
        return GpuResult::InvalidCall;
    states[static_cast<size_t>(state)] = value;
    changed();
    ++record_->stats_.stateCalls;
    if (kind == GpuCallKind::RenderState)
        record(kind, GpuResult::Ok, gpuValue(state), value);
    else
        record(kind, GpuResult::Ok, slot, gpuValue(state), value);
    return GpuResult::Ok;
}

GpuResult GpuDevice::setRenderState(GpuRenderState state, uint32_t value) {
    return setState(GpuCallKind::RenderState, state_.renderStates, 0, state, value);
}

GpuResult GpuDevice::setTextureStageState(uint32_t stage, GpuStageState state, uint32_t value) {
    return setState(GpuCallKind::StageState, state_.stageStates, stage, state, value);
}

GpuResult GpuDevice::setSamplerState(uint32_t sampler, GpuSamplerState state, uint32_t value) {
    return setState(GpuCallKind::SamplerState, state_.samplerStates, sampler, state, value);
}

GpuResult GpuDevice::setTexture(uint32_t stage, GpuTexture* texture) {
    GpuResult r = GpuResult::Ok;
    if (stage != 0 || (texture && texture->device() != this))
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        rebind(state_.texture, texture);
        ++record_->stats_.stateCalls;
    }
    record(GpuCallKind::SetTexture, r, stage, 0, 0, texture);
    return r;
}

GpuResult GpuDevice::setTransform(GpuTransform which, const Matrix& m) {
    if (which >= GpuTransform::Count)
        return GpuResult::InvalidCall;
    state_.transforms[static_cast<size_t>(which)] = m;
    changed();
    // Matrices are kept in a list of their own and the call stores the index, taken before the
    // push: the third recorded matrix gets 2. Pushing only when there is a call entry keeps the
    // two in step.
    if (GpuCall* call = record_->add(GpuCallKind::Transform, GpuResult::Ok)) {
        call->a = gpuValue(which);
        call->draw = static_cast<uint32_t>(record_->transforms_.size());
        record_->transforms_.push_back(m);
    }
    return GpuResult::Ok;
}

GpuResult GpuDevice::setViewport(const GpuViewport& vp) {
    GpuResult r = GpuResult::Ok;
    const GpuSurface* t = state_.target;
    // The position is checked first so that the subtractions cannot wrap below zero. Comparing
    // against the remaining space also avoids adding x and width, which could overflow: on a 640
    // wide target, x 600 leaves 40, so a width of 100 is refused.
    if (!t || vp.width == 0 || vp.height == 0 || vp.x > t->width() || vp.y > t->height() ||
        vp.width > t->width() - vp.x || vp.height > t->height() - vp.y)
        r = GpuResult::InvalidCall;
    if (r == GpuResult::Ok) {
        state_.viewport = vp;
        changed();
    }
    if (GpuCall* call = record_->add(GpuCallKind::Viewport, r)) {
        call->a = vp.x;
        call->b = vp.y;
        call->c = vp.width;
        call->d = vp.height;
    }
    return r;
}

GpuResult GpuDevice::setLight(uint32_t index, const GpuLight& light) {
    // An index not seen before gets a new entry that starts disabled; an existing light keeps its
    // enabled flag while its values are replaced.
    auto& slot = state_.lights[index];
    slot.first = light;
    ++state_.lightSerial;
    changed();
    record(GpuCallKind::Light, GpuResult::Ok, index);
    return GpuResult::Ok;
}

GpuResult GpuDevice::lightEnable(uint32_t index, bool on) {
    // Enabling or disabling an index that was never set creates a default light there, so the call
    // succeeds in any order with setLight().
    auto it = state_.lights.find(index);
    if (it == state_.lights.end())
        it = state_.lights.emplace(index, std::make_pair(GpuLight{}, false)).first;
    it->second.second = on;
    ++state_.lightSerial;
    changed();
    record(GpuCallKind::LightEnable, GpuResult::Ok, index, on ? 1u : 0u);
    return GpuResult::Ok;
}

// Checks the whole draw against the bound state before the renderer sees it, then counts and
// records it. Refused draws are recorded too, with their result, but do not count in the
// statistics.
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
        // The sums are done in 64 bits so large arguments cannot wrap and pass. With offset 0,
        // base vertex 4 and highest index 3, reach is (4 + 3 + 1) * 24 = 192 bytes.
        const uint64_t reach = state_.streamOffset + (static_cast<uint64_t>(baseVertex) + top + 1) * kVertexStride;
        // Three indices of two bytes per triangle: starting at index 6 with 2 triangles, the draw
        // needs (6 + 6) * 2 = 24 bytes of the index buffer.
        const uint64_t lastIndex = (static_cast<uint64_t>(startIndex) + uint64_t(primitiveCount) * 3u) * 2u;
        if (reach > vb->size() || lastIndex > ib->size())
            r = GpuResult::InvalidCall;
    }
    GpuRecord& rec = *record_;
    if (r == GpuResult::Ok) {
        renderer_->draw(state_, baseVertex, minIndex, numVertices, startIndex, primitiveCount);
        ++rec.stats_.draws;
        rec.stats_.primitives += primitiveCount;
    }
    if (GpuCall* call = rec.add(GpuCallKind::Draw, r)) {
        GpuDrawRecord d;
        d.texture = state_.texture;
        d.target = state_.target;
        // A negative base vertex, which the draw refuses, shows up in the record wrapped to
        // unsigned: -1 becomes 4294967295.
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
        // Vertices are copied for accepted draws alone, because the checks above are what
        // guarantee a bound buffer and a range inside it.
        if (r == GpuResult::Ok && rec.recordVertices_) {
            // The start is noted before the copy is appended. If the first draw stored 4 vertices,
            // or 96 bytes, the second one starts at byte 96.
            d.firstVertexByte = rec.vertices_.size();
            const uint8_t* from = vb->data() + state_.streamOffset +
                                  (static_cast<size_t>(baseVertex) + minIndex) * kVertexStride;
            rec.vertices_.insert(rec.vertices_.end(), from, from + static_cast<size_t>(numVertices) * kVertexStride);
        }
        call->draw = static_cast<uint32_t>(rec.draws_.size());
        rec.draws_.push_back(d);
    }
    return r;
}

uint32_t GpuDevice::renderState(GpuRenderState s) const {
    // States outside the enum read as 0 rather than past the end of the array, so a 0 may mean
    // either a stored zero or an invalid state.
    return s < GpuRenderState::Count ? state_.renderStates[idx(s)] : 0;
}
uint32_t GpuDevice::textureStageState(uint32_t stage, GpuStageState s) const {
    return stage == 0 && s < GpuStageState::Count ? state_.stageStates[idx(s)] : 0;
}
uint32_t GpuDevice::samplerState(uint32_t sampler, GpuSamplerState s) const {
    return sampler == 0 && s < GpuSamplerState::Count ? state_.samplerStates[idx(s)] : 0;
}
// These getters return plain pointers without adding a reference, unlike getRenderTarget() and
// getDepthSurface(). The caller must not release them, and they may be null.
GpuTexture* GpuDevice::texture(uint32_t stage) const { return stage == 0 ? state_.texture : nullptr; }
Matrix GpuDevice::transform(GpuTransform which) const {
    return which < GpuTransform::Count ? state_.transforms[static_cast<size_t>(which)] : matrixIdentity();
}
GpuViewport GpuDevice::viewport() const { return state_.viewport; }
GpuSurface* GpuDevice::renderTarget() const { return state_.target; }
GpuSurface* GpuDevice::depthSurface() const { return state_.depth; }

// Takes the GPU side away while the device and its objects live on: the objects stay linked and
// keep their device pointer. A second call returns early once the renderer reports itself
// detached.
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
    // Comes after the loop, so the renderer is still attached while it drops each object's
    // resources.
    renderer_->detach();
}

// ---------------------------------------------------------------- system

GpuSystem* GpuSystem::create(uint32_t sdkVersion) {
    if (sdkVersion != gpuSdkVersion || gpuFaults().system)
        return nullptr;
    // The automatic choice is settled once, here, so every device this system creates uses the
    // same back end: recording when headless, OpenGL otherwise.
    GpuBackend b = gpuBackend();
    if (b == GpuBackend::Automatic)
        b = headless() ? GpuBackend::Recording : GpuBackend::OpenGL;
    return new GpuSystem(b);
}

void GpuSystem::release() { delete this; }

GpuResult GpuSystem::caps(GpuCaps& out) const {
    // Reports the default capabilities, since no renderer exists yet. The limits a device really
    // enforces are read from its renderer in createDevice().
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
    // A window named in the parameters wins; the focus window is the fallback.
    if (!p.window)
        p.window = focusWindow;
    std::unique_ptr<GpuRenderer> renderer =
        backend_ == GpuBackend::Recording ? makeRecordingRenderer() : makeOpenGlRenderer();
    // The plain pointer is taken before ownership moves into the device, because the renderer is
    // still needed here for open() and caps(). It is valid only as long as the device lives.
    GpuRenderer* r = renderer.get();
    GpuDevice* dev = new GpuDevice(backend_, std::move(renderer), p);
    // The renderer is opened with the finished device, after its constructor has run. If opening
    // fails, the release destroys the device and the renderer with it.
    if (!r->open(dev, p)) {
        dev->release();
        return GpuResult::NotAvailable;
    }
    // Filled in before the caller gets the device, since the size checks in createTexture() and
    // createDepthSurface() depend on these limits.
    dev->caps_ = r->caps();
    *out = dev;
    return GpuResult::Ok;
}

} // namespace plat
