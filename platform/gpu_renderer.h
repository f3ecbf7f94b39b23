#pragma once
// What a back end of the graphics device does: the device keeps the states,
// the objects and the record, and hands the back end what must reach the
// screen. Only platform code sees this.
#include "platform/gpu.h"

#include <memory>
#include <vector>

namespace plat {

class GpuRenderer {
public:
    virtual ~GpuRenderer() = default;

    // Starts drawing for device on the window of params; false if it cannot.
    virtual bool open(GpuDevice* device, const GpuPresentParams& params) = 0;
    virtual GpuCaps caps() const = 0;
    // Whether render-target textures keep their texels in memory.
    virtual bool keepsTargetTexels() const = 0;
    // False once the back end has let go of its context.
    virtual bool attached() const = 0;

    virtual bool makeTexture(GpuTexture& t) = 0;
    // The texels of t.dirty have changed.
    virtual void uploadTexture(GpuTexture& t) = 0;
    virtual void dropTexture(GpuTexture& t) = 0;
    virtual bool makeDepth(GpuSurface& s) = 0;
    virtual void dropDepth(GpuSurface& s) = 0;
    virtual void uploadIndices(GpuIndexBuffer& b) = 0;
    virtual void dropIndices(GpuIndexBuffer& b) = 0;

    virtual void clear(const GpuDevice::State& s, uint32_t flags, uint32_t colour, float z) = 0;
    virtual void draw(const GpuDevice::State& s, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                      uint32_t startIndex, uint32_t primitives) = 0;
    // Shows the back buffer; with capture set, first copies it there (ARGB,
    // row 0 at the top).
    virtual void present(std::vector<uint32_t>* capture, uint32_t& width, uint32_t& height) = 0;
    virtual bool reset(const GpuPresentParams& params) = 0;
    virtual bool readTexels(const GpuTexture& t, std::vector<uint32_t>& out) = 0;
    // Lets go of the context; every object's GPU side has been dropped first.
    virtual void detach() = 0;
};

std::unique_ptr<GpuRenderer> makeOpenGlRenderer();
std::unique_ptr<GpuRenderer> makeRecordingRenderer();

} // namespace plat
