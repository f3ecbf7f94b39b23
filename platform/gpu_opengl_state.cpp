// The OpenGL back end's state: what the device's render, stage and sampler
// states, transforms and lights become in OpenGL's fixed function, handed
// over only where they differ from what was last applied.
#include "platform/gpu_opengl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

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

} // namespace

void OpenGlRenderer::enable(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void OpenGlRenderer::apply(const GpuDevice::State& s) {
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

void OpenGlRenderer::applyCombine(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2) {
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
bool OpenGlRenderer::levelZeroSuffices(const GpuDevice::State& s, int32_t baseVertex, uint32_t startIndex,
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

void OpenGlRenderer::applySampling(GpuTexture& t, const uint32_t* ss, bool levelZeroOnly) {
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

void OpenGlRenderer::applyLights(const GpuDevice::State& s) {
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

} // namespace plat
