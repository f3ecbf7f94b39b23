// The test side of the graphics device: the back end and faults that tests
// choose, and every device's record.
#include "platform/gpu_record.h"

#include "platform/gpu_renderer.h"

namespace plat {

namespace {

// Both settings are process-wide, so a value one test sets stays in force for later devices until
// it is put back.
GpuBackend g_backend = GpuBackend::Automatic;
GpuFaults g_faults;

// Beyond this many calls the record stops growing (a long headless run).
constexpr size_t kRecordLimit = size_t(1) << 20;

} // namespace

void setGpuBackend(GpuBackend backend) { g_backend = backend; }
GpuBackend gpuBackend() { return g_backend; }
GpuFaults& gpuFaults() { return g_faults; }

GpuRecord& GpuRecord::of(GpuDevice& device) { return *device.record_; }
const GpuRecord& GpuRecord::of(const GpuDevice& device) { return *device.record_; }

// The pointer aims into calls_, so the next add or clear can invalidate it. Fill in the arguments
// at once and check for null first.
GpuCall* GpuRecord::add(GpuCallKind kind, GpuResult result) {
    if (!recording_ || calls_.size() >= kRecordLimit)
        return nullptr;
    calls_.push_back(GpuCall{kind, result});
    return &calls_.back();
}

// The recording switches and the last captured frame are kept.
void GpuRecord::clear() {
    calls_.clear();
    draws_.clear();
    transforms_.clear();
    vertices_.clear();
    stats_ = GpuStats{};
}

const uint8_t* GpuRecord::recordedVertices(const GpuDrawRecord& d) const {
    // The second test catches a draw record copied before clear(), whose offset may now lie past
    // the end.
    if (d.firstVertexByte == ~size_t(0) || d.firstVertexByte >= vertices_.size())
        return nullptr;
    return vertices_.data() + d.firstVertexByte;
}

void GpuRecord::simulateLoss() {
    device_.status_ = GpuResult::DeviceLost;
    device_.record(GpuCallKind::DeviceLost, GpuResult::Ok);
}

void GpuRecord::simulateRestorable() {
    // Only a lost device becomes restorable. In other states the status stays as it is, though the
    // call is still recorded.
    if (device_.status_ == GpuResult::DeviceLost)
        device_.status_ = GpuResult::DeviceNotReset;
    device_.record(GpuCallKind::DeviceRestorable, GpuResult::Ok);
}

bool GpuRecord::readTexels(const GpuTexture* t, std::vector<uint32_t>& out) {
    out.clear();
    if (!t)
        return false;
    if (const uint32_t* p = t->texels()) {
        out.assign(p, p + static_cast<size_t>(t->width()) * t->height());
        return true;
    }
    // Without texels in memory the back end must read them, which it does only for this device's
    // own textures.
    return t->device() == &device_ && device_.renderer_->readTexels(*t, out);
}

size_t GpuRecord::liveObjects(GpuPool pool) const { return device_.liveObjects(pool); }

} // namespace plat
