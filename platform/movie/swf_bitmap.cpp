/*
 * Turns the body of one lossless bitmap tag into straight ARGB texels. The small header is read
 * and checked first; from it comes the exact unpacked size, which is held against the input and
 * the caller's budget before memory is taken. The pixels are then inflated in one go, and one loop
 * per format copies them into the texels. Each check relies on fail not returning.
 */
#include "platform/movie/swf_reader.h"

#include <algorithm>
#include <vector>

namespace plat {
namespace swf {
namespace detail {

namespace {
// Divides a channel by its alpha, adding half the divisor to round to nearest: c = 64 with a = 128
// gives (16320 + 64) / 128 = 128. A channel above its alpha would pass 255 and is capped.
uint8_t unpremultiply(uint32_t c, uint32_t a) {
    if (a == 0)
        return 0;
    return static_cast<uint8_t>(std::min<uint32_t>(255u, (c * 255u + a / 2u) / a));
}
} // namespace

// Pixels come zlib-compressed: format 3 an 8-bit palette (RGB, or RGBA with
// DefineBitsLossless2) and rows of indices padded to four bytes; format 4
// 15-bit RGB rows padded to four bytes; format 5 32-bit pixels (XRGB, or
// ARGB). Colours with alpha are premultiplied in the file and straight here.
Bitmap readLosslessBitmap(Reader& r, int version, uint32_t code, size_t budget) {
    const uint8_t format = r.u8();
    const uint32_t width = r.u16(), height = r.u16();
    uint32_t paletteSize = 0;
    // The byte holds the palette size less one, so the result is 1 to 256 and fits the table
    // filled below.
    if (format == 3)
        paletteSize = static_cast<uint32_t>(r.u8()) + 1;
    if (r.bad())
        fail(tagLabel(code) + " is cut short");
    if (format != 3 && format != 4 && format != 5)
        fail(tagLabel(code) + " has an unknown bitmap format " + std::to_string(format));
    if (format == 4 && version != 1)
        fail(tagLabel(code) + " has 15-bit pixels, which only DefineBitsLossless holds");
    if (width == 0 || height == 0 || width > static_cast<uint32_t>(maxBitmapSide) ||
        height > static_cast<uint32_t>(maxBitmapSide))
        fail(tagLabel(code) + " has a size out of range (" + std::to_string(width) + " by " +
             std::to_string(height) + ")");

    const size_t entryBytes = version == 2 ? 4 : 3;
    size_t rowBytes = 0;
    // Rounds up to a multiple of four: 5 indices take 8 bytes, and 3 pixels of 15 bits take 6,
    // padded to 8.
    if (format == 3)
        rowBytes = (width + 3u) & ~size_t(3);
    else if (format == 4)
        rowBytes = (width * 2u + 3u) & ~size_t(3);
    else
        rowBytes = static_cast<size_t>(width) * 4u;
    const size_t paletteBytes = static_cast<size_t>(paletteSize) * entryBytes;
    const size_t expected = paletteBytes + rowBytes * height;
    const size_t texelBytes = static_cast<size_t>(width) * height * 4u;
    if (!inflateFits(r.left(), expected))
        fail(tagLabel(code) + " is cut short (its pixels cannot fit in its data)");
    // The budget is held against the decoded size, since a palette picture grows about fourfold
    // when its indices become texels.
    if (texelBytes > budget)
        fail("the movie's bitmaps exceed " + std::to_string(maxBitmapBytes >> 20) + " MiB");

    std::vector<uint8_t> raw(expected);
    if (!inflateExactly(r.here(), r.left(), raw.data(), expected))
        fail(tagLabel(code) + " has broken or short compressed pixels");
    r.skip(r.left());

    Bitmap b;
    b.width = static_cast<int32_t>(width);
    b.height = static_cast<int32_t>(height);
    b.texels.resize(static_cast<size_t>(width) * height);
    if (format == 3) {
        uint32_t palette[256] = {0}; // indices beyond the palette are transparent
        for (uint32_t i = 0; i < paletteSize; ++i) {
            const uint8_t* p = raw.data() + i * entryBytes;
            if (version == 2)
                palette[i] = static_cast<uint32_t>(p[3]) << 24 | uint32_t(unpremultiply(p[0], p[3])) << 16 |
                             uint32_t(unpremultiply(p[1], p[3])) << 8 | unpremultiply(p[2], p[3]);
            else
                palette[i] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
        // The rows start right after the palette. An index is one byte, so it cannot reach outside
        // the 256 entries.
        for (uint32_t yy = 0; yy < height; ++yy) {
            const uint8_t* row = raw.data() + paletteBytes + yy * rowBytes;
            for (uint32_t xx = 0; xx < width; ++xx)
                b.texels[yy * width + xx] = palette[row[xx]];
        }
    } else if (format == 4) {
        for (uint32_t yy = 0; yy < height; ++yy) {
            const uint8_t* row = raw.data() + yy * rowBytes;
            for (uint32_t xx = 0; xx < width; ++xx) {
                // These pixels have their high byte first. Scaling by 255 / 31 takes 31 to 255 and
                // 16 to 131.
                const uint32_t v = static_cast<uint32_t>(row[2 * xx]) << 8 | row[2 * xx + 1];
                const uint32_t red = (v >> 10) & 31u, green = (v >> 5) & 31u, blue = v & 31u;
                b.texels[yy * width + xx] =
                    0xFF000000u | (red * 255u / 31u) << 16 | (green * 255u / 31u) << 8 | (blue * 255u / 31u);
            }
        }
    } else {
        // Four-byte pixels need no row padding, so one index runs through the whole picture. Alpha
        // is the first byte here, but the last in a palette entry.
        for (size_t i = 0; i < b.texels.size(); ++i) {
            const uint8_t* p = raw.data() + 4 * i;
            if (version == 2)
                b.texels[i] = static_cast<uint32_t>(p[0]) << 24 | uint32_t(unpremultiply(p[1], p[0])) << 16 |
                              uint32_t(unpremultiply(p[2], p[0])) << 8 | unpremultiply(p[3], p[0]);
            else
                b.texels[i] = 0xFF000000u | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        }
    }
    return b;
}

} // namespace detail
} // namespace swf
} // namespace plat
