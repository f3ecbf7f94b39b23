#pragma once
// The graphics driver: scenes on the back buffer or a render target, quads
// batched into one vertex buffer and drawn in runs of the same texture and
// blend flags (at most 2000 quads a draw), textures, render targets, and the
// reset of a lost device with its restore callback.
//
// On the recording back end of the graphics device (any headless window, or
// the tests' choice) textures keep their texels in memory: lockTexture reads
// them back, and the device's record (platform/gpu_record.h) lists what was
// drawn.
#include "engine/Igx.h"
#include "platform/gpu.h"

#include <string>
#include <vector>

class CgxDX9 : public Igx {
public:
    // The driver, allocated on the first call.
    static CgxDX9* instance();
    // The driver if it exists, without making one.
    static CgxDX9* current();
    ~CgxDX9() override;

    bool create() override;
    void destroy() override;
    void setDevice(VorloDevice* d) override { device = d; }
    void beginScene(uint32_t clearColour) override;
    void endScene() override;
    void reset(bool fullScreen) override;
    void setClipping(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    gxTexture loadTexture(const char* fileName) override;
    gxTexture loadTextureFromMemory(const void* data, uint32_t size) override;
    int32_t textureWidth(gxTexture texture) override;
    int32_t textureHeight(gxTexture texture) override;
    void freeTexture(gxTexture texture) override;
    gxTexture createTexture(int32_t width, int32_t height) override;
    uint32_t* lockTexture(gxTexture texture, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void unlockTexture(gxTexture texture) override;
    void clearTexture(gxTexture texture) override;
    void renderQuad(const gxQuad* quad) override;
    gxRenderTarget* createRenderTarget(int32_t width, int32_t height) override;
    void freeRenderTarget(gxRenderTarget* target) override;
    gxTexture renderTargetTexture(gxRenderTarget* target) override;
    void beginRenderTarget(gxRenderTarget* target, uint32_t clearColour) override;
    void endRenderTarget(bool keepTarget) override;
    void setRestoreFunc(restoreFn fn) override { restoreFunc = fn; }
    void setTransform(float cx, float cy, float rot, float hscale, float vscale) override;
    void begin3D() override;
    void begin2D() override;
    void setDirectionalLight(int32_t index, float x, float y, float z, uint32_t colour) override;
    void setPointLight(int32_t index, float x, float y, float z, uint32_t colour) override;
    void setSpotLight(int32_t index, float px, float py, float pz, float dx, float dy, float dz,
                      uint32_t colour) override;
    plat::GpuDevice* getD3DDevice() override { return d3dDevice; }
    void setAlphaBlend(bool on) override;

    struct viewportRect {
        uint32_t x = 0, y = 0, width = 0, height = 0;
        float minZ = 0.0f, maxZ = 0.0f;
    };

    VorloDevice* device = nullptr;
    plat::GpuSystem* d3d = nullptr;
    plat::GpuDevice* d3dDevice = nullptr;
    plat::GpuSurface* backBuffer = nullptr;
    plat::GpuSurface* backDepth = nullptr;
    plat::GpuVertexBuffer* vertexBuffer = nullptr;
    plat::GpuIndexBuffer* indexBuffer = nullptr;
    plat::GpuPresentParams fullScreenParams;
    plat::GpuPresentParams windowedParams;
    gxVertex* lockedVertices = nullptr;
    gxTexture currentTexture = 0;
    int32_t currentBlend = 0;
    int32_t queuedQuads = 0;
    bool in3D = false;
    std::vector<gxRenderTarget*> renderTargets;
    viewportRect viewport;
    restoreFn restoreFunc;
    int32_t liveTextures = 0;
    // A reset failed: the device stays lost for us until one succeeds.
    bool resetPending = false;

    static constexpr int32_t maxQuads = 2000;

private:
    CgxDX9() = default;
    CgxDX9(const CgxDX9&) = delete;
    CgxDX9& operator=(const CgxDX9&) = delete;

    void restoreResources();
    void createBuffers();
    void set2DStates();
    void set3DStates();
    void setProjection2D(float width, float height);
    void setPerspective();
    void setBlendMode(int32_t flags);
    bool resetDevice();
    // Tests the device before a frame; false if no scene can begin.
    bool readyForScene();
    void lockVertices();
    // Begins the device's scene with the vertex buffer locked and nothing queued.
    void openScene();
    // Unlocks the vertex buffer, draws what is queued and ends the device's scene.
    void closeScene();
    void drawQueue();
    // Unlocks, draws what is queued and locks again.
    void flushQueue();
    void makeTargetObjects(gxRenderTarget* target);
    // loadTextureFromMemory, with what went wrong in why.
    gxTexture textureFromPicture(const void* data, uint32_t size, std::string* why);
    void setLight(int32_t index, const plat::GpuLight& light);
    float settingsWidth() const;
    float settingsHeight() const;
};
