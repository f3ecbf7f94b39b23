#pragma once
// Textures loaded once: by file name, or by the address of a picture file
// already in memory, through the graphics driver. The cache owns what it
// hands out and frees it only when told to: all of it when a stage is
// released, the memory-loaded ones also when a background is replaced. A
// load that failed is remembered as 0 until the next release.
#include "engine/Igx.h"

#include <cstdint>
#include <string>
#include <vector>

struct namedTexture {
    std::string name; // exactly as asked for
    gxTexture texture = 0;
};

struct memoryTexture {
    const void* data = nullptr; // the picture's address, a key only
    gxTexture texture = 0;
};

class CtextureCache {
public:
    static CtextureCache* instance();
    // Gives back the arrays' storage only: the graphics driver is gone by then.
    ~CtextureCache();

    // Names are compared exactly (case matters). Without a graphics driver
    // the result is 0 and nothing is remembered.
    gxTexture getTexture(const char* fileName);
    // The address is the key: the size is not compared.
    gxTexture getTextureFromMemory(const void* data, uint32_t size);
    void releaseNamedTextures();
    void releaseMemoryTextures();
    void releaseAll();

    std::vector<namedTexture> namedTextures;
    std::vector<memoryTexture> memoryTextures;

private:
    CtextureCache() = default;
    CtextureCache(const CtextureCache&) = delete;
    CtextureCache& operator=(const CtextureCache&) = delete;
};
