// Feeds arbitrary text to the background-file reader, then scrolls what it
// accepts at the file's speed, at a speed past a block a frame and backwards,
// and draws it: an accepted background always shows blocks of its own chain,
// and a refused one holds nothing.
#include "game/world/presentation/Cbackground.h"
#include "platform/profile.h"

#include "tests/fuzz/memory_file.h"
#include "tests/fuzz/run_folder.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool validBlock(const Cbackground& bg, int32_t b) {
    return b >= 0 && b < Cbackground::maxBlocks && bg.blocks[b].sprite != nullptr;
}

void check(const Cbackground& bg) {
    if (!bg.loaded()) {
        for (const bgBlock& b : bg.blocks)
            if (b.sprite)
                abort();
        for (const bgImage& im : bg.images)
            if (im.data)
                abort();
        return;
    }
    if (!validBlock(bg, bg.window[0]) || !validBlock(bg, bg.window[1]))
        abort();
    if (bg.ended ? bg.window[2] != -1 && !validBlock(bg, bg.window[2]) : !validBlock(bg, bg.window[2]))
        abort();
}

// Pictures the files can name: "p0.png" to "p15.png" (their bytes are never
// decoded here: there is no graphics driver).
void setUpFolder() {
    fuzzing::makeRunFolder("fuzz_background");
    const fuzzing::ScopedFolder in;
    for (int i = 0; i < 16; ++i) {
        char name[16];
        snprintf(name, sizeof name, "p%d.png", i);
        fuzzing::writeFile(name, "picture bytes");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::MemoryFile file("background");
    if (!file.fill(data, size))
        return 0;
    const fuzzing::ScopedFolder in;
    plat::profileCacheClear();
    Cbackground bg;
    bg.load(file.relativeName());
    check(bg);
    const float speeds[] = {bg.speed, 700.0f, -50.0f, 2.0f};
    for (float s : speeds) {
        bg.speed = s;
        for (int i = 0; i < 300; ++i) {
            bg.update();
            check(bg);
        }
        bg.render();
    }
    bg.release();
    check(bg);
    return 0;
}
