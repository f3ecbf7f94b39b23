// The PNG writer of the picture generator.
#include "tools/pictures/png_writer.h"

#include <png.h>

#include <cstdio>

namespace pic {

namespace {

// Plain data only in this frame: libpng leaves it by longjmp.
bool writeRows(png_structp png, png_infop info, FILE* fp, int width, int height, png_bytep* rows) {
    // The first pass returns 0; a libpng error in a call below jumps back here with a nonzero
    // value. It must therefore precede them all.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, fp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 4);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The exact size keeps every row pointer inside rgba, and widening before multiplying avoids
    // int overflow.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Rows point into rgba without copying: at width 3, row 2 starts at byte 24.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
    // If either struct could not be created, writing is skipped but the cleanup below still runs.
    const bool ok = png && info && writeRows(png, info, fp, width, height, rows.data());
    png_destroy_write_struct(&png, &info);
    // Closing comes first so that it happens even after a failed write; it also flushes buffered
    // data, so its failure counts too.
    return std::fclose(fp) == 0 && ok;
}

} // namespace pic
