// Feeds arbitrary text to the animation loader as an anifile, then plays
// every sequence and applies every step's increments once.
#include "engine/CvorloAni.h"
#include "platform/profile.h"

#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::MemoryFile file("anifile");
    if (!file.fill(data, size))
        return 0;
    plat::profileCacheClear();
    CvorloAni ani;
    ani.textureWidth = 64;
    ani.textureHeight = 64;
    ani.load(file.relativeName());
    for (int32_t s = -1; s <= ani.sequenceCount && s < 8; ++s) {
        ani.play(s);
        for (int n = 0; n < 4; ++n) {
            ani.render(1.0f, 2.0f);
            ani.tickScale = 1.5f;
            for (int32_t bit = 0; bit < vorloAniMaxBits; ++bit)
                ani.applyIncrements(bit);
            ani.stepStartTime = -1.0f; // the next render takes the next step
        }
    }
    CvorloAni copy;
    copy.copyFrom(ani);
    ani.release();
    copy.play(0);
    copy.render(0.0f, 0.0f);
    return 0;
}
