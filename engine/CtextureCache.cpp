/*
 * Loads each texture once and returns the same handle for later requests, with separate lists for
 * file names and memory blocks. The release methods free the textures and empty the lists, so
 * handles given out earlier must not be used afterwards.
 */
#include "engine/CtextureCache.h"

#include "engine/VorloDevice.h"

#include <cstring>

namespace {
Igx* driver() { return VorloDevice::instance()->gx; }
} // namespace

CtextureCache* CtextureCache::instance() {
    static CtextureCache cache;
    return &cache;
}

// Drops the lists without freeing textures; that is left to the release methods.
CtextureCache::~CtextureCache() {
    std::vector<memoryTexture>().swap(memoryTextures);
    std::vector<namedTexture>().swap(namedTextures);
}

gxTexture CtextureCache::getTexture(const char* fileName) {
    if (!fileName)
        return 0;
    const size_t length = std::strlen(fileName);
    for (const namedTexture& e : namedTextures)
        if (e.name.size() == length && std::memcmp(e.name.data(), fileName, length) == 0)
            return e.texture;
    Igx* gx = driver();
    if (!gx)
        return 0;
    const gxTexture t = gx->loadTexture(fileName);
    // Whatever handle the driver returned is stored, even 0, so the same name is not loaded again
    // until the list is released.
    namedTextures.push_back(namedTexture{fileName, t});
    return t;
}

gxTexture CtextureCache::getTextureFromMemory(const void* data, uint32_t size) {
    // The address alone is the key: a block with new contents at a known address still gets the
    // first texture.
    for (const memoryTexture& e : memoryTextures)
        if (e.data == data)
            return e.texture;
    Igx* gx = driver();
    if (!gx)
        return 0;
    const gxTexture t = gx->loadTextureFromMemory(data, size);
    memoryTextures.push_back(memoryTexture{data, t});
    return t;
}

void CtextureCache::releaseNamedTextures() {
    Igx* gx = driver();
    if (gx)
        for (const namedTexture& e : namedTextures)
            gx->freeTexture(e.texture);
    std::vector<namedTexture>().swap(namedTextures);
}

void CtextureCache::releaseMemoryTextures() {
    Igx* gx = driver();
    if (gx)
        for (const memoryTexture& e : memoryTextures)
            gx->freeTexture(e.texture);
    std::vector<memoryTexture>().swap(memoryTextures);
}

void CtextureCache::releaseAll() {
    releaseNamedTextures();
    releaseMemoryTextures();
}
