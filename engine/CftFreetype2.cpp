/*
 * Draws UTF-8 text into a texture with FreeType, through one shared object that holds the library
 * and the current face. The calls go in the order create, loadFont, setPixelSize, drawText.
 * FreeType takes its memory from the heap functions here, which count the bytes in use against a
 * cap. Each glyph is rendered, clipped to the texture and blended in texel by texel.
 */
#include "engine/CftFreetype2.h"

#include "engine/VorloDevice.h"
#include "engine/log.h"
#include "engine/utf8.h"

#include FT_MODULE_H

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

CftFreetype2* g_ft = nullptr;

constexpr char32_t kStopUnit = 0xFDFD;

// The coverage of one glyph pixel, whatever FreeType rendered it as.
inline uint32_t coverageAt(const FT_Bitmap& bm, const unsigned char* row, unsigned column) {
    // One bit a pixel, highest bit first: column 10 is byte 1, mask 0x20.
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        return (row[column >> 3] & (0x80u >> (column & 7u))) ? 255u : 0u;
    return row[column];
}

} // namespace

// Mixes each colour channel by coverage, rounding down: texel 100, colour 200 and coverage 128
// give 49 + 100 = 149. The result's alpha is the coverage itself; the alphas of texel and colour
// are not used.
uint32_t ftBlend(uint32_t texel, uint32_t colour, uint32_t coverage) {
    const uint32_t a = coverage > 255u ? 255u : coverage;
    uint32_t out = a << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t t = (texel >> shift) & 0xFFu;
        const uint32_t c = (colour >> shift) & 0xFFu;
        out |= (t * (255u - a) / 255u + c * a / 255u) << shift;
    }
    return out;
}

CftFreetype2* CftFreetype2::instance() {
    if (!g_ft)
        g_ft = new CftFreetype2();
    return g_ft;
}

CftFreetype2* CftFreetype2::current() { return g_ft; }

CftFreetype2::~CftFreetype2() {
    destroy();
    if (g_ft == this)
        g_ft = nullptr;
}

// Each block carries its size in front, so that the heap knows what a free
// gives back; the header keeps the block aligned for any type.
namespace {
constexpr size_t kBlockHeader = alignof(std::max_align_t);
}

// Comparing with what is left of the cap, rather than adding to heapInUse, cannot overflow, as
// heapInUse stays within the cap. Only the requested bytes are counted, not the headers. Null
// tells FreeType that memory ran out.
void* CftFreetype2::heapAlloc(FT_Memory memory, long size) {
    auto* self = static_cast<CftFreetype2*>(memory->user);
    if (size <= 0 || static_cast<size_t>(size) > memoryCap - self->heapInUse)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kBlockHeader + static_cast<size_t>(size)));
    if (!block)
        return nullptr;
    const size_t n = static_cast<size_t>(size);
    std::memcpy(block, &n, sizeof n);
    self->heapInUse += n;
    return block + kBlockHeader;
}

void CftFreetype2::heapFree(FT_Memory memory, void* block) {
    if (!block)
        return;
    auto* self = static_cast<CftFreetype2*>(memory->user);
    unsigned char* start = static_cast<unsigned char*>(block) - kBlockHeader;
    size_t n = 0;
    std::memcpy(&n, start, sizeof n);
    self->heapInUse -= n;
    std::free(start);
}

void* CftFreetype2::heapRealloc(FT_Memory memory, long, long newSize, void* block) {
    if (!block)
        return heapAlloc(memory, newSize);
    auto* self = static_cast<CftFreetype2*>(memory->user);
    unsigned char* start = static_cast<unsigned char*>(block) - kBlockHeader;
    size_t old = 0;
    std::memcpy(&old, start, sizeof old);
    // The block's old size is taken off first, since the new one replaces it: with a cap of 1000
    // and 900 in use, a block of 300 may grow to 400.
    if (newSize <= 0 || static_cast<size_t>(newSize) > memoryCap - (self->heapInUse - old))
        return nullptr; // FreeType keeps the old block
    auto* moved = static_cast<unsigned char*>(std::realloc(start, kBlockHeader + static_cast<size_t>(newSize)));
    if (!moved)
        return nullptr;
    const size_t n = static_cast<size_t>(newSize);
    std::memcpy(moved, &n, sizeof n);
    self->heapInUse = self->heapInUse - old + n;
    return moved + kBlockHeader;
}

bool CftFreetype2::create() {
    logPrint("info::FT::freetype2::begin create ft!\n");
    // The static heap functions reach this object only through user. The record must be complete
    // before the library is made, which already allocates through it.
    heap.user = this;
    heap.alloc = heapAlloc;
    heap.free = heapFree;
    heap.realloc = heapRealloc;
    // What FT_Init_FreeType does, on our own heap.
    error = FT_New_Library(&heap, &library);
    if (error == 0) {
        FT_Add_Default_Modules(library);
        FT_Set_Default_Properties(library);
        logPrint("info::FT::freetype2::create ft complete!\n");
        return true;
    }
    library = nullptr;
    logPrint("ERROR::FT::freetype2::failed to create ft driver!\n");
    return false;
}

void CftFreetype2::destroy() {
    // The face goes first: ending the library would free it too and leave this pointer dangling.
    // The glyph slot belongs to the face and ends with it.
    if (face) {
        FT_Done_Face(face);
        face = nullptr;
        glyph = nullptr;
    }
    if (library) {
        FT_Done_Library(library);
        library = nullptr;
    }
}

bool CftFreetype2::loadFont(const char* fileName) {
    if (!library || !fileName) {
        error = FT_Err_Invalid_Library_Handle;
        return false;
    }
    FT_Face opened = nullptr;
    error = FT_New_Face(library, fileName, 0, &opened);
    if (error != 0) {
        logPrint("ERROR::FT::freetype2::cannot load font %s (FreeType error %d)\n", fileName, error);
        return false;
    }
    // The old face is closed only after the new one has opened, so a failed load keeps the old
    // font. The pixel size belongs to the face and must be set again after a load.
    if (face)
        FT_Done_Face(face);
    face = opened;
    glyph = nullptr;
    return true;
}

bool CftFreetype2::setPixelSize(int32_t width, int32_t height) {
    if (!face || width < 0 || height < 0) {
        error = FT_Err_Invalid_Argument;
        return false;
    }
    error = FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(width), static_cast<FT_UInt>(height));
    return error == 0;
}

void CftFreetype2::drawText(gxTexture texture, const char* text, uint32_t colour, int32_t x, int32_t y) {
    if (!face || !device || !device->gx)
        return;
    Igx* gx = device->gx;
    glyph = face->glyph;
    const int64_t width = gx->textureWidth(texture);
    const int64_t height = gx->textureHeight(texture);
    uint32_t* texels = gx->lockTexture(texture, 0, 0, 0, 0);
    if (!texels)
        return;
    matrix = {0x10000, 0, 0, 0x10000};
    // The pen counts in 64ths of a pixel and is passed as the transform's shift, so each glyph's
    // bitmap_left already includes the advances before it; originX therefore stays fixed after the
    // first glyph.
    pen = {0, 0};
    const size_t units = utf8Decode(text, wideText, textUnits);

    int64_t originX = x;
    int64_t originY = y;
    for (size_t i = 0; i < units && wideText[i] != 0; ++i) {
        if (wideText[i] == kStopUnit)
            break;
        FT_Set_Transform(face, &matrix, &pen);
        error = FT_Load_Char(face, wideText[i], FT_LOAD_RENDER);
        if (error != 0)
            continue;
        // Makes y the top of the first glyph, not the baseline. With y 30 and bitmap_top 12 the
        // baseline is 42, so the first glyph starts at row 30 and a later one with bitmap_top 9 at
        // row 33.
        if (i == 0) {
            originX += glyph->bitmap_left;
            originY += glyph->bitmap_top;
        }
        const FT_Bitmap& bm = glyph->bitmap;
        const bool drawable = bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO;
        if (drawable && bm.buffer && width > 0 && height > 0) {
            // Rows are pitch bytes apart; a negative pitch runs bottom-up.
            const int64_t pitch = bm.pitch;
            // With pitch -4 and 3 rows, top is buffer + 8 and the rows are read at offsets 8, 4
            // and 0.
            const unsigned char* top = bm.buffer + (pitch < 0 ? -pitch * (static_cast<int64_t>(bm.rows) - 1) : 0);
            const int64_t left = originX + glyph->bitmap_left;
            const int64_t up = originY - glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r) {
                const int64_t row = up + r;
                if (row < 0 || row >= height)
                    continue;
                const unsigned char* src = top + pitch * static_cast<int64_t>(r);
                uint32_t* dst = texels + row * width;
                for (unsigned c = 0; c < bm.width; ++c) {
                    const int64_t column = left + c;
                    if (column < 0 || column >= width)
                        continue;
                    dst[column] = ftBlend(dst[column], colour, coverageAt(bm, src, c));
                }
            }
        }
        // Reached also by glyphs with nothing to draw, such as a space, so they still take up
        // their width.
        pen.x += glyph->advance.x;
        pen.y += glyph->advance.y;
    }
    gx->unlockTexture(texture);
    std::memset(wideText, 0, sizeof wideText[0] * (units + 1));
}
