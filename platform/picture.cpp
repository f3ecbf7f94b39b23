#include "platform/picture.h"

#include <png.h>

#include <cstring>

namespace plat {

namespace {

constexpr png_uint_32 kChunkCacheMax = 64;
constexpr png_alloc_size_t kChunkMallocMax = 1u << 20;

struct Reader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    char why[160] = {0};
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos)
        png_error(png, "the file is cut short");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void onError(png_structp png, png_const_charp message) {
    Reader* r = static_cast<Reader*>(png_get_error_ptr(png));
    std::strncpy(r->why, message ? message : "unreadable", sizeof r->why - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

// Deflate codes a run of 258 bytes in no fewer than two bits: compressed
// image data can never hold more than 1032 times its own size.
constexpr uint64_t kDeflateMaxRatio = 1032;

// Walks the chunks before libpng reads any. libpng allocates a chunk's whole
// declared length before it reads the chunk, and the texels are allocated
// from the header's size: so every chunk must lie inside the file, and the
// image data must be long enough to hold the picture the header declares.
// Gives null, or why the file is refused.
const char* checkChunks(const uint8_t* data, size_t size) {
    size_t pos = 8;
    bool header = false;
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colourType = 0;
    uint64_t imageBytes = 0;
    for (;;) {
        if (size - pos < 12)
            return "the file is cut short";
        const uint32_t length = bigEndian32(data + pos);
        const uint8_t* type = data + pos + 4;
        if (length > 0x7FFFFFFFu)
            return "a chunk's length is out of range";
        if (length > size - pos - 12)
            return "a chunk runs past the end of the file";
        if (std::memcmp(type, "IHDR", 4) == 0 && !header && length >= 13) {
            header = true;
            width = bigEndian32(data + pos + 8);
            height = bigEndian32(data + pos + 12);
            depth = data[pos + 16];
            colourType = data[pos + 17];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            imageBytes += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 12u + length;
    }
    // libpng judges a missing or malformed header itself.
    int channels = 0;
    switch (colourType) {
    case 0: channels = 1; break; // grey
    case 2: channels = 3; break; // RGB
    case 3: channels = 1; break; // palette
    case 4: channels = 2; break; // grey and alpha
    case 6: channels = 4; break; // RGBA
    default: return nullptr;
    }
    if (!header || width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || depth == 0 ||
        depth > 16)
        return nullptr;
    // The smallest the decompressed rows can be: each row's filter byte and
    // its pixels (an interlaced picture needs more).
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * static_cast<uint64_t>(channels) * depth + 7) / 8;
    const uint64_t rawBytes = static_cast<uint64_t>(height) * (rowBytes + 1);
    if (rawBytes / kDeflateMaxRatio > imageBytes)
        return "the image data is too short for the picture's size";
    return nullptr;
}

// Only plain data lives in this frame: libpng leaves it by longjmp.
bool readPng(png_structp png, png_infop info, int32_t maxSide, Picture* out) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    // Ancillary chunks cost memory and change nothing in the texels: they
    // are skipped unread. What libpng may still keep or inflate is capped.
    png_set_chunk_cache_max(png, kChunkCacheMax);
    png_set_chunk_malloc_max(png, kChunkMallocMax);
#ifdef PNG_HANDLE_AS_UNKNOWN_SUPPORTED
    static const png_byte kSkipped[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                       "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, static_cast<int>(sizeof kSkipped / 5));
#endif
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(maxSide) ||
        height > static_cast<png_uint_32>(maxSide))
        png_error(png, "the picture's size is out of range");

    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    if (depth == 16)
        png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4u)
        png_error(png, "unexpected row layout");

    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    out->texels.assign(static_cast<size_t>(width) * height, 0u);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(out->texels.data() + static_cast<size_t>(y) * width),
                         nullptr);
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool isPng(const void* data, size_t size) {
    return data && size >= 8 && png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) == 0;
}

bool decodePicture(const void* data, size_t size, int32_t maxSide, Picture& out, std::string* why) {
    out = Picture{};
    if (!data || size == 0 || maxSide <= 0) {
        if (why)
            *why = "no picture data";
        return false;
    }
    if (!isPng(data, size)) {
        if (why)
            *why = "not a picture format this program reads";
        return false;
    }
    if (const char* refused = checkChunks(static_cast<const uint8_t*>(data), size)) {
        if (why)
            *why = refused;
        return false;
    }
    if (maxSide > pictureMaxSide)
        maxSide = pictureMaxSide;
    Reader reader;
    reader.data = static_cast<const uint8_t*>(data);
    reader.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, onError, onWarning);
    if (!png) {
        if (why)
            *why = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        if (why)
            *why = "out of memory";
        return false;
    }
    png_set_read_fn(png, &reader, readBytes);
    const bool ok = readPng(png, info, maxSide, &out);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        out = Picture{};
        if (why)
            *why = reader.why;
        return false;
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // libpng wrote B, G, R, A bytes: make them ARGB numbers.
    for (uint32_t& t : out.texels)
        t = __builtin_bswap32(t);
#endif
    return true;
}

} // namespace plat
