#pragma once
// The graphics device: our stand-in for the fixed-function GPU device the
// graphics driver was designed on. It offers exactly what the driver calls: a
// device with a cooperative-level test, reset and present; vertex and index
// buffers with lock and unlock; render, texture-stage and sampler states;
// textures with lock and unlock of a rectangle of level 0; render targets and
// depth surfaces; transforms, viewport and lights; indexed triangle lists.
//
// Conventions are those of the original platform: matrices for row vectors
// (platform/matrix.h), clip depth 0 (near) to 1 (far), surface row 0 at the
// top, colours and texels ARGB in one u32, triangles whose corners run
// counter-clockwise on the screen culled by default.
//
// Two back ends draw for it:
//  - OpenGL (compatibility profile, fixed function) through SDL2, on the
//    program's window; with no display, SDL's offscreen driver does.
//  - Recording: draws nothing and keeps every texture's texels in memory;
//    tests and headless runs use it.
// Every device keeps a record of what it was asked to do (calls, draws,
// state changes, presents, device loss) and offers operations only tests
// perform; both live in platform/gpu_record.h, with the choice of back end
// and the faults, which only tests make.
//
// Every object is reference counted: the creator holds one reference and
// gives it back with release(); the device holds its own while an object is
// bound. A default-pool object (render-target texture, depth surface,
// buffers) must be released before the device can be reset.
#include "platform/matrix.h"
#include "platform/window.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace plat {

class GpuDevice;
class GpuRecord; // platform/gpu_record.h
class GpuRenderer;
class GpuTexture;
enum class GpuCallKind : uint8_t; // platform/gpu_record.h

// ---------------------------------------------------------------- back ends
enum class GpuBackend {
    Automatic, // OpenGL on a real window, Recording for headless windows
    OpenGL,
    Recording,
};

// ---------------------------------------------------------------- values
enum class GpuResult { Ok, DeviceLost, DeviceNotReset, InvalidCall, OutOfMemory, NotAvailable };

enum class GpuFormat : uint32_t { Unknown, A8R8G8B8, X8R8G8B8, D16 };
enum class GpuPool : uint32_t { Default, Managed };
enum : uint32_t { GpuUsageRenderTarget = 0x1, GpuUsageWriteOnly = 0x8 };
// Vertex format flags; the one layout drawn is position, diffuse colour and
// one pair of texture coordinates (24 bytes).
enum : uint32_t { GpuFvfXyz = 0x002, GpuFvfDiffuse = 0x040, GpuFvfTex1 = 0x100 };
enum : uint32_t { GpuClearTarget = 0x1, GpuClearZBuffer = 0x2 };

enum class GpuRenderState : uint32_t {
    ZEnable,
    ZWriteEnable,
    ZFunc,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    Lighting,
    FogEnable,
    SpecularEnable,
    NormalizeNormals,
    Count
};
enum class GpuBlend : uint32_t { Zero, One, SrcAlpha, InvSrcAlpha };
enum class GpuCmp : uint32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class GpuCull : uint32_t { None, Clockwise, CounterClockwise };

enum class GpuStageState : uint32_t { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Count };
enum class GpuTextureOp : uint32_t { Disable, SelectArg1, SelectArg2, Modulate, Add };
enum class GpuTextureArg : uint32_t { Diffuse, Current, Texture };

enum class GpuSamplerState : uint32_t { MagFilter, MinFilter, MipFilter, AddressU, AddressV, Count };
enum class GpuFilter : uint32_t { None, Point, Linear };
enum class GpuAddress : uint32_t { Wrap, Clamp };

enum class GpuTransform : uint32_t { World, View, Projection, Count };
enum class GpuPrimitive : uint32_t { TriangleList };
enum class GpuLightType : uint32_t { Point, Spot, Directional };

// The u32 value of a state enumerator, for the set...State calls.
template <class E>
constexpr uint32_t gpuValue(E e) {
    return static_cast<uint32_t>(e);
}

struct GpuCaps {
    bool hardwareTransformAndLight = true;
    bool powerOfTwoTextures = true; // texture sides must be powers of two
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
};

struct GpuPresentParams {
    uint32_t width = 0;
    uint32_t height = 0;
    GpuFormat format = GpuFormat::A8R8G8B8;
    uint32_t backBufferCount = 1;
    uint32_t multiSample = 0;
    uint32_t multiSampleQuality = 0;
    bool swapFlip = false; // false: discard
    HWND window = nullptr;
    bool windowed = true;
    bool autoDepth = true;
    GpuFormat depthFormat = GpuFormat::D16;
    uint32_t flags = 0;
    uint32_t refreshRate = 0;
    bool presentImmediate = true; // no wait for the vertical retrace
};

struct GpuViewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct GpuColour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct GpuLight {
    GpuLightType type = GpuLightType::Directional;
    GpuColour diffuse, specular, ambient;
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
    float theta = 0.0f; // inner cone angle, radians
    float phi = 0.0f;   // outer cone angle, radians
};

struct GpuRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct GpuLockedRect {
    int32_t pitch = 0; // bytes from one row to the next
    void* bits = nullptr;
};

// ---------------------------------------------------------------- objects
class GpuObject {
public:
    GpuObject(const GpuObject&) = delete;
    GpuObject& operator=(const GpuObject&) = delete;

    virtual uint32_t addRef();
    // Gives back one reference; the last one destroys the object. Returns the
    // references left.
    virtual uint32_t release();
    uint32_t refCount() const { return refs_; }
    // The device that made the object; null once that device is gone.
    GpuDevice* device() const { return device_; }
    GpuPool pool() const { return pool_; }

    // For the back end: its own name for the object (GL name).
    uintptr_t rendererHandle = 0;

protected:
    // An untracked object (a texture's level) is not in its device's list.
    GpuObject(GpuDevice* device, GpuPool pool, bool tracked = true);
    virtual ~GpuObject();

private:
    friend class GpuDevice;
    GpuDevice* device_ = nullptr;
    GpuPool pool_ = GpuPool::Managed;
    uint32_t refs_ = 1;
    GpuObject* prev_ = nullptr; // the device's list of live objects
    GpuObject* next_ = nullptr;
    bool tracked_ = true;
};

enum class GpuSurfaceKind { BackBuffer, Depth, TextureLevel };

// A colour or depth surface: the back buffer, a depth surface, or level 0 of
// a texture (which shares its texture's references).
class GpuSurface : public GpuObject {
public:
    GpuSurfaceKind kind() const { return kind_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    GpuFormat format() const { return format_; }
    GpuTexture* texture() const { return texture_; }

    uint32_t addRef() override;
    uint32_t release() override;

private:
    friend class GpuDevice;
    friend class GpuTexture;
    GpuSurface(GpuDevice* device, GpuPool pool, GpuSurfaceKind kind, uint32_t w, uint32_t h, GpuFormat f,
               GpuTexture* texture);
    ~GpuSurface() override = default;
    GpuSurfaceKind kind_;
    uint32_t width_;
    uint32_t height_;
    GpuFormat format_;
    GpuTexture* texture_; // the container of a texture level
};

class GpuTexture : public GpuObject {
public:
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint32_t levelCount() const { return levels_; }
    GpuFormat format() const { return format_; }
    uint32_t usage() const { return usage_; }
    bool isRenderTarget() const { return (usage_ & GpuUsageRenderTarget) != 0; }

    GpuResult levelDesc(uint32_t level, uint32_t& width, uint32_t& height) const;
    // Locks a rectangle of level 0 (null: the whole level) of a managed
    // texture; the rows are the texture's width apart. Unlock hands the
    // written texels to the back end.
    GpuResult lockRect(uint32_t level, const GpuRect* rect, GpuLockedRect& out, uint32_t flags);
    GpuResult unlockRect(uint32_t level);
    // Level 0 as a surface (for render targets); one more reference.
    GpuResult surfaceLevel(uint32_t level, GpuSurface** out);

    // The texels of level 0 as the program wrote them (null for a render
    // target drawn by the OpenGL back end, whose texels only the GPU holds).
    const uint32_t* texels() const { return texels_.empty() ? nullptr : texels_.data(); }
    bool locked() const { return locked_; }

    // For the back end: the rectangle written since the last upload.
    GpuRect dirty;
    // For the back end: the sampling it last set on this texture.
    uint32_t appliedSampling = ~0u;

private:
    friend class GpuDevice;
    GpuTexture(GpuDevice* device, GpuPool pool, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage,
               GpuFormat format);
    ~GpuTexture() override;
    uint32_t width_, height_, levels_, usage_;
    GpuFormat format_;
    std::vector<uint32_t> texels_;
    bool locked_ = false;
    GpuRect lockedArea;
    GpuSurface* level0_ = nullptr; // owned
};

class GpuVertexBuffer : public GpuObject {
public:
    uint32_t size() const { return static_cast<uint32_t>(data_.size()); }
    uint32_t fvf() const { return fvf_; }
    // Locks bytes [offset, offset + size) (size 0: to the end).
    GpuResult lock(uint32_t offset, uint32_t size, void** out, uint32_t flags);
    GpuResult unlock();
    bool locked() const { return locked_; }
    const uint8_t* data() const { return data_.data(); }

private:
    friend class GpuDevice;
    GpuVertexBuffer(GpuDevice* device, GpuPool pool, uint32_t size, uint32_t fvf);
    ~GpuVertexBuffer() override;
    std::vector<uint8_t> data_;
    uint32_t fvf_;
    bool locked_ = false;
};

class GpuIndexBuffer : public GpuObject {
public:
    uint32_t size() const { return static_cast<uint32_t>(data_.size()); }
    GpuResult lock(uint32_t offset, uint32_t size, void** out, uint32_t flags);
    GpuResult unlock();
    bool locked() const { return locked_; }
    const uint16_t* indices() const { return reinterpret_cast<const uint16_t*>(data_.data()); }
    // The largest index written (as of the last unlock).
    uint16_t maxIndex() const { return maxIndex_; }

private:
    friend class GpuDevice;
    GpuIndexBuffer(GpuDevice* device, GpuPool pool, uint32_t size);
    ~GpuIndexBuffer() override;
    std::vector<uint8_t> data_;
    bool locked_ = false;
    uint16_t maxIndex_ = 0;
};

// ---------------------------------------------------------------- device
class GpuDevice {
public:
    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;

    uint32_t addRef();
    uint32_t release();

    GpuCaps caps() const { return caps_; }
    GpuResult testCooperativeLevel() const;
    GpuResult reset(const GpuPresentParams& params);
    GpuResult present();
    GpuResult beginScene();
    GpuResult endScene();
    GpuResult clear(uint32_t flags, uint32_t colour, float z);

    GpuResult createVertexBuffer(uint32_t size, uint32_t usage, uint32_t fvf, GpuPool pool, GpuVertexBuffer** out);
    GpuResult createIndexBuffer(uint32_t size, uint32_t usage, GpuPool pool, GpuIndexBuffer** out);
    // A texture of exactly this size (levels 0: the whole chain).
    GpuResult createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GpuFormat format,
                            GpuPool pool, GpuTexture** out);
    GpuResult createDepthSurface(uint32_t width, uint32_t height, GpuFormat format, uint32_t multiSample,
                                 uint32_t quality, bool discard, GpuSurface** out);

    GpuResult getRenderTarget(uint32_t index, GpuSurface** out);
    GpuResult getDepthSurface(GpuSurface** out);
    // Setting a render target also sets the viewport to the whole surface.
    GpuResult setRenderTarget(uint32_t index, GpuSurface* surface);
    GpuResult setDepthSurface(GpuSurface* surface);

    GpuResult setFvf(uint32_t fvf);
    GpuResult setStreamSource(uint32_t stream, GpuVertexBuffer* buffer, uint32_t offset, uint32_t stride);
    GpuResult setIndices(GpuIndexBuffer* buffer);
    GpuResult setRenderState(GpuRenderState state, uint32_t value);
    GpuResult setTextureStageState(uint32_t stage, GpuStageState state, uint32_t value);
    GpuResult setSamplerState(uint32_t sampler, GpuSamplerState state, uint32_t value);
    GpuResult setTexture(uint32_t stage, GpuTexture* texture);
    GpuResult setTransform(GpuTransform which, const Matrix& m);
    GpuResult setViewport(const GpuViewport& vp);
    GpuResult setLight(uint32_t index, const GpuLight& light);
    GpuResult lightEnable(uint32_t index, bool on);
    GpuResult drawIndexedPrimitive(GpuPrimitive type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                   uint32_t startIndex, uint32_t primitiveCount);

    uint32_t renderState(GpuRenderState state) const;
    uint32_t textureStageState(uint32_t stage, GpuStageState state) const;
    uint32_t samplerState(uint32_t sampler, GpuSamplerState state) const;
    GpuTexture* texture(uint32_t stage) const;
    Matrix transform(GpuTransform which) const;
    GpuViewport viewport() const;
    GpuSurface* renderTarget() const;
    GpuSurface* depthSurface() const;
    bool inScene() const { return inScene_; }
    GpuBackend backend() const { return backend_; }

    // ---- for the back end and the objects
    struct State {
        uint32_t renderStates[static_cast<size_t>(GpuRenderState::Count)] = {};
        uint32_t stageStates[static_cast<size_t>(GpuStageState::Count)] = {};
        uint32_t samplerStates[static_cast<size_t>(GpuSamplerState::Count)] = {};
        GpuTexture* texture = nullptr;
        Matrix transforms[static_cast<size_t>(GpuTransform::Count)] = {};
        GpuViewport viewport;
        GpuSurface* target = nullptr;
        GpuSurface* depth = nullptr;
        uint32_t fvf = 0;
        GpuVertexBuffer* stream = nullptr;
        uint32_t streamOffset = 0;
        uint32_t streamStride = 0;
        GpuIndexBuffer* indices = nullptr;
        std::map<uint32_t, std::pair<GpuLight, bool>> lights;
        uint64_t lightSerial = 0; // changes whenever the lights change
        // Changes whenever anything above but the texture changes (the back
        // end compares the texture at every draw).
        uint64_t serial = 0;
    };
    const State& state() const { return state_; }
    GpuRenderer* renderer() const { return renderer_.get(); }
    void textureUnlocked(GpuTexture& t);
    // The back end lets go of its GPU objects and its context (its window is
    // gone); the device is lost for good afterwards.
    void detachRenderer();

    ~GpuDevice();

private:
    friend class GpuSystem;
    friend class GpuObject;
    friend class GpuRecord;
    GpuDevice(GpuBackend backend, std::unique_ptr<GpuRenderer> renderer, const GpuPresentParams& params);
    bool usable() const;
    size_t liveObjects(GpuPool pool) const;
    // A call of the kinds whose record holds at most a, b, c and an object.
    void record(GpuCallKind kind, GpuResult result, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0,
                const void* object = nullptr);
    // A render, texture-stage or sampler state: stored, counted and recorded.
    template <class S, size_t N>
    GpuResult setState(GpuCallKind kind, uint32_t (&states)[N], uint32_t slot, S state, uint32_t value);
    void setDefaultStates();
    void unbindAll();
    void link(GpuObject* o);
    void unlink(GpuObject* o);
    void changed() { ++state_.serial; }

    GpuBackend backend_;
    std::unique_ptr<GpuRenderer> renderer_;
    GpuPresentParams params_;
    GpuCaps caps_;
    uint32_t refs_ = 1;
    GpuResult status_ = GpuResult::Ok;
    bool inScene_ = false;
    State state_;
    GpuSurface* backBuffer_ = nullptr;
    GpuSurface* autoDepth_ = nullptr;
    GpuObject* live_ = nullptr;
    std::unique_ptr<GpuRecord> record_;
};

// The system object: made first, asked for the capabilities, makes the device.
class GpuSystem {
public:
    // Null if this program's graphics layer cannot be had (or the fault is set).
    static GpuSystem* create(uint32_t sdkVersion);
    void release();
    GpuResult caps(GpuCaps& out) const;
    // The back end is the one chosen by setGpuBackend when the system was made.
    GpuResult createDevice(HWND focusWindow, bool hardwareVertexProcessing, const GpuPresentParams& params,
                           GpuDevice** out);

private:
    explicit GpuSystem(GpuBackend backend) : backend_(backend) {}
    GpuBackend backend_;
};

constexpr uint32_t gpuSdkVersion = 32;

} // namespace plat
