// Feeds arbitrary text to the INI readers and asks for keys whose names come
// from the text itself as well as fixed ones.
#include "engine/ini.h"
#include "platform/profile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {
int g_fd = -1;
std::string g_name;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_fd < 0) {
        g_fd = memfd_create("ini", 0);
        // The readers take names relative to the working directory: climb to
        // the root (".." of the root is the root) and name the memory file.
        for (int i = 0; i < 64; ++i)
            g_name += "../";
        g_name += "proc/self/fd/" + std::to_string(g_fd);
    }
    if (ftruncate(g_fd, 0) != 0 || pwrite(g_fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    plat::profileCacheClear();
    std::string text(reinterpret_cast<const char*>(data), size);
    // Names taken from the text: up to the first '=' and ']' of it.
    std::string section = text.substr(0, std::min<size_t>(text.find(']'), 64));
    std::string key = text.substr(0, std::min<size_t>(text.find('='), 64));
    const char* sections[] = {"global", "staticFrame0", section.c_str()};
    const char* keys[] = {"count", "x", key.c_str()};
    for (const char* s : sections)
        for (const char* k : keys) {
            iniReadInt(g_name.c_str(), s, k, -1);
            iniReadFloat(g_name.c_str(), s, k, 1.5f);
            const char* v = iniReadString(g_name.c_str(), s, k, "default");
            if (strlen(v) > 255)
                __builtin_trap();
        }
    return 0;
}
