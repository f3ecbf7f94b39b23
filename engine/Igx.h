#pragma once
// The graphics driver interface: scenes, batched textured quads, textures and
// render targets. Every picture is a quad in the pixel space of the current
// target, (0, 0) at the top-left, y down, z from -1 (nearest) to 1 (farthest).
#include <boost/function.hpp>

#include <cstdint>

class VorloDevice;
namespace plat {
class GpuDevice;
class GpuSurface;
} // namespace plat

// A texture handle; 0 is none. Whoever makes a texture frees it. Textures are
// rows of exactly their width in 32-bit ARGB texels.
using gxTexture = uintptr_t;

struct gxVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t colour = 0; // ARGB
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(gxVertex) == 24, "a vertex is 24 bytes with no padding");

// Blend flags of a quad.
enum : int32_t {
    gxBlendColorAdd = 1, // texture colour plus vertex colour (else times)
    gxBlendAlpha = 2,    // destination factor one minus source alpha (else one: additive)
    gxBlendZWrite = 4,   // depth writes on
};

// The drawing unit: corners top-left, top-right, bottom-right, bottom-left.
struct gxQuad {
    gxVertex v[4];
    gxTexture texture = 0;
    int32_t blend = 0;
};

// A render target: its texture as made (which can exceed the size asked for)
// and its own depth surface. The texture is replaced at every device reset,
// so holders take it again in the restore callback; it is 0 while the
// target has none (it could not be made).
struct gxRenderTarget {
    int32_t width = 0;
    int32_t height = 0;
    gxTexture texture = 0;
    plat::GpuSurface* depth = nullptr;
    // The driver's own: what a device reset makes again.
    bool remakeTexture = false;
    bool remakeDepth = false;
};

class Igx {
public:
    using restoreFn = boost::function<void()>;

    virtual ~Igx() = default;
    virtual bool create() = 0;
    virtual void destroy() = 0;
    virtual void setDevice(VorloDevice* device) = 0;
    virtual void beginScene(uint32_t clearColour) = 0;
    virtual void endScene() = 0;
    virtual void reset(bool fullScreen) = 0;
    virtual void setClipping(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual gxTexture loadTexture(const char* fileName) = 0;
    virtual gxTexture loadTextureFromMemory(const void* data, uint32_t size) = 0;
    virtual int32_t textureWidth(gxTexture texture) = 0;
    virtual int32_t textureHeight(gxTexture texture) = 0;
    virtual void freeTexture(gxTexture texture) = 0;
    virtual gxTexture createTexture(int32_t width, int32_t height) = 0;
    virtual uint32_t* lockTexture(gxTexture texture, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void unlockTexture(gxTexture texture) = 0;
    virtual void clearTexture(gxTexture texture) = 0;
    virtual void renderQuad(const gxQuad* quad) = 0;
    virtual gxRenderTarget* createRenderTarget(int32_t width, int32_t height) = 0;
    virtual void freeRenderTarget(gxRenderTarget* target) = 0;
    virtual gxTexture renderTargetTexture(gxRenderTarget* target) = 0;
    virtual void beginRenderTarget(gxRenderTarget* target, uint32_t clearColour) = 0;
    virtual void endRenderTarget(bool keepTarget) = 0;
    virtual void setRestoreFunc(restoreFn fn) = 0;
    virtual void setTransform(float cx, float cy, float rot, float hscale, float vscale) = 0;
    virtual void begin3D() = 0;
    virtual void begin2D() = 0;
    virtual void setDirectionalLight(int32_t index, float x, float y, float z, uint32_t colour) = 0;
    virtual void setPointLight(int32_t index, float x, float y, float z, uint32_t colour) = 0;
    virtual void setSpotLight(int32_t index, float px, float py, float pz, float dx, float dy, float dz,
                              uint32_t colour) = 0;
    virtual plat::GpuDevice* getD3DDevice() = 0;
    virtual void setAlphaBlend(bool on) = 0;
};
