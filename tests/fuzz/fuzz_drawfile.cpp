// Feeds arbitrary text to the draw-file reader as a shot draw and as an
// ordinary one, then makes instances, plays every clip, tints and draws them
// (without a graphics driver, so nothing reaches a screen).
#include "game/world/objects/Cdraw.h"
#include "platform/profile.h"

#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::MemoryFile file("drawfile");
    if (!file.fill(data, size))
        return 0;
    plat::profileCacheClear();
    const Cdraw shot(file.relativeName(), 3, 2);
    const Cdraw def(file.relativeName(), 40, 0);
    Cdraw d(40, def);
    for (int32_t seq = -1; seq <= Cdraw::maxClips; ++seq) {
        d.setSeq(seq);
        d.setTintLevel(seq * 2);
        for (int n = 0; n < 3; ++n)
            d.draw(1.0f, 2.0f);
    }
    const CcdShape* shape = d.getShape();
    if (shape != def.getShape() || shape->rects.size() > 8u * Cdraw::maxShapePartsPerClip ||
        shape->balls.size() > 8u * Cdraw::maxShapePartsPerClip)
        __builtin_trap();
    d.instanceFrom(shot);
    d.draw(0.0f, 0.0f);
    Cdraw again(41, d);
    again.draw(0.0f, 0.0f);
    return 0;
}
