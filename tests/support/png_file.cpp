/*
 * Builds PNG files in memory for tests and alters finished ones. makePng() turns ARGB texels into
 * rows of samples, and writePng() passes them to libpng, whose output lands in a byte vector.
 * setPngSize() and insertPngChunk() then work directly on those bytes, relying on the header chunk
 * coming right after the signature, and compute the checksums anew so that a reader gets past them
 * to the changed content.
 */
#include "tests/support/png_file.h"

#include <png.h>
#include <zlib.h>

#include <map>
#include <stdexcept>

namespace tbxtest {

namespace {

// libpng calls this for each piece of output; the pointer is the vector that makePng() gave to
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void flushNothing(png_structp) {}

// Plain data only: libpng leaves this frame by longjmp.
bool writePng(png_structp png, png_infop info, int width, int height, int colourType, int depth, bool interlaced,
              const png_color* palette, int paletteSize, const png_byte* alphas, int alphaCount, png_bytep* rows) {
    // An error in any libpng call below jumps back here and yields false. The jump runs no
    // destructors, so objects that own memory stay with the caller.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Both counts are 0 for the kinds without a palette, which leaves these chunks out.
    if (paletteSize > 0)
        png_set_PLTE(png, info, palette, paletteSize);
    if (alphaCount > 0)
        png_set_tRNS(png, info, alphas, alphaCount, nullptr);
    png_write_info(png, info);
    // The rows hold one sample per byte even at depths 1, 2 and 4; libpng packs them together.
    if (depth < 8)
        png_set_packing(png);
    // PNG stores 16-bit samples high byte first, while makePng() puts the low byte first.
    if (depth == 16)
        png_set_swap(png);
    png_set_interlace_handling(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

// Every texel is opaque, and up to 256 by 256 no two are alike: green settles y, then blue settles
// x. At x 3, y 2 the parts are 7, 13 and 5, so the texel is 0xFF070D05.
std::vector<uint32_t> testPattern(int width, int height) {
    std::vector<uint32_t> t(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                0xFF000000u | (static_cast<uint32_t>(x * 2 + 1) & 0xFF) << 16 |
                (static_cast<uint32_t>(y * 3 + 7) & 0xFF) << 8 | (static_cast<uint32_t>(x + y) & 0xFF);
    return t;
}

// Needs at least width * height texels in argb, row by row from the top. Throws when a palette
// overflows or libpng refuses the form.
std::vector<uint8_t> makePng(const std::vector<uint32_t>& argb, int width, int height, PngForm form) {
    int colourType = PNG_COLOR_TYPE_RGBA, channels = 4;
    switch (form.kind) {
    case PngKind::Rgba:
        break;
    case PngKind::Rgb:
        colourType = PNG_COLOR_TYPE_RGB;
        channels = 3;
        break;
    case PngKind::Grey:
        colourType = PNG_COLOR_TYPE_GRAY;
        channels = 1;
        break;
    case PngKind::GreyAlpha:
        colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        channels = 2;
        break;
    case PngKind::Palette:
        colourType = PNG_COLOR_TYPE_PALETTE;
        channels = 1;
        break;
    }
    const int bytesPerSample = form.bitDepth == 16 ? 2 : 1;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::map<uint32_t, int> index;
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height));
    const int maxSample = (1 << form.bitDepth) - 1;
    for (int y = 0; y < height; ++y) {
        auto& row = rows[static_cast<size_t>(y)];
        row.reserve(static_cast<size_t>(width * channels * bytesPerSample));
        for (int x = 0; x < width; ++x) {
            const uint32_t c = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            const uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            auto put = [&](uint32_t v8) {
                if (form.bitDepth == 16) {
                    // Multiplying by 257 repeats the byte, so 0x12 becomes 0x1212 and 255 becomes
                    // the full 65535.
                    const uint32_t v = v8 * 257u;
                    row.push_back(static_cast<png_byte>(v & 0xFF)); // swapped by png_set_swap
                    row.push_back(static_cast<png_byte>(v >> 8));
                } else {
                    // Scales to the depth and rounds down: at depth 2 the largest sample is 3, so
                    // 255 gives 3, 200 gives 2 and 80 gives 0.
                    row.push_back(static_cast<png_byte>(v8 * static_cast<uint32_t>(maxSample) / 255u));
                }
            };
            switch (form.kind) {
            case PngKind::Rgba:
                put(r), put(g), put(b), put(a);
                break;
            case PngKind::Rgb:
                put(r), put(g), put(b);
                break;
            case PngKind::Grey:
                put(r);
                break;
            case PngKind::GreyAlpha:
                put(r), put(a);
                break;
            case PngKind::Palette: {
                // The key is the whole texel, so one colour with two alphas takes two entries.
                // Indices follow first appearance, and palette and alphas grow together to keep
                // them matched.
                auto it = index.find(c);
                if (it == index.end()) {
                    // Depth 2 has room for 4 entries; a fifth different texel throws here, before
                    // libpng holds anything to free.
                    if (palette.size() >= static_cast<size_t>(1 << form.bitDepth))
                        throw std::runtime_error("too many colours for the palette");
                    it = index.emplace(c, static_cast<int>(palette.size())).first;
                    palette.push_back(png_color{static_cast<png_byte>(r), static_cast<png_byte>(g),
                                                static_cast<png_byte>(b)});
                    alphas.push_back(static_cast<png_byte>(a));
                }
                row.push_back(static_cast<png_byte>(it->second));
                break;
            }
            }
        }
    }
    bool anyAlpha = false;
    for (png_byte a : alphas)
        anyAlpha = anyAlpha || a != 255;
    // An empty list makes writePng() leave out the transparency chunk, so an opaque palette
    // picture has none.
    if (!anyAlpha)
        alphas.clear();

    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    // These point into rows, which must stay unchanged until writePng() returns.
    std::vector<png_bytep> rowPointers;
    for (auto& r : rows)
        rowPointers.push_back(r.data());
    const bool ok = writePng(png, info, width, height, colourType, form.bitDepth, form.interlaced, palette.data(),
                             static_cast<int>(palette.size()), alphas.data(), static_cast<int>(alphas.size()),
                             rowPointers.data());
    // Done before the result is tested, so a failed write frees the libpng structures too.
    png_destroy_write_struct(&png, &info);
    if (!ok)
        throw std::runtime_error("cannot write the test picture");
    return out;
}

// Needs the 33 bytes of signature and header chunk. The picture data stays as it was, so the
// header can claim a size the data does not have.
void setPngSize(std::vector<uint8_t>& png, uint32_t width, uint32_t height) {
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ...; the
    // checksum covers the type and the 13 data bytes.
    auto put32 = [&](size_t at, uint32_t v) {
        png[at] = static_cast<uint8_t>(v >> 24);
        png[at + 1] = static_cast<uint8_t>(v >> 16);
        png[at + 2] = static_cast<uint8_t>(v >> 8);
        png[at + 3] = static_cast<uint8_t>(v);
    };
    put32(16, width);
    put32(20, height);
    // Computed after both sizes are in place. It starts at 8 + 4 = 12, covers 4 + 13 = 17 bytes,
    // and is stored right behind them at 29.
    const uLong crc = crc32(0L, png.data() + 12, 17);
    put32(29, static_cast<uint32_t>(crc));
}

// Takes the first four characters of type. A payload of 3 bytes makes a chunk of 4 + 4 + 3 + 4 =
// 15 bytes.
void insertPngChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& payload,
                    uint32_t declaredLength) {
    std::vector<uint8_t> chunk;
    auto push32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(static_cast<uint8_t>(v >> shift));
    };
    push32(declaredLength == kPayloadLength ? static_cast<uint32_t>(payload.size()) : declaredLength);
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    // Skips the length field and covers the real payload, so the checksum holds even when the
    // declared length differs.
    push32(static_cast<uint32_t>(crc32(0L, chunk.data() + 4, static_cast<uInt>(payload.size() + 4))));
    // After the signature (8) and the header chunk (12 + 13).
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
}

} // namespace tbxtest
