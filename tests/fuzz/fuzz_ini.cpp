// Feeds arbitrary text to the INI readers and asks for keys whose names come
// from the text itself as well as fixed ones; the checked reader must give
// the plain readers' values for every one of them.
#include "engine/ini.h"
#include "platform/profile.h"

#include "tests/fuzz/memory_file.h"

#include <cmath>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::MemoryFile file("ini");
    if (!file.fill(data, size))
        return 0;
    const char* name = file.relativeName();
    plat::profileCacheClear();
    std::string text(reinterpret_cast<const char*>(data), size);
    // Names taken from the text: up to the first '=' and ']' of it.
    std::string section = text.substr(0, std::min<size_t>(text.find(']'), 64));
    std::string key = text.substr(0, std::min<size_t>(text.find('='), 64));
    const char* sections[] = {"global", "staticFrame0", section.c_str()};
    const char* keys[] = {"count", "x", key.c_str()};
    CiniReader reader("FUZZ::file", name);
    for (const char* s : sections)
        for (const char* k : keys) {
            const int32_t i = iniReadInt(name, s, k, -1);
            const float f = iniReadFloat(name, s, k, 1.5f);
            const char* v = iniReadString(name, s, k, "default");
            if (strlen(v) > 255)
                __builtin_trap();
            if (reader.readString(s, k, "default") != v)
                __builtin_trap();
            if (reader.readInt(s, k, -1) != i)
                __builtin_trap();
            const float g = reader.readFloat(s, k, 1.5f);
            if (!(g == f || (std::isnan(g) && std::isnan(f))))
                __builtin_trap();
        }
    return 0;
}
