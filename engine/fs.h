#pragma once
// The file layer: names are looked up in the resource packs attached to the
// sixteen pack slots first, then read as loose files from the working
// directory. Packs ("VorloPK") are read, never written.
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr int32_t fsPackSlots = 16;

struct fsFile {
    FILE* fp = nullptr; // a loose file's stream
    int32_t pack = -1;  // the pack slot of an entry, -1 for a loose file
    int32_t entry = -1; // the entry's index in its pack's directory
};

struct fsLocation {
    int32_t pack = -1;
    int32_t entry = -1;
};

// Attaches a pack file to an empty slot; refuses a missing, foreign or
// malformed pack with an "ERROR::FS::" line and leaves the slot empty.
bool fsAttachPack(int32_t slot, const char* fileName, bool toMemory);
void fsDetachPack(int32_t slot);
// Where a name is held: the highest slot that holds it, the first record of
// that name in the slot's directory; (-1, -1) if no pack holds it.
fsLocation fsFind(const char* name);

bool fsOpen(fsFile* file, const char* name);
// Reads up to n bytes; an entry is always read from its first byte.
uint32_t fsRead(fsFile* file, void* buffer, uint32_t n);
uint32_t fsSize(fsFile* file);
void fsClose(fsFile* file);
// Reads up to n bytes of an entry from its start (n = -1: the whole entry);
// never past the entry's end. Returns the bytes read.
uint32_t fsReadEntry(int32_t pack, int32_t entry, void* buffer, int32_t n);

// Reads a whole file through the packs or from disk; false if it cannot be
// opened or read.
bool fsReadAll(const char* name, std::vector<uint8_t>& out);

// For tests: the number of entries in a slot.
int32_t fsEntryCount(int32_t slot);
