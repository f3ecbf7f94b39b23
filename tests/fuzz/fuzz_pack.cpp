// Feeds arbitrary bytes to the pack reader as a pack file, in both modes, and
// reads every entry it accepts.
#include "engine/fs.h"
#include "engine/log.h"

#include "tests/fuzz/memory_file.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::MemoryFile file("pack");
    if (!file.fill(data, size))
        return 0;
    const bool toMemory = size > 0 && (data[size - 1] & 1);
    if (fsAttachPack(3, file.path(), toMemory)) {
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
