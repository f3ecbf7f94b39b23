// The graphics driver's device (made, reset when lost, its 2-D and 3-D
// states), its scenes and the batching of quads, and the operations the game
// does not call (clipping, the world transform, lights). Textures and render
// targets are in CgxDX9_textures.cpp.
#include "engine/CgxDX9.h"

#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "engine/gxObjects.h"
#include "engine/log.h"
#include "platform/matrix.h"

#include <cstring>

namespace {
// The one driver object: instance() makes it, current() only looks at it, and the destructor
// clears the pointer so that a later instance() makes a fresh one.
CgxDX9* g_gx = nullptr;

using gxObjects::releaseObject;
using gxObjects::tex;
using plat::GpuResult;
using plat::gpuValue;

constexpr uint32_t kVertexFormat = plat::GpuFvfXyz | plat::GpuFvfDiffuse | plat::GpuFvfTex1;
// A vertex is 24 bytes (three floats of position, a 32-bit colour, two floats of texture
// coordinates), so 192000 / 24 = 8000. This size, kIndexBytes and maxQuads must change together,
// or renderQuad writes past the end of the buffer.
constexpr uint32_t kVertexBytes = 192000; // 8000 vertices: 2000 quads
constexpr uint32_t kIndexBytes = 24000;   // 12000 16-bit indices
constexpr uint32_t kStride = sizeof(gxVertex);

// Splits 0xAARRGGBB into floats and scales all four, alpha too: 0xFF800000 at scale 0.6 gives r =
// 128 / 255 * 0.6, about 0.30, and a = 0.6.
plat::GpuColour colourOf(uint32_t argb, float scale) {
    plat::GpuColour c;
    c.r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f * scale;
    c.g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f * scale;
    c.b = static_cast<float>(argb & 0xFF) / 255.0f * scale;
    c.a = static_cast<float>(argb >> 24) / 255.0f * scale;
    return c;
}

// Zero, negative and NaN input all give 0, so create() does not cast a negative size to unsigned;
// 799.9 gives 799.
int32_t truncated(float v) { return v > 0.0f ? static_cast<int32_t>(v) : 0; }
} // namespace

CgxDX9* CgxDX9::instance() {
    if (!g_gx)
        g_gx = new CgxDX9();
    return g_gx;
}

CgxDX9* CgxDX9::current() { return g_gx; }

CgxDX9::~CgxDX9() {
    if (g_gx == this)
        g_gx = nullptr;
}

// Without a VorloDevice both sizes read as 0, which setPerspective allows for before it divides.
float CgxDX9::settingsWidth() const { return device ? device->config.width : 0.0f; }
float CgxDX9::settingsHeight() const { return device ? device->config.height : 0.0f; }

// ---------------------------------------------------------------- device

bool CgxDX9::create() {
    logPrint("info::GX::DX9::begin create gx!\n");
    d3d = plat::GpuSystem::create(plat::gpuSdkVersion);
    if (!d3d)
        return false;
    plat::GpuCaps caps;
    d3d->caps(caps);
    const bool hardwareVertexProcessing = caps.hardwareTransformAndLight;

    plat::HWND hwnd = device && device->os ? device->os->getHwnd() : nullptr;
    plat::GpuPresentParams p;
    p.width = static_cast<uint32_t>(truncated(settingsWidth()));
    p.height = static_cast<uint32_t>(truncated(settingsHeight()));
    p.format = plat::GpuFormat::A8R8G8B8;
    p.backBufferCount = 1;
    p.multiSample = 0;
    p.multiSampleQuality = 0;
    p.window = hwnd;
    p.autoDepth = true;
    p.depthFormat = plat::GpuFormat::D16;
    p.flags = 0;
    p.refreshRate = 0;
    p.presentImmediate = true;
    // Both sets are filled in now because resetDevice picks one by the full-screen setting at the
    // time of the reset; the size in them stays the one read here.
    windowedParams = p;
    windowedParams.swapFlip = false;
    windowedParams.windowed = true;
    fullScreenParams = p;
    fullScreenParams.swapFlip = true;
    fullScreenParams.windowed = false;

    const bool full = device && device->config.fullScreen != 0;
    // Without a window createDevice is not tried at all. On failure d3dDevice goes back to null,
    // which is what the scene and drawing methods test before they touch the device.
    if (!hwnd || d3d->createDevice(hwnd, hardwareVertexProcessing, full ? fullScreenParams : windowedParams,
                                   &d3dDevice) != GpuResult::Ok) {
        d3dDevice = nullptr;
        logPrint("ERROR::GX::DX9::gx device create failed!!\n");
        d3d->release();
        d3d = nullptr;
        return false;
    }
    logPrint("info::GX::DX9::gx device create successful!\n");
    // d3d only serves to query the capabilities and make the device, so it is released here as on
    // the failing path; later resets go through d3dDevice.
    d3d->release();
    d3d = nullptr;
    in3D = false;
    restoreResources();
    logPrint("info::GX::DX9::gx create complete!\n");
    return true;
}

void CgxDX9::destroy() {
    // The count covers loaded and created textures and also those inside render targets, so a
    // target that has not been freed shows up here too.
    if (liveTextures == 0)
        logPrint("info::GX::DX9::texture left is %d,no leak\n", liveTextures);
    else
        logPrint("ERROR::GX::DX9::texture left is %d,please check!\n", liveTextures);
    lockedVertices = nullptr;
    releaseObject(vertexBuffer);
    releaseObject(indexBuffer);
    releaseObject(backBuffer);
    releaseObject(backDepth);
    releaseObject(d3dDevice);
}

// Runs on a fresh device and after each successful reset, when no earlier buffer, state or
// transform can be relied on. The cached texture and blend flags set at the end must match the
// device: nothing bound, and the alpha blending that set2DStates chose. Otherwise renderQuad would
// skip a change it needs.
void CgxDX9::restoreResources() {
    d3dDevice->getRenderTarget(0, &backBuffer);
    d3dDevice->getDepthSurface(&backDepth);
    for (gxRenderTarget* rt : renderTargets)
        makeTargetObjects(rt);
    createBuffers();
    set2DStates();
    setProjection2D(settingsWidth(), settingsHeight());
    currentTexture = 0;
    queuedQuads = 0;
    currentBlend = gxBlendAlpha;
}

// Both buffers live in the default pool, which does not survive a device reset, so resetDevice
// releases them and restoreResources makes them here again.
void CgxDX9::createBuffers() {
    if (d3dDevice->createVertexBuffer(kVertexBytes, plat::GpuUsageWriteOnly, kVertexFormat, plat::GpuPool::Default,
                                      &vertexBuffer) != GpuResult::Ok) {
        vertexBuffer = nullptr;
        logPrint("ERROR::GX::DX9::Can't create vertex buffer\n");
    }
    d3dDevice->setFvf(kVertexFormat);
    d3dDevice->setStreamSource(0, vertexBuffer, 0, kStride);

    if (d3dDevice->createIndexBuffer(kIndexBytes, plat::GpuUsageWriteOnly, plat::GpuPool::Default, &indexBuffer) !=
        GpuResult::Ok) {
        indexBuffer = nullptr;
        logPrint("ERROR::GX::DX9::Can't create index buffer\n");
        return;
    }
    void* p = nullptr;
    if (indexBuffer->lock(0, 0, &p, 0) != GpuResult::Ok) {
        logPrint("ERROR::GX::DX9::Can't lock index buffer\n");
    } else {
        auto* indices = static_cast<uint16_t*>(p);
        // The index pattern is the same for every batch, so it is written once. Two triangles
        // share the diagonal between corners 0 and 2: quad 1 has n = 4 and gets 4, 5, 6, 6, 7, 4
        // at positions 6 to 11. The last quad ends at vertex 7999, well inside 16 bits.
        for (int32_t q = 0; q < maxQuads; ++q) {
            const auto n = static_cast<uint16_t>(4 * q);
            uint16_t* i = indices + 6 * q;
            i[0] = n;
            i[1] = static_cast<uint16_t>(n + 1);
            i[2] = static_cast<uint16_t>(n + 2);
            i[3] = static_cast<uint16_t>(n + 2);
            i[4] = static_cast<uint16_t>(n + 3);
            i[5] = n;
        }
        indexBuffer->unlock();
    }
    d3dDevice->setIndices(indexBuffer);
}

void CgxDX9::set2DStates() {
    using plat::GpuRenderState;
    using plat::GpuSamplerState;
    using plat::GpuStageState;
    plat::GpuDevice* d = d3dDevice;
    d->setRenderState(GpuRenderState::Lighting, 0);
    d->setRenderState(GpuRenderState::FogEnable, 0);
    d->setRenderState(GpuRenderState::SpecularEnable, 0);
    d->setRenderState(GpuRenderState::AlphaBlendEnable, 1);
    d->setRenderState(GpuRenderState::SrcBlend, gpuValue(plat::GpuBlend::SrcAlpha));
    d->setRenderState(GpuRenderState::DestBlend, gpuValue(plat::GpuBlend::InvSrcAlpha));
    // Pixels whose final alpha is 0 are thrown away; with a reference of 1, an alpha of 1 out of
    // 255 still passes.
    d->setRenderState(GpuRenderState::AlphaTestEnable, 1);
    d->setRenderState(GpuRenderState::AlphaRef, 1);
    d->setRenderState(GpuRenderState::AlphaFunc, gpuValue(plat::GpuCmp::GreaterEqual));
    // Colour and alpha are both texture times vertex colour, so an opaque white vertex colour
    // leaves the texel as it is.
    d->setTextureStageState(0, GpuStageState::ColorOp, gpuValue(plat::GpuTextureOp::Modulate));
    d->setTextureStageState(0, GpuStageState::ColorArg1, gpuValue(plat::GpuTextureArg::Texture));
    d->setTextureStageState(0, GpuStageState::ColorArg2, gpuValue(plat::GpuTextureArg::Diffuse));
    d->setTextureStageState(0, GpuStageState::AlphaOp, gpuValue(plat::GpuTextureOp::Modulate));
    d->setTextureStageState(0, GpuStageState::AlphaArg1, gpuValue(plat::GpuTextureArg::Texture));
    d->setTextureStageState(0, GpuStageState::AlphaArg2, gpuValue(plat::GpuTextureArg::Diffuse));
    d->setSamplerState(0, GpuSamplerState::MagFilter, gpuValue(plat::GpuFilter::Point));
    d->setSamplerState(0, GpuSamplerState::MinFilter, gpuValue(plat::GpuFilter::Point));
    d->setSamplerState(0, GpuSamplerState::MipFilter, gpuValue(plat::GpuFilter::Point));
}

// Sets only what differs from 2-D: blending, the alpha test and the texture stage carry over from
// set2DStates. begin2D calls that method again to turn lighting, specular and linear filtering
// back off.
void CgxDX9::set3DStates() {
    using plat::GpuRenderState;
    using plat::GpuSamplerState;
    plat::GpuDevice* d = d3dDevice;
    d->setRenderState(GpuRenderState::Lighting, 1);
    // Normals are brought back to unit length after the transform; a scaling world matrix would
    // otherwise change how bright the lighting comes out.
    d->setRenderState(GpuRenderState::NormalizeNormals, 1);
    d->setRenderState(GpuRenderState::SpecularEnable, 1);
    d->setSamplerState(0, GpuSamplerState::MagFilter, gpuValue(plat::GpuFilter::Linear));
    d->setSamplerState(0, GpuSamplerState::MinFilter, gpuValue(plat::GpuFilter::Linear));
    d->setSamplerState(0, GpuSamplerState::MipFilter, gpuValue(plat::GpuFilter::Point));
}

// (0, 0) is the top-left corner of the target and y grows downward; OpenGL
// puts texel centres on pixel centres by itself, so there is no half-pixel
// shift.
void CgxDX9::setProjection2D(float width, float height) {
    // The matrices apply from left to right: y is negated, then moved down by the height. With a
    // height of 600, y = 0 becomes 600, the top edge of the projection, and y = 600 becomes 0, the
    // bottom edge.
    plat::Matrix m = plat::matrixMultiply(plat::matrixScaling(1.0f, -1.0f, 1.0f),
                                          plat::matrixTranslation(0.0f, height, 0.0f));
    m = plat::matrixMultiply(m, plat::matrixOrthoOffCenterLH(0.0f, width, 0.0f, height, -1.0f, 1.0f));
    d3dDevice->setTransform(plat::GpuTransform::Projection, m);
    d3dDevice->setTransform(plat::GpuTransform::View, plat::matrixIdentity());
    d3dDevice->setTransform(plat::GpuTransform::World, plat::matrixIdentity());
}

// The vertical field of view is 90 degrees (1.5707964 radians) and depth runs from 1 to 1000. A
// height of 0 gives an aspect of 1 instead of a division by zero.
void CgxDX9::setPerspective() {
    const float h = settingsHeight();
    const float aspect = h != 0.0f ? settingsWidth() / h : 1.0f;
    d3dDevice->setTransform(plat::GpuTransform::Projection,
                            plat::matrixPerspectiveFovLH(1.5707964f, aspect, 1.0f, 1000.0f));
}

// The order matters: Direct3D 9 refuses a reset while default-pool objects are alive, so the
// surfaces, target textures and buffers go first. Managed textures stay. The objects are made
// again only once the reset has succeeded, and restoreFunc runs last so that the callback finds
// the driver's resources restored.
bool CgxDX9::resetDevice() {
    if (lockedVertices && vertexBuffer)
        vertexBuffer->unlock();
    lockedVertices = nullptr;
    releaseObject(backBuffer);
    releaseObject(backDepth);
    // The targets keep their marks of what to make again.
    for (gxRenderTarget* rt : renderTargets) {
        if (rt->texture) {
            tex(rt->texture)->release();
            rt->texture = 0;
            --liveTextures;
        }
        releaseObject(rt->depth);
    }
    // Unbinding comes before the release, since the device holds its own reference to a bound
    // buffer and would keep it alive.
    d3dDevice->setIndices(nullptr);
    releaseObject(indexBuffer);
    d3dDevice->setStreamSource(0, nullptr, 0, 0);
    releaseObject(vertexBuffer);

    const bool full = device && device->config.fullScreen != 0;
    if (d3dDevice->reset(full ? fullScreenParams : windowedParams) != GpuResult::Ok) {
        // Nothing is made on a device that is not back; a later begin tries again.
        resetPending = true;
        return false;
    }
    resetPending = false;
    restoreResources();
    if (restoreFunc)
        restoreFunc();
    return true;
}

// The argument is not used: resetDevice takes the mode from the device's config.
void CgxDX9::reset(bool) {
    if (d3dDevice)
        resetDevice();
}

// A lost device cannot be reset yet, so the frame is skipped. Once the device reports that it can
// be reset, the reset happens here, at the start of a scene. resetPending forces another try after
// a failure, because the buffers and target textures were already released by then.
bool CgxDX9::readyForScene() {
    if (!d3dDevice)
        return false;
    const GpuResult level = d3dDevice->testCooperativeLevel();
    if (level == GpuResult::DeviceLost)
        return false;
    if (level == GpuResult::DeviceNotReset || resetPending)
        return resetDevice();
    return true;
}

// A failed lock leaves lockedVertices null, which renderQuad takes as the sign to drop its quads.
void CgxDX9::lockVertices() {
    void* p = nullptr;
    if (vertexBuffer && vertexBuffer->lock(0, 0, &p, 0) == GpuResult::Ok)
        lockedVertices = static_cast<gxVertex*>(p);
    else
        lockedVertices = nullptr;
}

// The vertex buffer must be unlocked before this is called. Three queued quads draw 12 vertices as
// 6 triangles; both offsets are 0 because each batch fills the buffer from its start.
void CgxDX9::drawQueue() {
    const auto n = static_cast<uint32_t>(queuedQuads);
    d3dDevice->drawIndexedPrimitive(plat::GpuPrimitive::TriangleList, 0, 0, 4 * n, 0, 2 * n);
}

// Draws with the texture and blend state now on the device, so it has to run before either
// changes. The next quad then goes to slot 0, over vertices that have been drawn.
void CgxDX9::flushQueue() {
    if (vertexBuffer)
        vertexBuffer->unlock();
    drawQueue();
    lockVertices();
    queuedQuads = 0;
}

void CgxDX9::openScene() {
    d3dDevice->beginScene();
    lockVertices();
    queuedQuads = 0;
}

// The last batch is usually only partly full, so it is drawn here, after the unlock and before the
// device's scene ends.
void CgxDX9::closeScene() {
    if (vertexBuffer)
        vertexBuffer->unlock();
    lockedVertices = nullptr;
    if (queuedQuads > 0) {
        drawQueue();
        queuedQuads = 0;
    }
    d3dDevice->endScene();
}

void CgxDX9::beginScene(uint32_t clearColour) {
    if (!readyForScene())
        return;
    d3dDevice->clear(plat::GpuClearTarget | plat::GpuClearZBuffer, clearColour, 1.0f);
    openScene();
}

void CgxDX9::endScene() {
    if (!d3dDevice)
        return;
    closeScene();
    // The picture is shown only here; endRenderTarget closes its scene without presenting.
    d3dDevice->present();
}

void CgxDX9::renderQuad(const gxQuad* quad) {
    if (!d3dDevice || !quad)
        return;
    // Texture and blend state take effect when the batch is drawn, not when a quad is queued, so
    // the old batch goes out before they change. For textures A, A, B the third quad first draws
    // the two A quads, then binds B and becomes quad 0. A full queue of 2000 is flushed with no
    // state change.
    if (quad->texture != currentTexture || quad->blend != currentBlend || queuedQuads >= maxQuads) {
        if (queuedQuads > 0)
            flushQueue();
        if (quad->blend != currentBlend)
            setBlendMode(quad->blend);
        if (quad->texture != currentTexture) {
            d3dDevice->setTexture(0, tex(quad->texture));
            currentTexture = quad->texture;
        }
    }
    // Quad 3 is copied to vertices 12 to 15. The flush above keeps queuedQuads below maxQuads, so
    // the copy stays inside the buffer.
    if (lockedVertices) {
        std::memcpy(lockedVertices + 4 * queuedQuads, quad->v, sizeof quad->v);
        ++queuedQuads;
    }
}

void CgxDX9::setBlendMode(int32_t flags) {
    using plat::GpuRenderState;
    // The exclusive or leaves just the flags that differ, so only those states are sent. Going
    // from gxBlendAlpha to gxBlendAlpha with gxBlendColorAdd changes ColorOp alone.
    const int32_t changed = flags ^ currentBlend;
    if (changed & gxBlendAlpha)
        d3dDevice->setRenderState(GpuRenderState::DestBlend, gpuValue((flags & gxBlendAlpha) ? plat::GpuBlend::InvSrcAlpha
                                                                                            : plat::GpuBlend::One));
    if (changed & gxBlendZWrite)
        d3dDevice->setRenderState(GpuRenderState::ZWriteEnable, (flags & gxBlendZWrite) ? 1u : 0u);
    if (changed & gxBlendColorAdd)
        d3dDevice->setTextureStageState(0, plat::GpuStageState::ColorOp,
                                        gpuValue((flags & gxBlendColorAdd) ? plat::GpuTextureOp::Add
                                                                           : plat::GpuTextureOp::Modulate));
    currentBlend = flags;
}

// ---------------------------------------------------------------- the operations the game does not call

void CgxDX9::setClipping(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!d3dDevice)
        return;
    viewport.x = static_cast<uint32_t>(x1);
    viewport.y = static_cast<uint32_t>(y1);
    viewport.width = static_cast<uint32_t>(x2 - x1);
    viewport.height = static_cast<uint32_t>(y2 - y1);
    viewport.minZ = -1.0f;
    viewport.maxZ = 2.0f;
    plat::GpuViewport vp;
    vp.x = viewport.x;
    vp.y = viewport.y;
    vp.width = viewport.width;
    vp.height = viewport.height;
    vp.minZ = viewport.minZ;
    vp.maxZ = viewport.maxZ;
    d3dDevice->setViewport(vp);
    const float x = static_cast<float>(viewport.x), y = static_cast<float>(viewport.y);
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    // Keeps drawing coordinates those of the whole target: for the corners (100, 50) and (300,
    // 250), y = 50 becomes -50, the top edge, and y = 250 becomes -250, the bottom edge.
    const plat::Matrix m = plat::matrixMultiply(plat::matrixScaling(1.0f, -1.0f, 1.0f),
                                                plat::matrixOrthoOffCenterLH(x, x + w, -(y + h), -y, -1.0f, 2.0f));
    d3dDevice->setTransform(plat::GpuTransform::Projection, m);
}

void CgxDX9::setTransform(float cx, float cy, float rot, float hscale, float vscale) {
    if (!d3dDevice)
        return;
    // The world matrix applies when a batch is drawn, so quads queued earlier must go out under
    // the old one.
    if (queuedQuads > 0)
        flushQueue();
    plat::Matrix m = plat::matrixIdentity();
    // An hscale of 0 means no transform and restores the identity. Otherwise the centre moves to
    // the origin, scaling and rotation happen there, and it moves back: with centre (10, 20),
    // hscale 2 and no rotation, the point (15, 20) ends at (20, 20).
    if (hscale != 0.0f) {
        m = plat::matrixMultiply(plat::matrixTranslation(-cx, -cy, 0.0f), plat::matrixScaling(hscale, vscale, 1.0f));
        m = plat::matrixMultiply(m, plat::matrixRotationZ(rot));
        m = plat::matrixMultiply(m, plat::matrixTranslation(cx, cy, 0.0f));
    }
    d3dDevice->setTransform(plat::GpuTransform::World, m);
}

void CgxDX9::begin3D() {
    if (!d3dDevice)
        return;
    if (lockedVertices && vertexBuffer)
        vertexBuffer->unlock();
    lockedVertices = nullptr;
    // The waiting quads are drawn while the 2-D projection and states are still set.
    // lockedVertices stays null after this, so renderQuad drops quads until the buffer is locked
    // again.
    if (queuedQuads > 0)
        drawQueue();
    queuedQuads = 0;
    in3D = true;
    setPerspective();
    set3DStates();
}

void CgxDX9::begin2D() {
    if (!d3dDevice)
        return;
    setProjection2D(settingsWidth(), settingsHeight());
    set2DStates();
    in3D = false;
    // 3-D drawing through getD3DDevice() can bind its own vertex format and buffers, so the
    // batch's bindings are set again.
    d3dDevice->setFvf(kVertexFormat);
    d3dDevice->setStreamSource(0, vertexBuffer, 0, kStride);
    d3dDevice->setIndices(indexBuffer);
    if (lockedVertices && vertexBuffer)
        vertexBuffer->unlock();
    lockVertices();
    queuedQuads = 0;
}

// Setting a light's values does not switch it on in Direct3D, hence the second call.
void CgxDX9::setLight(int32_t index, const plat::GpuLight& light) {
    if (!d3dDevice)
        return;
    d3dDevice->setLight(static_cast<uint32_t>(index), light);
    d3dDevice->lightEnable(static_cast<uint32_t>(index), true);
}

// The colour is used in full for diffuse light and at 0.6 for specular and ambient, so surfaces
// facing away still get some light.
void CgxDX9::setDirectionalLight(int32_t index, float x, float y, float z, uint32_t colour) {
    plat::GpuLight l;
    l.type = plat::GpuLightType::Directional;
    l.diffuse = colourOf(colour, 1.0f);
    l.specular = colourOf(colour, 0.6f);
    l.ambient = colourOf(colour, 0.6f);
    l.direction[0] = x;
    l.direction[1] = y;
    l.direction[2] = z;
    setLight(index, l);
}

void CgxDX9::setPointLight(int32_t index, float x, float y, float z, uint32_t colour) {
    plat::GpuLight l;
    l.type = plat::GpuLightType::Point;
    l.diffuse = colourOf(colour, 1.0f);
    l.specular = colourOf(colour, 0.6f);
    l.ambient = colourOf(colour, 0.6f);
    l.position[0] = x;
    l.position[1] = y;
    l.position[2] = z;
    // Beyond this distance the light has no effect. attenuation0 is the constant term of the
    // divisor, so by itself it does not dim the light with distance.
    l.range = 1000.0f;
    l.falloff = 1.0f;
    l.attenuation0 = 1.0f;
    setLight(index, l);
}

void CgxDX9::setSpotLight(int32_t index, float px, float py, float pz, float dx, float dy, float dz,
                          uint32_t colour) {
    plat::GpuLight l;
    l.type = plat::GpuLightType::Spot;
    l.diffuse = colourOf(colour, 1.0f);
    l.specular = colourOf(colour, 0.6f);
    l.position[0] = px;
    l.position[1] = py;
    l.position[2] = pz;
    l.direction[0] = dx;
    l.direction[1] = dy;
    l.direction[2] = dz;
    l.range = 1000.0f;
    l.falloff = 1.0f;
    l.attenuation0 = 1.0f;
    // Angles in radians across the whole cone: full strength inside theta, fading to nothing at
    // phi. Theta must not exceed phi.
    l.theta = 0.4f;
    l.phi = 0.9f;
    setLight(index, l);
}

// When off, the source is added to a target kept at full strength, so drawing can only brighten
// it.
void CgxDX9::setAlphaBlend(bool on) {
    if (d3dDevice)
        d3dDevice->setRenderState(plat::GpuRenderState::DestBlend,
                                  gpuValue(on ? plat::GpuBlend::InvSrcAlpha : plat::GpuBlend::One));
}
