// Feeds arbitrary text to the animation loader as an anifile, then plays
// every sequence and applies every step's increments once.
#include "engine/CvorloAni.h"
#include "platform/profile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace {
int g_fd = -1;
std::string g_name;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_fd < 0) {
        g_fd = memfd_create("anifile", 0);
        // Names are relative to the working directory: climb to the root and
        // name the memory file.
        for (int i = 0; i < 64; ++i)
            g_name += "../";
        g_name += "proc/self/fd/" + std::to_string(g_fd);
    }
    if (ftruncate(g_fd, 0) != 0 || pwrite(g_fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    plat::profileCacheClear();
    CvorloAni ani;
    ani.textureWidth = 64;
    ani.textureHeight = 64;
    ani.load(g_name.c_str());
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
