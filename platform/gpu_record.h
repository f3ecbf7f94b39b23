#pragma once
// The test side of the graphics device (platform/gpu.h): the choice of back
// end for new devices, the faults that make operations fail, and each
// device's record of what it was asked to do (calls, draws with their
// states and vertices, transforms, counts, presented frames), with the
// operations only tests perform (device loss at will, texels of any
// texture, live objects). The recording back end makes the record the test
// oracle; on the OpenGL back end the counts and the presented frames are
// kept too.
//
// The engine never includes this header: only the device's own
// implementation, the tests and the benchmarks do.
#include "platform/gpu.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- back ends
// Which back end a new device gets (a test seam, not a setting: the game
// itself always takes the default, Automatic).
void setGpuBackend(GpuBackend backend);
GpuBackend gpuBackend();

// Faults the tests can make happen (on either back end): while a flag is set,
// every operation of that kind fails.
struct GpuFaults {
    bool system = false;              // the system object cannot be made
    bool device = false;              // the device cannot be made
    bool vertexBuffer = false;        // vertex buffers cannot be made
    bool indexBuffer = false;         // index buffers cannot be made
    bool indexLock = false;           // index buffers cannot be locked
    bool managedTexture = false;      // managed-pool textures cannot be made
    bool renderTargetTexture = false; // render-target textures cannot be made
    bool depthSurface = false;        // depth surfaces cannot be made
    bool reset = false;               // resets fail (the device stays restorable)
};
GpuFaults& gpuFaults();

// ---------------------------------------------------------------- record
enum class GpuCallKind : uint8_t {
    Clear,        // a: flags, b: colour, f: depth
    BeginScene,
    EndScene,
    Present,
    Draw,         // draw: index into draws()
    RenderState,  // a: state, b: value
    StageState,   // a: stage, b: state, c: value
    SamplerState, // a: sampler, b: state, c: value
    SetTexture,   // a: stage, object: the texture or null
    Transform,    // a: which, draw: index into transforms()
    Viewport,     // a, b, c, d: x, y, width, height
    RenderTarget, // a: index, object: the surface
    DepthSurface, // object: the surface or null
    Light,        // a: index
    LightEnable,  // a: index, b: on
    Fvf,          // a: flags
    StreamSource, // object: the buffer, a: offset, b: stride
    Indices,      // object: the buffer
    Reset,
    DeviceLost,       // the device became lost
    DeviceRestorable, // the lost device can be reset now
};

struct GpuCall {
    GpuCallKind kind;
    GpuResult result;
    uint32_t a = 0, b = 0, c = 0, d = 0;
    float f = 0.0f;
    const void* object = nullptr;
    uint32_t draw = 0;
};

// One draw as the device saw it, with the states that decide its pixels.
struct GpuDrawRecord {
    GpuTexture* texture = nullptr;
    GpuSurface* target = nullptr;
    uint32_t baseVertex = 0, minIndex = 0, numVertices = 0, startIndex = 0, primitives = 0;
    uint32_t srcBlend = 0, destBlend = 0, zWrite = 0, colourOp = 0, alphaOp = 0;
    // Where this draw's vertices start in recordedVertices() (when vertex
    // recording is on; otherwise ~0).
    size_t firstVertexByte = ~size_t(0);
};

// What one device has done since it was made (or the record was cleared).
struct GpuStats {
    uint64_t draws = 0;
    uint64_t primitives = 0;
    uint64_t stateCalls = 0; // render, stage and sampler states and textures
    uint64_t presents = 0;
    uint64_t resets = 0;
};

// A device's record and its test operations; made and owned by the device.
class GpuRecord {
public:
    // The record of a device.
    static GpuRecord& of(GpuDevice& device);
    static const GpuRecord& of(const GpuDevice& device);

    // The record of calls (on by default on the recording back end; it stops
    // growing at about a million calls: clear it in long runs). Vertex
    // recording copies the vertices of every draw.
    void setRecording(bool on) { recording_ = on; }
    void setRecordVertices(bool on) { recordVertices_ = on; }
    const std::vector<GpuCall>& calls() const { return calls_; }
    const std::vector<GpuDrawRecord>& draws() const { return draws_; }
    const std::vector<Matrix>& transforms() const { return transforms_; }
    const uint8_t* recordedVertices(const GpuDrawRecord& d) const;
    // Empties the calls, draws, transforms and vertices and zeroes the counts.
    void clear();
    const GpuStats& stats() const { return stats_; }
    // Keeps a copy of each frame as presented (ARGB, row 0 at the top).
    void setCaptureFrames(bool on) { captureFrames_ = on; }
    const std::vector<uint32_t>& lastFrame() const { return lastFrame_; }
    uint32_t lastFrameWidth() const { return lastFrameWidth_; }
    uint32_t lastFrameHeight() const { return lastFrameHeight_; }

    // The device becomes lost (nothing can be drawn or reset), then
    // restorable (a reset brings it back).
    void simulateLoss();
    void simulateRestorable();
    // Level 0 of any texture as its texels are now (render targets too).
    bool readTexels(const GpuTexture* texture, std::vector<uint32_t>& out);
    // Live objects the device made, by pool.
    size_t liveObjects(GpuPool pool) const;

private:
    friend class GpuDevice;
    GpuRecord(GpuDevice& device, bool recording) : device_(device), recording_(recording) {}
    // A new call at the end of the record; null while the record is off or full.
    GpuCall* add(GpuCallKind kind, GpuResult result);

    GpuDevice& device_;
    bool recording_;
    bool recordVertices_ = false;
    std::vector<GpuCall> calls_;
    std::vector<GpuDrawRecord> draws_;
    std::vector<Matrix> transforms_;
    std::vector<uint8_t> vertices_;
    GpuStats stats_;
    bool captureFrames_ = false;
    std::vector<uint32_t> lastFrame_;
    uint32_t lastFrameWidth_ = 0;
    uint32_t lastFrameHeight_ = 0;
};

inline GpuRecord& gpuRecord(GpuDevice& device) { return GpuRecord::of(device); }
inline const GpuRecord& gpuRecord(const GpuDevice& device) { return GpuRecord::of(device); }

} // namespace plat
