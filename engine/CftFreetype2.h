#pragma once
// The font driver over FreeType 2: one face from a font file, drawn into
// textures by blending each glyph's coverage into the texels.
#include "engine/Ift.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <cstddef>
#include <cstdint>

class CftFreetype2 : public Ift {
public:
    static constexpr size_t textUnits = 1000;
    // FreeType's heap for the library, the face and its glyphs: a font file
    // can declare glyph bitmaps of any size, and a real font at the game's
    // sizes takes well under a megabyte. Past the cap an allocation fails,
    // so the face does not load or the glyph is not drawn.
    static constexpr size_t memoryCap = size_t(64) << 20;

    // The driver, allocated on the first call.
    static CftFreetype2* instance();
    // The driver if it exists, without making one.
    static CftFreetype2* current();
    ~CftFreetype2() override;

    bool create() override;
    // Frees the face and the library.
    void destroy() override;
    void setDevice(VorloDevice* d) override { device = d; }
    // Opens face 0 of the file (in the working directory); a face loaded
    // before goes when a new one has been opened. A file that does not open
    // as a font is logged and leaves the face there is.
    bool loadFont(const char* fileName) override;
    bool setPixelSize(int32_t width, int32_t height) override;
    // Without a face, or when the texture cannot be locked, nothing is
    // drawn. Glyph texels outside the texture are clipped; a text beyond
    // 999 code points is cut there; the code point U+FDFD ends the drawing.
    void drawText(gxTexture texture, const char* text, uint32_t colour, int32_t x, int32_t y) override;

    VorloDevice* device = nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_GlyphSlot glyph = nullptr;
    FT_Matrix matrix = {0x10000, 0, 0, 0x10000};
    FT_Vector pen = {0, 0};
    int32_t error = 0;
    char32_t wideText[textUnits] = {};

    // FreeType's heap in use now, in bytes.
    size_t memoryInUse() const { return heapInUse; }

private:
    static void* heapAlloc(FT_Memory memory, long size);
    static void heapFree(FT_Memory memory, void* block);
    static void* heapRealloc(FT_Memory memory, long currentSize, long newSize, void* block);

    FT_MemoryRec_ heap = {};
    size_t heapInUse = 0;

    CftFreetype2() = default;
    CftFreetype2(const CftFreetype2&) = delete;
    CftFreetype2& operator=(const CftFreetype2&) = delete;
};

// One texel blended with a glyph's coverage a (0 to 255): each of red, green
// and blue becomes texel * (255 - a) / 255 + colour * a / 255 (each division
// truncated), and alpha becomes a.
uint32_t ftBlend(uint32_t texel, uint32_t colour, uint32_t coverage);
