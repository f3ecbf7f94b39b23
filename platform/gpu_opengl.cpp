// The OpenGL back end of the graphics device: compatibility profile, fixed
// function, one context on the program's window (or on SDL's offscreen
// driver when there is no display).
//
// What it reproduces of the original platform:
//  - surfaces keep row 0 at the top: the back buffer is shown as the window
//    shows it, and render-target textures are drawn with a y-flipped
//    projection so that their row 0 is the top of what was drawn (they come
//    out upright when a quad shows them with v 0 at its top);
//  - the projection's clip depth 0..1 becomes OpenGL's -1..1;
//  - the cull modes name the winding on the screen, whatever the target;
//  - a missing texture reads as opaque white;
//  - render-target textures have no alpha (sampling gives 1);
//  - a clear fills the viewport and writes depth whatever the depth-write state.
// Presenting does not wait for the vertical retrace. The OpenGL driver keeps
// allocations of its own until the process ends, so every call into it runs
// inside a ThirdPartyAllocations scope.
#include "platform/gpu_renderer.h"
#include "platform/leak_scope.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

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

GLenum glBlend(uint32_t b) {
    switch (static_cast<GpuBlend>(b)) {
    case GpuBlend::Zero:
        return GL_ZERO;
    case GpuBlend::One:
        return GL_ONE;
    case GpuBlend::SrcAlpha:
        return GL_SRC_ALPHA;
    case GpuBlend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

GLenum glCmp(uint32_t c) {
    switch (static_cast<GpuCmp>(c)) {
    case GpuCmp::Never:
        return GL_NEVER;
    case GpuCmp::Less:
        return GL_LESS;
    case GpuCmp::Equal:
        return GL_EQUAL;
    case GpuCmp::LessEqual:
        return GL_LEQUAL;
    case GpuCmp::Greater:
        return GL_GREATER;
    case GpuCmp::NotEqual:
        return GL_NOTEQUAL;
    case GpuCmp::GreaterEqual:
        return GL_GEQUAL;
    case GpuCmp::Always:
        return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// The alpha reference (0..255) in OpenGL's 0..1. Some drivers compare in
// 8-bit steps, so it must be exactly a step: the texture and vertex alphas
// are steps too.
float alphaReference(uint32_t ref) { return static_cast<float>(std::min(ref, 255u)) / 255.0f; }

GLenum glArg(uint32_t a) { return static_cast<GpuTextureArg>(a) == GpuTextureArg::Texture ? GL_TEXTURE : GL_PRIMARY_COLOR; }

class OpenGlRenderer : public GpuRenderer {
public:
    ~OpenGlRenderer() override { detach(); }

    bool open(GpuDevice* device, const GpuPresentParams& params) override {
        ThirdPartyAllocations scope;
        window_ = sdlWindow(params.window);
        if (!window_)
            return false;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_)
            return false;
        SDL_GL_MakeCurrent(window_, context_);
        if (!gl_.load() || !SDL_GL_ExtensionSupported("GL_ARB_vertex_array_bgra")) {
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
            return false;
        }
        // The frame loop paces the frames; a failure here (Xvfb) changes nothing.
        SDL_GL_SetSwapInterval(0);
        device_ = device;
        hwnd_ = params.window;
        backWidth_ = params.width;
        backHeight_ = params.height;
        GLint maxSide = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
        GLint maxRenderbuffer = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
        const uint32_t limit = static_cast<uint32_t>(std::max(1, std::min(maxSide, maxRenderbuffer)));
        caps_.maxTextureWidth = std::min(caps_.maxTextureWidth, limit);
        caps_.maxTextureHeight = std::min(caps_.maxTextureHeight, limit);

        gl_.genFramebuffers(1, &fbo_);
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        const uint32_t opaqueWhite = 0xFFFFFFFFu;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &opaqueWhite);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0.0f, 0.0f, 0.0f);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        invalidate();
        addWindowGoneObserver(&OpenGlRenderer::windowGone, this);
        attached_ = true;
        return true;
    }

    GpuCaps caps() const override { return caps_; }
    bool keepsTargetTexels() const override { return false; }
    bool attached() const override { return attached_; }

    bool makeTexture(GpuTexture& t) override {
        ThirdPartyAllocations scope;
        if (!current())
            return !t.isRenderTarget();
        GLuint name = 0;
        glGenTextures(1, &name);
        if (!name)
            return false;
        t.rendererHandle = name;
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_ = name;
        const GLint internal = t.format() == GpuFormat::X8R8G8B8 ? GL_RGB8 : GL_RGBA8;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t.levelCount() - 1));
        for (uint32_t level = 0; level < t.levelCount(); ++level) {
            uint32_t w = 1, h = 1;
            t.levelDesc(level, w, h);
            const void* pixels = level == 0 ? t.texels() : nullptr;
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internal, static_cast<GLsizei>(w),
                         static_cast<GLsizei>(h), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        }
        if (t.levelCount() > 1 && t.texels())
            gl_.generateMipmap(GL_TEXTURE_2D);
        t.appliedSampling = ~0u;
        while (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &name);
            t.rendererHandle = 0;
            boundTexture_ = 0;
            return false;
        }
        return true;
    }

    void uploadTexture(GpuTexture& t) override {
        ThirdPartyAllocations scope;
        const GpuRect& r = t.dirty;
        if (!t.rendererHandle || !t.texels() || r.left >= r.right || r.top >= r.bottom || !current())
            return;
        const GLuint name = static_cast<GLuint>(t.rendererHandle);
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_ = name;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(t.width()));
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV,
                        t.texels() + static_cast<size_t>(r.top) * t.width() + static_cast<size_t>(r.left));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (t.levelCount() > 1)
            gl_.generateMipmap(GL_TEXTURE_2D);
    }

    void dropTexture(GpuTexture& t) override {
        ThirdPartyAllocations scope;
        if (!t.rendererHandle)
            return;
        GLuint name = static_cast<GLuint>(t.rendererHandle);
        t.rendererHandle = 0;
        if (!current())
            return;
        glDeleteTextures(1, &name);
        if (boundTexture_ == name)
            boundTexture_ = 0;
        boundTarget_ = nullptr;
    }

    bool makeDepth(GpuSurface& s) override {
        ThirdPartyAllocations scope;
        if (!current())
            return false;
        GLuint name = 0;
        gl_.genRenderbuffers(1, &name);
        if (!name)
            return false;
        gl_.bindRenderbuffer(GL_RENDERBUFFER, name);
        gl_.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(s.width()),
                                static_cast<GLsizei>(s.height()));
        gl_.bindRenderbuffer(GL_RENDERBUFFER, 0);
        s.rendererHandle = name;
        if (glGetError() != GL_NO_ERROR) {
            dropDepth(s);
            return false;
        }
        return true;
    }

    void dropDepth(GpuSurface& s) override {
        ThirdPartyAllocations scope;
        if (!s.rendererHandle)
            return;
        GLuint name = static_cast<GLuint>(s.rendererHandle);
        s.rendererHandle = 0;
        if (!current())
            return;
        gl_.deleteRenderbuffers(1, &name);
        boundTarget_ = nullptr;
    }

    void uploadIndices(GpuIndexBuffer& b) override {
        ThirdPartyAllocations scope;
        if (!current())
            return;
        GLuint name = static_cast<GLuint>(b.rendererHandle);
        if (!name) {
            gl_.genBuffers(1, &name);
            b.rendererHandle = name;
        }
        gl_.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
        gl_.bufferData(GL_ELEMENT_ARRAY_BUFFER, b.size(), b.indices(), GL_STATIC_DRAW);
        boundIndices_ = name;
    }

    void dropIndices(GpuIndexBuffer& b) override {
        ThirdPartyAllocations scope;
        if (!b.rendererHandle)
            return;
        GLuint name = static_cast<GLuint>(b.rendererHandle);
        b.rendererHandle = 0;
        if (!current())
            return;
        gl_.deleteBuffers(1, &name);
        if (boundIndices_ == name)
            boundIndices_ = 0;
    }

    void clear(const GpuDevice::State& s, uint32_t flags, uint32_t colour, float z) override {
        ThirdPartyAllocations scope;
        if (!current() || !bindTarget(s))
            return;
        applyViewport(s.viewport);
        const GLint y = viewportY(s.viewport);
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(s.viewport.x), y, static_cast<GLsizei>(s.viewport.width),
                  static_cast<GLsizei>(s.viewport.height));
        GLbitfield mask = 0;
        if (flags & GpuClearTarget) {
            glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
                         static_cast<float>(colour >> 24) / 255.0f);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & GpuClearZBuffer) {
            glClearDepth(z);
            glDepthMask(GL_TRUE);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
        // The depth-write state is the device's again.
        if (appliedValid_ && rs_[static_cast<size_t>(GpuRenderState::ZWriteEnable)] == 0)
            glDepthMask(GL_FALSE);
    }

    void draw(const GpuDevice::State& s, int32_t baseVertex, uint32_t, uint32_t, uint32_t startIndex,
              uint32_t primitives) override {
        ThirdPartyAllocations scope;
        if (!current() || !bindTarget(s))
            return;
        if (s.serial != appliedSerial_ || !appliedValid_)
            apply(s);
        if (s.texture && s.texture->rendererHandle) {
            const GLuint name = static_cast<GLuint>(s.texture->rendererHandle);
            if (boundTexture_ != name) {
                glBindTexture(GL_TEXTURE_2D, name);
                boundTexture_ = name;
            }
            applySampling(*s.texture, s.samplerStates, levelZeroSuffices(s, baseVertex, startIndex, primitives));
        }
        const GLuint ib = static_cast<GLuint>(s.indices->rendererHandle);
        if (!ib)
            return;
        if (boundIndices_ != ib) {
            gl_.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
            boundIndices_ = ib;
        }
        const uint8_t* base = s.stream->data() + s.streamOffset + static_cast<size_t>(baseVertex) * 24u;
        glVertexPointer(3, GL_FLOAT, 24, base);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, 24, base + 12);
        glTexCoordPointer(2, GL_FLOAT, 24, base + 16);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(primitives * 3u), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2u));
    }

    void present(std::vector<uint32_t>* capture, uint32_t& width, uint32_t& height) override {
        ThirdPartyAllocations scope;
        if (!current())
            return;
        if (capture) {
            gl_.bindFramebuffer(GL_FRAMEBUFFER, 0);
            boundTarget_ = nullptr;
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
            width = std::min(backWidth_, static_cast<uint32_t>(std::max(dw, 0)));
            height = std::min(backHeight_, static_cast<uint32_t>(std::max(dh, 0)));
            capture->assign(static_cast<size_t>(width) * height, 0u);
            std::vector<uint32_t> rows(capture->size());
            if (!rows.empty()) {
                glReadPixels(0, dh - static_cast<GLint>(height), static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
                for (uint32_t y = 0; y < height; ++y)
                    std::memcpy(capture->data() + static_cast<size_t>(y) * width,
                                rows.data() + static_cast<size_t>(height - 1 - y) * width, width * 4u);
            }
        }
        SDL_GL_SwapWindow(window_);
    }

    bool reset(const GpuPresentParams& params) override {
        ThirdPartyAllocations scope;
        if (!current())
            return false;
        backWidth_ = params.width;
        backHeight_ = params.height;
        invalidate();
        return true;
    }

    bool readTexels(const GpuTexture& t, std::vector<uint32_t>& out) override {
        ThirdPartyAllocations scope;
        if (!t.rendererHandle || !current())
            return false;
        const GLuint name = static_cast<GLuint>(t.rendererHandle);
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_ = name;
        out.assign(static_cast<size_t>(t.width()) * t.height(), 0u);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
        return true;
    }

    void detach() override {
        if (!attached_)
            return;
        ThirdPartyAllocations scope;
        attached_ = false;
        removeWindowGoneObserver(&OpenGlRenderer::windowGone, this);
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            if (fbo_)
                gl_.deleteFramebuffers(1, &fbo_);
            if (white_)
                glDeleteTextures(1, &white_);
            SDL_GL_MakeCurrent(window_, nullptr);
            SDL_GL_DeleteContext(context_);
        }
        fbo_ = white_ = 0;
        context_ = nullptr;
        window_ = nullptr;
    }

private:
    static void windowGone(HWND hwnd, void* self) {
        auto* r = static_cast<OpenGlRenderer*>(self);
        if (hwnd == r->hwnd_ && r->device_)
            r->device_->detachRenderer();
    }

    // Makes the context current (another context may have been used in
    // between); false once the context is gone.
    bool current() {
        if (!attached_ || !context_)
            return false;
        if (SDL_GL_GetCurrentContext() != context_)
            SDL_GL_MakeCurrent(window_, context_);
        return true;
    }

    void invalidate() {
        appliedValid_ = false;
        appliedSerial_ = ~0ull;
        boundTarget_ = nullptr;
        boundDepth_ = nullptr;
        boundTexture_ = 0;
        boundIndices_ = 0;
    }

    bool flipped() const { return targetIsTexture_; }

    GLint viewportY(const GpuViewport& vp) const {
        if (flipped())
            return static_cast<GLint>(vp.y);
        return static_cast<GLint>(targetHeight_) - static_cast<GLint>(vp.y + vp.height);
    }

    void applyViewport(const GpuViewport& vp) {
        glViewport(static_cast<GLint>(vp.x), viewportY(vp), static_cast<GLsizei>(vp.width),
                   static_cast<GLsizei>(vp.height));
        glDepthRange(std::max(0.0f, std::min(1.0f, vp.minZ)), std::max(0.0f, std::min(1.0f, vp.maxZ)));
    }

    // Binds the framebuffer the device's target and depth surface describe;
    // false if it cannot be drawn into.
    bool bindTarget(const GpuDevice::State& s) {
        if (s.target == boundTarget_ && s.depth == boundDepth_)
            return targetComplete_;
        boundTarget_ = s.target;
        boundDepth_ = s.depth;
        appliedValid_ = false;
        const GpuSurface* t = s.target;
        if (!t) {
            targetComplete_ = false;
            return false;
        }
        if (t->kind() == GpuSurfaceKind::BackBuffer) {
            gl_.bindFramebuffer(GL_FRAMEBUFFER, 0);
            targetIsTexture_ = false;
            targetHeight_ = backHeight_;
            targetComplete_ = true;
            return true;
        }
        const GLuint colour = t->texture() ? static_cast<GLuint>(t->texture()->rendererHandle) : 0;
        const GLuint depth = s.depth && s.depth->kind() == GpuSurfaceKind::Depth
                                 ? static_cast<GLuint>(s.depth->rendererHandle)
                                 : 0;
        gl_.bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        gl_.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        gl_.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        targetIsTexture_ = true;
        targetHeight_ = t->height();
        targetComplete_ = colour != 0 && gl_.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        return targetComplete_;
    }

    void enable(GLenum cap, bool on) {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }

    void apply(const GpuDevice::State& s) {
        const bool all = !appliedValid_;
        const uint32_t* rs = s.renderStates;
        auto changedRs = [&](GpuRenderState st) {
            const size_t i = static_cast<size_t>(st);
            return all || rs_[i] != rs[i];
        };
        auto rsv = [&](GpuRenderState st) { return rs[static_cast<size_t>(st)]; };

        if (changedRs(GpuRenderState::ZEnable))
            enable(GL_DEPTH_TEST, rsv(GpuRenderState::ZEnable) != 0);
        if (changedRs(GpuRenderState::ZWriteEnable))
            glDepthMask(rsv(GpuRenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
        if (changedRs(GpuRenderState::ZFunc))
            glDepthFunc(glCmp(rsv(GpuRenderState::ZFunc)));
        if (changedRs(GpuRenderState::AlphaTestEnable))
            enable(GL_ALPHA_TEST, rsv(GpuRenderState::AlphaTestEnable) != 0);
        if (changedRs(GpuRenderState::AlphaRef) || changedRs(GpuRenderState::AlphaFunc))
            glAlphaFunc(glCmp(rsv(GpuRenderState::AlphaFunc)),
                        alphaReference(rsv(GpuRenderState::AlphaRef)));
        if (changedRs(GpuRenderState::AlphaBlendEnable))
            enable(GL_BLEND, rsv(GpuRenderState::AlphaBlendEnable) != 0);
        if (changedRs(GpuRenderState::SrcBlend) || changedRs(GpuRenderState::DestBlend))
            glBlendFunc(glBlend(rsv(GpuRenderState::SrcBlend)), glBlend(rsv(GpuRenderState::DestBlend)));
        if (changedRs(GpuRenderState::CullMode) || all) {
            const auto cull = static_cast<GpuCull>(rsv(GpuRenderState::CullMode));
            enable(GL_CULL_FACE, cull != GpuCull::None);
            glCullFace(GL_BACK);
            // The back buffer is seen through OpenGL's y-up window, which turns
            // the screen's windings over; a flipped render target does not.
            const bool cullScreenCcw = cull == GpuCull::CounterClockwise;
            glFrontFace(cullScreenCcw == flipped() ? GL_CCW : GL_CW);
        }
        if (changedRs(GpuRenderState::Lighting)) {
            enable(GL_LIGHTING, rsv(GpuRenderState::Lighting) != 0);
            enable(GL_COLOR_MATERIAL, rsv(GpuRenderState::Lighting) != 0);
        }
        if (changedRs(GpuRenderState::NormalizeNormals))
            enable(GL_NORMALIZE, rsv(GpuRenderState::NormalizeNormals) != 0);
        std::memcpy(rs_, rs, sizeof rs_);

        const uint32_t* ts = s.stageStates;
        if (all || std::memcmp(ts_, ts, sizeof ts_) != 0) {
            applyCombine(false, ts[static_cast<size_t>(GpuStageState::ColorOp)],
                         ts[static_cast<size_t>(GpuStageState::ColorArg1)],
                         ts[static_cast<size_t>(GpuStageState::ColorArg2)]);
            applyCombine(true, ts[static_cast<size_t>(GpuStageState::AlphaOp)],
                         ts[static_cast<size_t>(GpuStageState::AlphaArg1)],
                         ts[static_cast<size_t>(GpuStageState::AlphaArg2)]);
            std::memcpy(ts_, ts, sizeof ts_);
        }

        GLuint name = white_;
        if (s.texture && s.texture->rendererHandle)
            name = static_cast<GLuint>(s.texture->rendererHandle);
        if (name != boundTexture_ || all) {
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture_ = name;
        }

        const auto& tf = s.transforms;
        const size_t world = static_cast<size_t>(GpuTransform::World);
        const size_t view = static_cast<size_t>(GpuTransform::View);
        const size_t proj = static_cast<size_t>(GpuTransform::Projection);
        if (all || std::memcmp(&tf[proj], &projection_, sizeof(Matrix)) != 0 || flippedApplied_ != flipped()) {
            projection_ = tf[proj];
            flippedApplied_ = flipped();
            // Clip depth 0..1 becomes -1..1; a render target is drawn upside
            // down so that its row 0 holds the top.
            Matrix depth = matrixIdentity();
            depth.m[2][2] = 2.0f;
            depth.m[3][2] = -1.0f;
            Matrix m = matrixMultiply(projection_, depth);
            if (flipped())
                m = matrixMultiply(m, matrixScaling(1.0f, -1.0f, 1.0f));
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(&m.m[0][0]);
        }
        const bool lightsChanged = all || s.lightSerial != lightSerial_;
        if (all || lightsChanged || std::memcmp(&tf[world], &world_, sizeof(Matrix)) != 0 ||
            std::memcmp(&tf[view], &view_, sizeof(Matrix)) != 0) {
            world_ = tf[world];
            view_ = tf[view];
            glMatrixMode(GL_MODELVIEW);
            if (lightsChanged) {
                // Lights are placed in world space: set them under the view alone.
                glLoadMatrixf(&view_.m[0][0]);
                applyLights(s);
            }
            const Matrix wv = matrixMultiply(world_, view_);
            glLoadMatrixf(&wv.m[0][0]);
        }
        applyViewport(s.viewport);
        appliedValid_ = true;
        appliedSerial_ = s.serial;
    }

    void applyCombine(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2) {
        const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
        const GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB;
        const GLenum src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
        const GLenum operand0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB;
        const GLenum operand1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
        const GLint operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
        GLint mode = GL_MODULATE;
        GLint a = static_cast<GLint>(glArg(arg1)), b = static_cast<GLint>(glArg(arg2));
        switch (static_cast<GpuTextureOp>(op)) {
        case GpuTextureOp::Modulate:
            mode = GL_MODULATE;
            break;
        case GpuTextureOp::Add:
            mode = GL_ADD;
            break;
        case GpuTextureOp::SelectArg1:
            mode = GL_REPLACE;
            break;
        case GpuTextureOp::SelectArg2:
            mode = GL_REPLACE;
            a = b;
            break;
        case GpuTextureOp::Disable:
            mode = GL_REPLACE;
            a = GL_PRIMARY_COLOR;
            break;
        }
        glTexEnvi(GL_TEXTURE_ENV, combine, mode);
        glTexEnvi(GL_TEXTURE_ENV, src0, a);
        glTexEnvi(GL_TEXTURE_ENV, src1, b);
        glTexEnvi(GL_TEXTURE_ENV, operand0, operand);
        glTexEnvi(GL_TEXTURE_ENV, operand1, operand);
    }

    // Whether the draw would read only the texture's first level: the
    // nearest-level mipmap filter is in use, and no triangle of the draw
    // shrinks its texels (each pixel step covers at most one texel, by a
    // measure no smaller than any a GPU takes for the level of detail), under
    // a transform without perspective. The first level is then the one the
    // filter picks at every pixel, and sampling without the mipmaps gives the
    // same pixels for much less work on a software rasterizer. Pictures have
    // every mipmap level and are mostly drawn one to one.
    bool levelZeroSuffices(const GpuDevice::State& s, int32_t baseVertex, uint32_t startIndex,
                           uint32_t primitives) const {
        const GpuTexture& t = *s.texture;
        if (t.levelCount() < 2 ||
            static_cast<GpuFilter>(s.samplerStates[static_cast<size_t>(GpuSamplerState::MipFilter)]) !=
                GpuFilter::Point ||
            !s.stream || !s.indices)
            return false;
        const Matrix m = matrixMultiply(
            matrixMultiply(s.transforms[static_cast<size_t>(GpuTransform::World)],
                           s.transforms[static_cast<size_t>(GpuTransform::View)]),
            s.transforms[static_cast<size_t>(GpuTransform::Projection)]);
        if (m.m[0][3] != 0.0f || m.m[1][3] != 0.0f || m.m[2][3] != 0.0f || m.m[3][3] != 1.0f)
            return false;
        // Vertex space to pixels: the transform, then the viewport's half size.
        const float sx = 0.5f * static_cast<float>(s.viewport.width), sy = 0.5f * static_cast<float>(s.viewport.height);
        const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
        // The device has checked that every index of the draw reaches a vertex
        // inside the stream.
        const uint8_t* vertices = s.stream->data() + s.streamOffset + static_cast<size_t>(baseVertex) * 24u;
        const uint16_t* index = s.indices->indices() + startIndex;
        constexpr float kLimit = 1.0f + 1.0f / 64.0f;
        for (uint32_t tri = 0; tri < primitives; ++tri, index += 3) {
            float px[3], py[3], tu[3], tv[3];
            for (int k = 0; k < 3; ++k) {
                float v[5];
                const uint8_t* p = vertices + static_cast<size_t>(index[k]) * 24u;
                std::memcpy(v, p, 12);
                std::memcpy(v + 3, p + 16, 8);
                px[k] = (v[0] * m.m[0][0] + v[1] * m.m[1][0] + v[2] * m.m[2][0] + m.m[3][0]) * sx;
                py[k] = (v[0] * m.m[0][1] + v[1] * m.m[1][1] + v[2] * m.m[2][1] + m.m[3][1]) * sy;
                tu[k] = v[3] * tw;
                tv[k] = v[4] * th;
            }
            const float e1x = px[1] - px[0], e1y = py[1] - py[0], e2x = px[2] - px[0], e2y = py[2] - py[0];
            const float det = e1x * e2y - e2x * e1y;
            if (det == 0.0f)
                continue; // covers no pixel
            const float t1u = tu[1] - tu[0], t1v = tv[1] - tv[0], t2u = tu[2] - tu[0], t2v = tv[2] - tv[0];
            // Texels per pixel along x and along y (the screen-to-texture map).
            const float dudx = (t1u * e2y - t2u * e1y) / det, dvdx = (t1v * e2y - t2v * e1y) / det;
            const float dudy = (t2u * e1x - t1u * e2x) / det, dvdy = (t2v * e1x - t1v * e2x) / det;
            // The sum of the components bounds every measure of the step.
            if (!(std::fabs(dudx) + std::fabs(dvdx) <= kLimit) || !(std::fabs(dudy) + std::fabs(dvdy) <= kLimit))
                return false;
        }
        return true;
    }

    void applySampling(GpuTexture& t, const uint32_t* ss, bool levelZeroOnly) {
        const uint32_t mag = ss[static_cast<size_t>(GpuSamplerState::MagFilter)];
        const uint32_t min = ss[static_cast<size_t>(GpuSamplerState::MinFilter)];
        const uint32_t mip = ss[static_cast<size_t>(GpuSamplerState::MipFilter)];
        const uint32_t u = ss[static_cast<size_t>(GpuSamplerState::AddressU)];
        const uint32_t v = ss[static_cast<size_t>(GpuSamplerState::AddressV)];
        const uint32_t key = mag | (min << 4) | (mip << 8) | (u << 12) | (v << 16) | (levelZeroOnly ? 1u << 20 : 0u);
        if (t.appliedSampling == key)
            return;
        t.appliedSampling = key;
        const bool linear = static_cast<GpuFilter>(min) == GpuFilter::Linear;
        // The first level alone when it is the one the nearest-level filter
        // would read.
        GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
        if (static_cast<GpuFilter>(mip) == GpuFilter::Point && !levelZeroOnly)
            minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (static_cast<GpuFilter>(mip) == GpuFilter::Linear)
            minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        static_cast<GpuFilter>(mag) == GpuFilter::Linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                        static_cast<GpuAddress>(u) == GpuAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                        static_cast<GpuAddress>(v) == GpuAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }

    void applyLights(const GpuDevice::State& s) {
        GLint maxLights = 8;
        glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
        for (GLint i = 0; i < maxLights; ++i)
            glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
        for (const auto& entry : s.lights) {
            if (entry.first >= static_cast<uint32_t>(maxLights))
                continue;
            const GLenum id = static_cast<GLenum>(GL_LIGHT0 + entry.first);
            const GpuLight& l = entry.second.first;
            const float diffuse[4] = {l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a};
            const float specular[4] = {l.specular.r, l.specular.g, l.specular.b, l.specular.a};
            const float ambient[4] = {l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a};
            glLightfv(id, GL_DIFFUSE, diffuse);
            glLightfv(id, GL_SPECULAR, specular);
            glLightfv(id, GL_AMBIENT, ambient);
            if (l.type == GpuLightType::Directional) {
                const float towards[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0.0f};
                glLightfv(id, GL_POSITION, towards);
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            } else {
                const float at[4] = {l.position[0], l.position[1], l.position[2], 1.0f};
                glLightfv(id, GL_POSITION, at);
                if (l.type == GpuLightType::Spot) {
                    glLightfv(id, GL_SPOT_DIRECTION, l.direction);
                    glLightf(id, GL_SPOT_CUTOFF, std::min(90.0f, l.phi * 0.5f * 57.29578f));
                    glLightf(id, GL_SPOT_EXPONENT, std::max(0.0f, std::min(128.0f, l.falloff)));
                } else {
                    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
                }
                glLightf(id, GL_CONSTANT_ATTENUATION, l.attenuation0);
                glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
                glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
            }
            enable(id, entry.second.second);
        }
        lightSerial_ = s.lightSerial;
    }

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
};

} // namespace

std::unique_ptr<GpuRenderer> makeOpenGlRenderer() { return std::make_unique<OpenGlRenderer>(); }

} // namespace plat
