/*
 * Looks names up in attached packs and falls back to loose files, so callers open, size and read
 * both in one way. A pack starts with an 8-byte mark and an 8-byte decimal text H; its directory
 * fills the bytes from 16 up to H, and the data region takes the rest. Attaching checks and parses
 * this once into a slot table shared by the functions here. Opening an entry stores only its slot
 * and index in the handle, and reads go back through the table, so a pack must stay attached while
 * such handles are in use.
 */
#include "engine/fs.h"

#include "engine/log.h"
#include "engine/textNumber.h"

#include <cstring>
#include <new>
#include <string>

namespace {

struct packEntry {
    std::string name;
    uint32_t offset = 0; // from the start of the data region
    uint32_t size = 0;
};

// A slot in use has either memCopy, which it owns and which holds the data region alone, or an
// open stream on the whole pack file; a free slot has neither.
struct packSlot {
    uint32_t dataBase = 0; // H: where the data region starts in the file
    uint32_t dataSize = 0; // bytes in the data region
    std::vector<packEntry> entries;
    uint8_t* memCopy = nullptr;
    fsFile file;
};

packSlot g_slots[fsPackSlots];

bool validSlot(int32_t slot) { return slot >= 0 && slot < fsPackSlots; }

// Checks both indices, so a handle whose pack has been detached finds null. The pointer leads into
// the slot's vector and lasts only until the slot is detached.
const packEntry* entryAt(int32_t pack, int32_t entry) {
    if (!validSlot(pack) || entry < 0 || static_cast<size_t>(entry) >= g_slots[pack].entries.size())
        return nullptr;
    return &g_slots[pack].entries[static_cast<size_t>(entry)];
}

// Seeks to the end, then back to where the stream stood, so callers can go on reading. Gives 0
// when the position or the end cannot be found.
uint64_t streamLength(FILE* fp) {
    long here = ftell(fp);
    if (here < 0 || fseek(fp, 0, SEEK_END) != 0)
        return 0;
    long end = ftell(fp);
    fseek(fp, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

bool readExact(FILE* fp, void* buffer, size_t n) { return fread(buffer, 1, n, fp) == n; }

// Parses the directory; on a malformed record logs why and returns false.
bool parseDirectory(const char* fileName, const uint8_t* dir, size_t length, uint64_t dataSize,
                    std::vector<packEntry>& out) {
    size_t pos = 0;
    int record = 0;
    while (pos < length) {
        char fields[3][128];
        // A record is three fields, name, offset and size, each ended by a 0x10 byte.
        for (int f = 0; f < 3; ++f) {
            const void* end = memchr(dir + pos, 0x10, length - pos);
            if (!end) {
                logPrint("ERROR::FS::file %s has a broken directory: record %d is not ended\n", fileName, record);
                return false;
            }
            const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(end) - (dir + pos));
            // 127 bytes leave room in the buffer for the closing zero.
            if (n > 127) {
                logPrint("ERROR::FS::file %s has a broken directory: a field of record %d is too long\n", fileName,
                         record);
                return false;
            }
            memset(fields[f], 0, sizeof fields[f]);
            memcpy(fields[f], dir + pos, n);
            pos += n + 1;
        }
        const int32_t offset = textToInt(fields[1]);
        const int32_t size = textToInt(fields[2]);
        // The sum is made in 64 bits so that it cannot wrap. With 60 data bytes, offset 50 and
        // size 10 give 60 and pass, while size 11 gives 61 and is refused.
        if (offset < 0 || size < 0 ||
            static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) > dataSize) {
            logPrint("ERROR::FS::file %s has a broken directory: entry %s lies outside the data\n", fileName,
                     fields[0]);
            return false;
        }
        packEntry e;
        e.name = fields[0];
        e.offset = static_cast<uint32_t>(offset);
        e.size = static_cast<uint32_t>(size);
        out.push_back(std::move(e));
        ++record;
    }
    return true;
}

void closeLoose(fsFile& f) {
    if (f.fp)
        fclose(f.fp);
    f = fsFile{};
}

} // namespace

fsLocation fsFind(const char* name) {
    fsLocation found;
    if (!name)
        return found;
    const size_t len = strlen(name);
    // The break leaves only the inner loop, so a later slot overwrites an earlier find: a name
    // held in slots 2 and 5 resolves to 5.
    for (int32_t s = 0; s < fsPackSlots; ++s) {
        const auto& entries = g_slots[s].entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name.size() == len && memcmp(entries[i].name.data(), name, len) == 0) {
                found.pack = s;
                found.entry = static_cast<int32_t>(i);
                break;
            }
        }
    }
    return found;
}

bool fsOpen(fsFile* file, const char* name) {
    if (!file || !name)
        return false;
    const fsLocation at = fsFind(name);
    file->pack = at.pack;
    file->entry = at.entry;
    if (at.pack >= 0)
        return true;
    // Loose files are only ever read: a read-only file or medium still serves.
    file->fp = fopen(name, "rb");
    return file->fp != nullptr;
}

uint32_t fsRead(fsFile* file, void* buffer, uint32_t n) {
    if (!file || !buffer)
        return 0;
    // fsReadEntry takes a signed count in which -1 means the whole entry, so larger counts are
    // capped at INT32_MAX before the cast.
    if (file->pack >= 0)
        return fsReadEntry(file->pack, file->entry, buffer, n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n));
    if (!file->fp)
        return 0;
    return static_cast<uint32_t>(fread(buffer, 1, n, file->fp));
}

uint32_t fsSize(fsFile* file) {
    if (!file)
        return 0;
    if (file->pack >= 0) {
        const packEntry* e = entryAt(file->pack, file->entry);
        return e ? e->size : 0;
    }
    if (!file->fp)
        return 0;
    const uint64_t len = streamLength(file->fp);
    return len > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(len);
}

void fsClose(fsFile* file) {
    if (!file)
        return;
    if (file->pack < 0 && file->fp)
        fclose(file->fp);
    *file = fsFile{};
}

uint32_t fsReadEntry(int32_t pack, int32_t entry, void* buffer, int32_t n) {
    const packEntry* e = entryAt(pack, entry);
    if (!e || !buffer || n < -1)
        return 0;
    // For an entry of 10 bytes, n = 4 gives 4, while n = 50 or -1 gives 10.
    uint32_t count = (n == -1 || static_cast<uint32_t>(n) > e->size) ? e->size : static_cast<uint32_t>(n);
    const packSlot& slot = g_slots[pack];
    if (slot.memCopy) {
        memcpy(buffer, slot.memCopy + e->offset, count);
        return count;
    }
    // The pack's entries share one stream, so each read seeks first. The region's start is added
    // here but not for memCopy, which begins at the region itself.
    if (!slot.file.fp || fseek(slot.file.fp, static_cast<long>(slot.dataBase) + e->offset, SEEK_SET) != 0)
        return 0;
    return static_cast<uint32_t>(fread(buffer, 1, count, slot.file.fp));
}

bool fsAttachPack(int32_t slot, const char* fileName, bool toMemory) {
    if (!fileName)
        fileName = "";
    if (!validSlot(slot)) {
        logPrint("ERROR::FS::cannot attach file %s to slot %d: no such slot\n", fileName, slot);
        return false;
    }
    packSlot& ps = g_slots[slot];
    // A pack may have no entries, so the memory block and the stream are checked too.
    if (!ps.entries.empty() || ps.memCopy || ps.file.fp) {
        logPrint("ERROR::FS::cannot attach file %s to slot %d: the slot holds a pack\n", fileName, slot);
        return false;
    }
    fsFile f;
    if (!fsOpen(&f, fileName)) {
        logPrint("ERROR::FS::cannot attach file %s \n", fileName);
        return false;
    }
    if (f.pack >= 0) {
        // An entry has no read position of its own, so a pack cannot be read
        // out of another pack.
        logPrint("ERROR::FS::cannot attach file %s : it is held by a pack\n", fileName);
        return false;
    }
    const uint64_t size = streamLength(f.fp);
    char magic[8];
    if (!readExact(f.fp, magic, 8) || memcmp(magic, "VorloPK\0", 8) != 0) {
        logPrint("ERROR::FS::file %s is not a packed file\n", fileName);
        closeLoose(f);
        return false;
    }
    char hText[9] = {0};
    if (!readExact(f.fp, hText, 8)) {
        logPrint("ERROR::FS::file %s is not a packed file\n", fileName);
        closeLoose(f);
        return false;
    }
    const int32_t h = textToInt(hText);
    // H counts the 16 bytes already read, and holding it to the file's length also bounds the
    // directory allocation below. In a 100-byte file, H = 40 leaves 24 directory bytes and 60 data
    // bytes.
    if (h < 16 || static_cast<uint64_t>(h) > size) {
        logPrint("ERROR::FS::file %s has a bad header size %d\n", fileName, h);
        closeLoose(f);
        return false;
    }
    std::vector<uint8_t> dir(static_cast<size_t>(h) - 16);
    std::vector<packEntry> entries;
    const uint64_t dataSize = size - static_cast<uint64_t>(h);
    if (!dir.empty() && !readExact(f.fp, dir.data(), dir.size())) {
        logPrint("ERROR::FS::cannot read the directory of %s\n", fileName);
        closeLoose(f);
        return false;
    }
    if (!parseDirectory(fileName, dir.data(), dir.size(), dataSize, entries)) {
        closeLoose(f);
        return false;
    }
    if (dataSize > UINT32_MAX) {
        logPrint("ERROR::FS::file %s is too large\n", fileName);
        closeLoose(f);
        return false;
    }
    ps.dataBase = static_cast<uint32_t>(h);
    ps.dataSize = static_cast<uint32_t>(dataSize);
    if (toMemory) {
        uint8_t* mem = new (std::nothrow) uint8_t[dataSize ? dataSize : 1];
        // The mark, H and the directory have been read by now, so the stream already stands at the
        // data region and needs no seek.
        if (!mem || (dataSize && !readExact(f.fp, mem, static_cast<size_t>(dataSize)))) {
            logPrint("ERROR::FS::cannot read the data of %s\n", fileName);
            delete[] mem;
            closeLoose(f);
            return false;
        }
        ps.memCopy = mem;
        closeLoose(f);
    } else {
        // The slot takes over the open stream for fsReadEntry; fsDetachPack closes it.
        ps.file = f;
    }
    ps.entries = std::move(entries);
    return true;
}

void fsDetachPack(int32_t slot) {
    if (!validSlot(slot))
        return;
    packSlot& ps = g_slots[slot];
    closeLoose(ps.file);
    ps.entries.clear();
    ps.entries.shrink_to_fit();
    delete[] ps.memCopy;
    ps.memCopy = nullptr;
    ps.dataBase = 0;
    ps.dataSize = 0;
}

bool fsReadAll(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    fsFile f;
    if (!fsOpen(&f, name))
        return false;
    const uint32_t size = fsSize(&f);
    out.resize(size);
    const uint32_t got = size ? fsRead(&f, out.data(), size) : 0;
    fsClose(&f);
    // A short read fails and leaves the vector empty, whereas an empty file succeeds with an empty
    // vector.
    if (got != size) {
        out.clear();
        return false;
    }
    return true;
}

int32_t fsEntryCount(int32_t slot) {
    return validSlot(slot) ? static_cast<int32_t>(g_slots[slot].entries.size()) : 0;
}
