#pragma once
// Writes resource packs ("VorloPK"): the magic with its zero byte, the header
// size H as decimal text in bytes 8-15, the directory (name, offset from H,
// size: each field ended by the byte 0x10), then the entries' bytes.
// Used by the pack tool and by tests; the game only reads packs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace packFormat {

struct entry {
    std::string name;
    std::string bytes;
};

inline std::string build(const std::vector<entry>& entries) {
    std::string directory, data;
    for (const entry& e : entries) {
        directory += e.name;
        directory += '\x10';
        directory += std::to_string(data.size());
        directory += '\x10';
        directory += std::to_string(e.bytes.size());
        directory += '\x10';
        data += e.bytes;
    }
    const size_t h = 16 + directory.size();
    std::string header("VorloPK\0", 8);
    std::string hText = std::to_string(h);
    hText.resize(8, '\0');
    return header + hText + directory + data;
}

} // namespace packFormat
