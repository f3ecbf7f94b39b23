#pragma once
// The play field's scrolling backdrop. A background file describes a chain
// of picture blocks; the background shows two or three consecutive blocks of
// the chain stacked up the field, each the 224 by 256 texels at the top-left
// of its picture drawn at double size (448 by 512 pixels), and moves them
// down the field at the file's speed (changed by the stage script). When the
// chain runs out, scrolling stops with the last block filling the top of the
// field. A chain that loops back on itself scrolls for ever.
//
// Background file (INI text, read from the working directory):
//   [info]  numData (pictures, 0 to 16), texName (picture names are
//           "<texName><i>.png", at most 31 characters, read whole through
//           the packs), numBlock (2 to 32), startBlock, speed (pixels a frame)
//   [<i>]   for each block i: dataIndex (its picture), nextBlock (the block
//           above it, -1 ending the chain)
// A file that is missing, shorter than 8 bytes, tagged "move_bin", or whose
// description leaves the tables or gives a chain of fewer than two blocks
// (or whose pictures cannot be read) is refused with one log line: the
// background then has no blocks and draws nothing. A number key whose text
// is no number is named in a line of its own and read as the INI readers
// read it (0), which may then leave the tables and refuse the file.
#include "engine/Igx.h"

#include <cstdint>

class Csprite;

struct bgBlock {
    int32_t dataIndex = 0;
    int32_t nextBlock = -1; // -1 ends the chain
    gxTexture texture = 0;  // the texture cache's
    Csprite* sprite = nullptr; // owned
};

struct bgImage {
    uint8_t* data = nullptr; // the whole picture file, owned
    uint32_t size = 0;
};

class Cbackground {
public:
    static constexpr int32_t maxBlocks = 32;
    static constexpr int32_t maxImages = 16;
    static constexpr uint32_t maxPictureBytes = 16u << 20;

    Cbackground() = default;
    // Frees the sprites and pictures that release has not freed; the owner
    // releases a loaded background first.
    ~Cbackground();
    Cbackground(const Cbackground&) = delete;
    Cbackground& operator=(const Cbackground&) = delete;

    // Reads the file; false (with a log line) when it is refused.
    bool load(const char* fileName);
    // One frame of scrolling.
    void update();
    // Draws the blocks shown into the current render target.
    void render();
    // Frees the sprites, the pictures and every memory-loaded texture of the
    // texture cache (these blocks' among them).
    void release();
    bool loaded() const { return isLoaded; }

    bgBlock blocks[maxBlocks];
    bgImage images[maxImages];
    // Block numbers shown: [0] lowest on the field, [1] above it, [2] above
    // that (-1: none).
    int32_t window[3] = {0, 0, 0};
    float speed = 0.0f;   // pixels a frame
    float scroll = 88.0f; // play-field y of the top edge of window[0]'s block
    bool ended = false;   // no block above window[1]

private:
    void freeOwned();
    bool isLoaded = false;
};
