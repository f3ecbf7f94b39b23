// The scrolling background: the background-file reader with its checks, the
// scroll with its window of three blocks, and the drawing of the blocks.
#include "game/world/presentation/Cbackground.h"

#include "engine/Csprite.h"
#include "engine/CtextureCache.h"
#include "engine/fs.h"
#include "engine/ini.h"
#include "engine/log.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr float kBlockHeight = 512.0f; // 256 texels at double size
constexpr float kFieldBottom = 600.0f;
constexpr size_t kMaxPictureName = 31;

} // namespace

// The owner releases a background before deleting it; what is left then is
// only its own (the texture cache's memory-loaded textures, other
// backgrounds' among them, go at the release or at the stage's release).
Cbackground::~Cbackground() { freeOwned(); }

// Pointers are nulled as they are freed, so running this again, as release followed by the
// destructor does, deletes nothing twice. Texture handles are only forgotten here, because they
// belong to the texture cache.
void Cbackground::freeOwned() {
    for (bgBlock& b : blocks) {
        delete b.sprite;
        b.sprite = nullptr;
        b.texture = 0;
    }
    for (bgImage& im : images) {
        delete[] im.data;
        im.data = nullptr;
        im.size = 0;
    }
}

// The sprites go first, so none is left holding a texture that the cache has dropped.
void Cbackground::release() {
    freeOwned();
    CtextureCache::instance()->releaseMemoryTextures();
    isLoaded = false;
}

// Works in three stages: check the description into locals, read the pictures, then build the
// blocks. isLoaded stays false until the last step, so after a refusal update and render return at
// once.
bool Cbackground::load(const char* fileName) {
    const char* file = fileName ? fileName : "";
    if (isLoaded)
        release();
    else
        freeOwned();

    // The tag, read through the packs.
    fsFile f;
    if (!fsOpen(&f, file)) {
        logPrint("ERROR::BG::cannot open background file %s\n", file);
        return false;
    }
    char tag[8];
    const uint32_t got = fsRead(&f, tag, sizeof tag);
    fsClose(&f);
    if (got < sizeof tag) {
        logPrint("ERROR::BG::background file %s is shorter than 8 bytes\n", file);
        return false;
    }
    if (std::memcmp(tag, "move_bin", sizeof tag) == 0) {
        logPrint("ERROR::BG::background file %s is tagged move_bin, which is not read\n", file);
        return false;
    }
    // The tag was read through the packs, but the description comes from the working directory, so
    // a file found only in a pack stops here.
    if (iniFileSize(file) < 0) {
        logPrint("ERROR::BG::background file %s is not in the working directory\n", file);
        return false;
    }

    // The description, read whole and checked before anything is made.
    // A number key that is no number is named and read as the readers read
    // it (0), which the checks below may then refuse.
    CiniReader ini("BG::background file", file);
    // The default of -1 lies outside the accepted range, so a missing key is refused by the same
    // check as a bad value. numBlock and startBlock work the same way.
    const int32_t numData = ini.readInt("info", "numData", -1);
    const std::string texName = ini.readString("info", "texName", "00");
    const int32_t numBlock = ini.readInt("info", "numBlock", -1);
    const int32_t startBlock = ini.readInt("info", "startBlock", -1);
    bool finiteSpeed = true;
    const float fileSpeed = ini.readFiniteFloat("info", "speed", 0.0f, finiteSpeed);
    if (numData < 0 || numData > maxImages) {
        logPrint("ERROR::BG::background file %s: numData %d is not 0 to %d\n", file, numData, maxImages);
        return false;
    }
    if (numBlock < 0 || numBlock > maxBlocks) {
        logPrint("ERROR::BG::background file %s: numBlock %d is not 0 to %d\n", file, numBlock, maxBlocks);
        return false;
    }
    // This also refuses a numBlock of 0, which passes the check above but leaves no valid
    // startBlock.
    if (startBlock < 0 || startBlock >= numBlock) {
        logPrint("ERROR::BG::background file %s: startBlock %d is not one of its %d blocks\n", file, startBlock,
                 numBlock);
        return false;
    }
    if (!finiteSpeed) {
        logPrint("ERROR::BG::background file %s: its speed is not a number\n", file);
        return false;
    }
    int32_t dataIndex[maxBlocks];
    int32_t nextBlock[maxBlocks];
    for (int32_t i = 0; i < numBlock; ++i) {
        char section[16];
        std::snprintf(section, sizeof section, "%d", static_cast<int>(i));
        dataIndex[i] = ini.readInt(section, "dataIndex", -1);
        nextBlock[i] = ini.readInt(section, "nextBlock", -1);
        if (dataIndex[i] < 0 || dataIndex[i] >= numData) {
            logPrint("ERROR::BG::background file %s: block %d has dataIndex %d, not one of its %d pictures\n", file,
                     i, dataIndex[i], numData);
            return false;
        }
        // Once every link is either -1 or a valid block number, the window code can follow the
        // chain without checking indices again.
        if (nextBlock[i] != -1 && (nextBlock[i] < 0 || nextBlock[i] >= numBlock)) {
            logPrint("ERROR::BG::background file %s: block %d has nextBlock %d, not one of its %d blocks\n", file, i,
                     nextBlock[i], numBlock);
            return false;
        }
    }
    // window[1] has to be a real block, because its nextBlock is looked up both at the end of load
    // and in update.
    if (nextBlock[startBlock] == -1) {
        logPrint("ERROR::BG::background file %s: its chain from block %d has one block only\n", file, startBlock);
        return false;
    }
    std::string names[maxImages];
    for (int32_t i = 0; i < numData; ++i) {
        names[i] = texName + std::to_string(i) + ".png";
        // The index and ".png" count too: texName can have 26 characters before a one-digit index,
        // but 25 before a two-digit one.
        if (names[i].size() > kMaxPictureName) {
            logPrint("ERROR::BG::background file %s: picture name %s is longer than %d characters\n", file,
                     names[i].c_str(), static_cast<int>(kMaxPictureName));
            return false;
        }
    }

    // The pictures, each read whole through the packs.
    for (int32_t i = 0; i < numData; ++i) {
        const char* pic = names[i].c_str();
        fsFile p;
        if (!fsOpen(&p, pic)) {
            logPrint("ERROR::BG::background file %s: cannot open picture %s\n", file, pic);
            freeOwned();
            return false;
        }
        const uint32_t size = fsSize(&p);
        // Checked before the allocation, so an empty or oversized picture never gets a buffer.
        if (size == 0 || size > maxPictureBytes) {
            fsClose(&p);
            logPrint("ERROR::BG::background file %s: picture %s has %u bytes, not 1 to %u\n", file, pic, size,
                     maxPictureBytes);
            freeOwned();
            return false;
        }
        images[i].data = new uint8_t[size];
        images[i].size = size;
        const uint32_t read = fsRead(&p, images[i].data, size);
        fsClose(&p);
        if (read != size) {
            logPrint("ERROR::BG::background file %s: cannot read picture %s\n", file, pic);
            // Frees this picture and those read before it, since a refused file must leave nothing
            // behind.
            freeOwned();
            return false;
        }
    }

    CtextureCache* cache = CtextureCache::instance();
    for (int32_t i = 0; i < numBlock; ++i) {
        bgBlock& b = blocks[i];
        b.dataIndex = dataIndex[i];
        b.nextBlock = nextBlock[i];
        // Several blocks may name the same picture; they share its bytes, but each block gets its
        // own sprite.
        const bgImage& im = images[b.dataIndex];
        b.texture = cache->getTextureFromMemory(im.data, im.size);
        b.sprite = new Csprite(b.texture, 0, 0, 224, 256);
        b.sprite->setZ(1.0f);
        // With the hot spot at the top-left corner, the y passed to the sprite's render is the
        // block's top edge, which is what scroll measures.
        b.sprite->hotX = 0.0f;
        b.sprite->hotY = 0.0f;
        b.sprite->hscale = 2.0f;
        b.sprite->vscale = 2.0f;
    }
    speed = fileSpeed;
    window[0] = startBlock;
    window[1] = blocks[window[0]].nextBlock;
    window[2] = blocks[window[1]].nextBlock;
    // A chain of just two blocks has already ended here: 0 then 1 gives a window of 0, 1, -1.
    ended = window[2] == -1;
    isLoaded = true;
    return true;
}

void Cbackground::update() {
    if (!isLoaded)
        return;
    // At 512 the top edge of window[1], the last block, has reached y 0. The test runs every frame
    // before the step, so a speed set from elsewhere after the end is zeroed again.
    if (ended && scroll >= kBlockHeight)
        speed = 0.0f;
    scroll += speed;
    if (scroll > kFieldBottom) {
        // Reached only when a single step is larger than 88 pixels, taking scroll from below 512
        // to past 600 before the stop above could act.
        if (ended) {
            // Nothing above the last block to bring in: it stops where the
            // chain's end stops it.
            scroll = kBlockHeight;
            return;
        }
        // Moving back one block height while shifting the window leaves the picture in place. At
        // scroll 602 the second block's top is at 602 - 512 = 90; it then becomes window[0] with
        // scroll 90.
        scroll -= kBlockHeight;
        window[0] = window[1];
        window[1] = window[2];
        // Uses the window[1] just shifted in, so the order of these lines matters. It is a valid
        // block, since ended was still false. A looping chain 0, 1, 0 goes from window 0, 1, 0 to
        // 1, 0, 1.
        window[2] = blocks[window[1]].nextBlock;
        if (window[2] == -1)
            ended = true;
    }
}

void Cbackground::render() {
    if (!isLoaded)
        return;
    for (int k = 0; k < 3; ++k) {
        if (k == 2 && ended)
            break;
        const int32_t b = window[k];
        if (b < 0 || b >= maxBlocks || !blocks[b].sprite)
            continue;
        // Each block sits 512 pixels above the one before. At scroll 560 the tops are 560, 48 and
        // -464, so the third block covers the strip above y 48.
        blocks[b].sprite->render(0.0f, scroll - kBlockHeight * static_cast<float>(k));
    }
}
