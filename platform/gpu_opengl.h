#pragma once
// The OpenGL back end's renderer, shared by its two source files:
// gpu_opengl.cpp holds the context, the objects made for the device, the
// draw targets, clears, draws and presents; gpu_opengl_state.cpp hands the
// device's states to OpenGL's fixed function (depth, alpha test, blending,
// culling, texture stages and sampling, transforms and lights). Only those
// two files include it.
#include "platform/gpu_renderer.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

namespace plat {

// The entry points past OpenGL 1.1, looked up in the context.
struct GlFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLGENBUFFERSPROC genBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC bufferData = nullptr;
    PFNGLGENERATEMIPMAPPROC generateMipmap = nullptr;
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;

    template <class F>
    static bool get(F& f, const char* name) {
        f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
        return f != nullptr;
    }
    bool load() {
        return get(genFramebuffers, "glGenFramebuffers") && get(deleteFramebuffers, "glDeleteFramebuffers") &&
               get(bindFramebuffer, "glBindFramebuffer") && get(framebufferTexture2D, "glFramebufferTexture2D") &&
               get(framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               get(checkFramebufferStatus, "glCheckFramebufferStatus") &&
               get(genRenderbuffers, "glGenRenderbuffers") && get(deleteRenderbuffers, "glDeleteRenderbuffers") &&
               get(bindRenderbuffer, "glBindRenderbuffer") && get(renderbufferStorage, "glRenderbufferStorage") &&
               get(genBuffers, "glGenBuffers") && get(deleteBuffers, "glDeleteBuffers") &&
               get(bindBuffer, "glBindBuffer") && get(bufferData, "glBufferData") &&
               get(generateMipmap, "glGenerateMipmap") && get(activeTexture, "glActiveTexture");
    }
};

constexpr size_t kRenderStates = static_cast<size_t>(GpuRenderState::Count);
constexpr size_t kStageStates = static_cast<size_t>(GpuStageState::Count);

class OpenGlRenderer : public GpuRenderer {
public:
    ~OpenGlRenderer() override { detach(); }

    bool open(GpuDevice* device, const GpuPresentParams& params) override;

    GpuCaps caps() const override { return caps_; }
    bool keepsTargetTexels() const override { return false; }
    bool attached() const override { return attached_; }

    bool makeTexture(GpuTexture& t) override;
    void uploadTexture(GpuTexture& t) override;
    void dropTexture(GpuTexture& t) override;
    bool makeDepth(GpuSurface& s) override;
    void dropDepth(GpuSurface& s) override;
    void uploadIndices(GpuIndexBuffer& b) override;
    void dropIndices(GpuIndexBuffer& b) override;
    void clear(const GpuDevice::State& s, uint32_t flags, uint32_t colour, float z) override;
    void draw(const GpuDevice::State& s, int32_t baseVertex, uint32_t, uint32_t, uint32_t startIndex,
              uint32_t primitives) override;
    void present(std::vector<uint32_t>* capture, uint32_t& width, uint32_t& height) override;
    bool reset(const GpuPresentParams& params) override;
    bool readTexels(const GpuTexture& t, std::vector<uint32_t>& out) override;
    void detach() override;

private:
    static void windowGone(HWND hwnd, void* self);

    // Makes the context current (another context may have been used in
    // between); false once the context is gone.
    bool current();
    void invalidate();

    bool flipped() const { return targetIsTexture_; }

    GLint viewportY(const GpuViewport& vp) const;
    void applyViewport(const GpuViewport& vp);

    // Binds the framebuffer the device's target and depth surface describe;
    // false if it cannot be drawn into.
    bool bindTarget(const GpuDevice::State& s);
    void enable(GLenum cap, bool on);
    void apply(const GpuDevice::State& s);
    void applyCombine(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2);

    // Whether the draw would read only the texture's first level: the
    // nearest-level mipmap filter is in use, and no triangle of the draw
    // shrinks its texels (each pixel step covers at most one texel, by a
    // measure no smaller than any a GPU takes for the level of detail), under
    // a transform without perspective. The first level is then the one the
    // filter picks at every pixel, and sampling without the mipmaps gives the
    // same pixels for much less work on a software rasterizer. Pictures have
    // every mipmap level and are mostly drawn one to one.
    bool levelZeroSuffices(const GpuDevice::State& s, int32_t baseVertex, uint32_t startIndex,
                           uint32_t primitives) const;
    void applySampling(GpuTexture& t, const uint32_t* ss, bool levelZeroOnly);
    void applyLights(const GpuDevice::State& s);

    GpuDevice* device_ = nullptr;
    HWND hwnd_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlFunctions gl_;
    GpuCaps caps_;
    bool attached_ = false;
    GLuint fbo_ = 0;
    GLuint white_ = 0;
    uint32_t backWidth_ = 0;
    uint32_t backHeight_ = 0;

    // What was last handed to OpenGL.
    bool appliedValid_ = false;
    uint64_t appliedSerial_ = ~0ull;
    uint32_t rs_[kRenderStates] = {};
    uint32_t ts_[kStageStates] = {};
    Matrix projection_ = {};
    Matrix world_ = {};
    Matrix view_ = {};
    bool flippedApplied_ = false;
    uint64_t lightSerial_ = ~0ull;
    const GpuSurface* boundTarget_ = nullptr;
    const GpuSurface* boundDepth_ = nullptr;
    bool targetComplete_ = false;
    bool targetIsTexture_ = false;
    uint32_t targetHeight_ = 0;
    GLuint boundTexture_ = 0;
    GLuint boundIndices_ = 0;
    GLint viewport_[4] = {};
    float depthRange_[2] = {};
    bool viewportValid_ = false;
    const uint8_t* arrays_ = nullptr; // where the vertex arrays point
};

} // namespace plat
