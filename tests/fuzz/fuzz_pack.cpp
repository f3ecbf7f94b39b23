// Feeds arbitrary bytes to the pack reader as a pack file, in both modes, and
// reads every entry it accepts.
#include "engine/fs.h"
#include "engine/log.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
int g_fd = -1;
std::string g_path;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_fd < 0) {
        g_fd = memfd_create("pack", 0);
        g_path = "/proc/self/fd/" + std::to_string(g_fd);
    }
    if (ftruncate(g_fd, 0) != 0 || pwrite(g_fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const bool toMemory = size > 0 && (data[size - 1] & 1);
    if (fsAttachPack(3, g_path.c_str(), toMemory)) {
        std::vector<uint8_t> buf;
        for (int32_t e = 0; e < fsEntryCount(3); ++e) {
            buf.assign(size + 16, 0);
            fsReadEntry(3, e, buf.data(), -1);
            fsReadEntry(3, e, buf.data(), 8);
        }
        fsDetachPack(3);
    }
    return 0;
}
