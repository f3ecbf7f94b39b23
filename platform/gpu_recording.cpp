// The recording back end: draws nothing. The device records what it is
// asked to do; this back end only keeps render-target texels in memory so
// that every texture can be read back.
#include "platform/gpu_renderer.h"

namespace plat {

namespace {

class RecordingRenderer : public GpuRenderer {
public:
    bool open(GpuDevice*, const GpuPresentParams&) override { return true; }
    GpuCaps caps() const override { return GpuCaps{}; }
    bool keepsTargetTexels() const override { return true; }
    bool attached() const override { return true; }
    bool makeTexture(GpuTexture&) override { return true; }
    void uploadTexture(GpuTexture&) override {}
    void dropTexture(GpuTexture&) override {}
    bool makeDepth(GpuSurface&) override { return true; }
    void dropDepth(GpuSurface&) override {}
    void uploadIndices(GpuIndexBuffer&) override {}
    void dropIndices(GpuIndexBuffer&) override {}
    void clear(const GpuDevice::State&, uint32_t, uint32_t, float) override {}
    void draw(const GpuDevice::State&, int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void present(std::vector<uint32_t>*, uint32_t&, uint32_t&) override {}
    bool reset(const GpuPresentParams&) override { return true; }
    bool readTexels(const GpuTexture&, std::vector<uint32_t>&) override { return false; }
    void detach() override {}
};

} // namespace

std::unique_ptr<GpuRenderer> makeRecordingRenderer() { return std::make_unique<RecordingRenderer>(); }

} // namespace plat
