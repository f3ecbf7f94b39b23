// Feeds arbitrary 128-byte records to the particle emitter and runs it:
// emission, movement and colour packing must stay defined for any numbers.
#include "engine/CosWin32.h"
#include "engine/CparticleSystem.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < particleRecordSize + 4)
        return 0;
    static CosWin32* os = CosWin32::instance();
    auto* ps = new CparticleSystem(nullptr, nullptr);
    CparticleSystem::decode(data, ps->info);
    float dt;
    std::memcpy(&dt, data + particleRecordSize, sizeof dt);
    os->deltaTime = dt == dt && dt > -1.0f && dt < 1.0f ? dt : 0.016f;
    ps->os = os;
    ps->fireAt(10.0f, 20.0f);
    for (int i = 0; i < 8; ++i) {
        ps->moveTo(10.0f + static_cast<float>(i), 20.0f, (i & 1) != 0);
        ps->update();
        for (int32_t p = 0; p < ps->particleCount; ++p)
            (void)CparticleSystem::packColour(ps->particles[p].colour);
    }
    ps->stop(true);
    delete ps;
    return 0;
}
