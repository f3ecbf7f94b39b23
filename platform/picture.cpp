#include "platform/picture.h"

#include <png.h>

#include <cstring>

namespace plat {

namespace {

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

// Only plain data lives in this frame: libpng leaves it by longjmp.
bool readPng(png_structp png, png_infop info, int32_t maxSide, Picture* out) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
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
