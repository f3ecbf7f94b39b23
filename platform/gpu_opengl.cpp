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
// The process keeps the heap memory it frees (up to a limit), which the
// software rasterizer frees and takes again every frame.
// Presenting does not wait for the vertical retrace. The OpenGL driver keeps
// allocations of its own until the process ends, so every call into it runs
// inside a ThirdPartyAllocations scope.
//
// Here: the context, the objects made for the device, the draw targets,
// clears, draws and presents; the states in gpu_opengl_state.cpp.
#include "platform/gpu_opengl.h"

#include "platform/leak_scope.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// The software rasterizer frees the memory of every frame's scene when the
// frame is done and takes it again for the next one: megabytes for thousands
// of quads. With the C library's defaults the heap's top is handed back to
// the kernel each time (beyond 128 KB free) and the next frame faults it in
// again page by page, each hand-back flushing the TLB of every processor the
// rasterizer's threads ran on: for 8000 small quads 1000 to 1700 page faults
// a frame (the more draws, the more) and up to half the frame's time, or
// none, as what the process freed before has moved the library's limits. Up
// to 64 MB of freed top stays with the process, and blocks below 4 MB come
// from the heap (about where the library's own limit ends up once blocks that
// large have been freed). The setting is the process's, made once; the
// address sanitizer's allocator ignores it.
void keepFreedMemory() {
    static const bool done = [] {
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        return true;
    }();
    (void)done;
}

} // namespace

bool OpenGlRenderer::open(GpuDevice* device, const GpuPresentParams& params) {
    ThirdPartyAllocations scope;
    keepFreedMemory();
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

bool OpenGlRenderer::makeTexture(GpuTexture& t) {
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

void OpenGlRenderer::uploadTexture(GpuTexture& t) {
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

void OpenGlRenderer::dropTexture(GpuTexture& t) {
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

bool OpenGlRenderer::makeDepth(GpuSurface& s) {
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

void OpenGlRenderer::dropDepth(GpuSurface& s) {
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

void OpenGlRenderer::uploadIndices(GpuIndexBuffer& b) {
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

void OpenGlRenderer::dropIndices(GpuIndexBuffer& b) {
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

void OpenGlRenderer::clear(const GpuDevice::State& s, uint32_t flags, uint32_t colour, float z) {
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

void OpenGlRenderer::draw(const GpuDevice::State& s, int32_t baseVertex, uint32_t, uint32_t, uint32_t startIndex,
                          uint32_t primitives) {
    ThirdPartyAllocations scope;
    if (!current() || !bindTarget(s))
        return;
    // The texture is not among the states apply() hands over: a change of
    // texture alone (most changes between draws) binds it and nothing else.
    if (s.serial != appliedSerial_ || !appliedValid_)
        apply(s);
    const bool textured = s.texture && s.texture->rendererHandle;
    const GLuint name = textured ? static_cast<GLuint>(s.texture->rendererHandle) : white_;
    if (boundTexture_ != name) {
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_ = name;
    }
    if (textured)
        applySampling(*s.texture, s.samplerStates, levelZeroSuffices(s, baseVertex, startIndex, primitives));
    const GLuint ib = static_cast<GLuint>(s.indices->rendererHandle);
    if (!ib)
        return;
    if (boundIndices_ != ib) {
        gl_.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
        boundIndices_ = ib;
    }
    // The arrays are read from this address when the draw is made: pointing
    // them at the same address again would change nothing.
    const uint8_t* base = s.stream->data() + s.streamOffset + static_cast<size_t>(baseVertex) * 24u;
    if (base != arrays_) {
        glVertexPointer(3, GL_FLOAT, 24, base);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, 24, base + 12);
        glTexCoordPointer(2, GL_FLOAT, 24, base + 16);
        arrays_ = base;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(primitives * 3u), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2u));
}

void OpenGlRenderer::present(std::vector<uint32_t>* capture, uint32_t& width, uint32_t& height) {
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

bool OpenGlRenderer::reset(const GpuPresentParams& params) {
    ThirdPartyAllocations scope;
    if (!current())
        return false;
    backWidth_ = params.width;
    backHeight_ = params.height;
    invalidate();
    return true;
}

bool OpenGlRenderer::readTexels(const GpuTexture& t, std::vector<uint32_t>& out) {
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

void OpenGlRenderer::detach() {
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

void OpenGlRenderer::windowGone(HWND hwnd, void* self) {
    auto* r = static_cast<OpenGlRenderer*>(self);
    if (hwnd == r->hwnd_ && r->device_)
        r->device_->detachRenderer();
}

// Makes the context current (another context may have been used in
// between); false once the context is gone.
bool OpenGlRenderer::current() {
    if (!attached_ || !context_)
        return false;
    if (SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(window_, context_);
    return true;
}

void OpenGlRenderer::invalidate() {
    appliedValid_ = false;
    appliedSerial_ = ~0ull;
    boundTarget_ = nullptr;
    boundDepth_ = nullptr;
    boundTexture_ = 0;
    boundIndices_ = 0;
    viewportValid_ = false;
    arrays_ = nullptr;
}

GLint OpenGlRenderer::viewportY(const GpuViewport& vp) const {
    if (flipped())
        return static_cast<GLint>(vp.y);
    return static_cast<GLint>(targetHeight_) - static_cast<GLint>(vp.y + vp.height);
}

void OpenGlRenderer::applyViewport(const GpuViewport& vp) {
    // The context's viewport, whichever framebuffer is bound.
    const GLint rect[4] = {static_cast<GLint>(vp.x), viewportY(vp), static_cast<GLint>(vp.width),
                           static_cast<GLint>(vp.height)};
    const float range[2] = {std::max(0.0f, std::min(1.0f, vp.minZ)), std::max(0.0f, std::min(1.0f, vp.maxZ))};
    if (viewportValid_ && std::memcmp(rect, viewport_, sizeof rect) == 0 &&
        std::memcmp(range, depthRange_, sizeof range) == 0)
        return;
    glViewport(rect[0], rect[1], rect[2], rect[3]);
    glDepthRange(range[0], range[1]);
    std::memcpy(viewport_, rect, sizeof rect);
    std::memcpy(depthRange_, range, sizeof range);
    viewportValid_ = true;
}

// Binds the framebuffer the device's target and depth surface describe;
// false if it cannot be drawn into.
bool OpenGlRenderer::bindTarget(const GpuDevice::State& s) {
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

std::unique_ptr<GpuRenderer> makeOpenGlRenderer() { return std::make_unique<OpenGlRenderer>(); }

} // namespace plat
