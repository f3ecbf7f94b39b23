/*
 * Saves a picture as a PNG with a palette of at most 256 colours, ignoring alpha.
 * writeScreenPicture checks the size, has reduceColours produce a palette and one index per pixel,
 * and passes both to encode, which talks to libpng. A picture with few enough colours keeps them
 * exactly; otherwise a median cut splits the list of distinct colours. The boxes of that cut are
 * ranges of one shared list, so colours may be reordered inside a box but not across boxes.
 */
#include "tools/screenshots/screen_picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>

namespace tbxtools {

namespace {

struct Colour {
    uint32_t rgb;
    uint32_t count;
};

// c is 0 for red, 1 for green, 2 for blue: channel(0x102030, 1) shifts by 8 and gives 0x20.
int channel(uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFFu); }

// One box of the median cut: a run of the colour list.
struct Box {
    // Half-open: end is one past the last colour. The fields below hold only after measure has run
    // on this range.
    size_t begin, end;
    int widest = 0; // the channel with the widest range
    int range = 0;
    uint64_t pixels = 0;
};

void measure(const std::vector<Colour>& colours, Box& b) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    b.pixels = 0;
    for (size_t i = b.begin; i < b.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], channel(colours[i].rgb, c));
            hi[c] = std::max(hi[c], channel(colours[i].rgb, c));
        }
        b.pixels += colours[i].count;
    }
    // Starting below zero lets the first channel win even when a box holds a single colour; on a
    // tie the earlier channel stays.
    b.range = -1;
    for (int c = 0; c < 3; ++c)
        if (hi[c] - lo[c] > b.range) {
            b.range = hi[c] - lo[c];
            b.widest = c;
        }
}

// Plain data only: libpng leaves this frame by longjmp.
bool encode(png_structp png, png_infop info, int width, int height, const png_color* palette, int paletteSize,
            png_bytep* rows) {
    // An error in any libpng call below resumes here with a nonzero value, so this must come
    // before them. Freeing the structs is left to the caller.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, paletteSize);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

// Replaces both outputs. With no pixels or maxColours 0 the palette stays empty, and the indices
// are zeros that refer to no entry.
void reduceColours(const std::vector<uint32_t>& argb, size_t maxColours, std::vector<uint32_t>& palette,
                   std::vector<uint8_t>& indices) {
    palette.clear();
    indices.assign(argb.size(), 0);
    if (argb.empty() || maxColours == 0)
        return;
    // An index is one byte, so 256 entries are the most it can address.
    maxColours = std::min<size_t>(maxColours, 256);
    std::unordered_map<uint32_t, uint32_t> counts;
    for (uint32_t p : argb)
        ++counts[p & 0xFFFFFFu];
    std::vector<Colour> colours;
    colours.reserve(counts.size());
    for (const auto& c : counts)
        colours.push_back({c.first, c.second});
    // A hash map has no defined order; sorting keeps the palette from depending on it.
    std::sort(colours.begin(), colours.end(), [](const Colour& a, const Colour& b) { return a.rgb < b.rgb; });

    if (colours.size() <= maxColours) {
        std::unordered_map<uint32_t, uint8_t> index;
        for (const Colour& c : colours) {
            index[c.rgb] = static_cast<uint8_t>(palette.size());
            palette.push_back(c.rgb);
        }
        for (size_t i = 0; i < argb.size(); ++i)
            indices[i] = index[argb[i] & 0xFFFFFFu];
        return;
    }

    // Median cut: the box that holds the most pixels spread over a range is
    // split at the pixel median of its widest channel, until there are
    // enough boxes.
    std::vector<Box> boxes{Box{0, colours.size()}};
    measure(colours, boxes[0]);
    while (boxes.size() < maxColours) {
        size_t pick = boxes.size();
        double best = 0.0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Weighs population against spread: 200 pixels over a range of 100 score 20000 and go
            // before 1000 pixels over a range of 10.
            const double score = static_cast<double>(boxes[i].pixels) * boxes[i].range;
            if (boxes[i].end - boxes[i].begin > 1 && boxes[i].range > 0 && score > best) {
                best = score;
                pick = i;
            }
        }
        if (pick == boxes.size())
            break;
        Box b = boxes[pick];
        const int c = b.widest;
        std::sort(colours.begin() + static_cast<std::ptrdiff_t>(b.begin),
                  colours.begin() + static_cast<std::ptrdiff_t>(b.end),
                  [c](const Colour& x, const Colour& y) { return channel(x.rgb, c) < channel(y.rgb, c); });
        uint64_t half = 0;
        size_t cut = b.begin + 1;
        // Stopping before the last colour leaves at least one for the upper box. Counts 1, 1, 8
        // never reach half of 10 in the loop, so the cut falls before the 8; counts 5, 1, 4 cut
        // right after the 5.
        for (size_t i = b.begin; i < b.end - 1; ++i) {
            half += colours[i].count;
            cut = i + 1;
            if (half * 2 >= b.pixels)
                break;
        }
        Box lower{b.begin, cut}, upper{cut, b.end};
        measure(colours, lower);
        measure(colours, upper);
        boxes[pick] = lower;
        boxes.push_back(upper);
    }
    // Each box's colour is the mean of its pixels.
    for (const Box& b : boxes) {
        double sum[3] = {0, 0, 0};
        for (size_t i = b.begin; i < b.end; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += static_cast<double>(channel(colours[i].rgb, c)) * colours[i].count;
        // Adding 0.5 rounds to nearest: 99.6 becomes 100, while 255 stays 255 and cannot spill
        // into the next channel. No box is empty, so pixels is not zero.
        uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c)
            rgb |= static_cast<uint32_t>(sum[c] / static_cast<double>(b.pixels) + 0.5) << (16 - 8 * c);
        palette.push_back(rgb);
    }
    // Each colour of the picture to its nearest entry.
    std::unordered_map<uint32_t, uint8_t> nearest;
    nearest.reserve(colours.size());
    // The whole palette is searched, since the mean of a neighbouring box can be closer than that
    // of the colour's own box.
    for (const Colour& col : colours) {
        // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is
        // always accepted.
        int bestDistance = 1 << 30;
        uint8_t bestIndex = 0;
        for (size_t i = 0; i < palette.size(); ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                const int e = channel(col.rgb, c) - channel(palette[i], c);
                d += e * e;
            }
            if (d < bestDistance) {
                bestDistance = d;
                bestIndex = static_cast<uint8_t>(i);
            }
        }
        nearest[col.rgb] = bestIndex;
    }
    for (size_t i = 0; i < argb.size(); ++i)
        indices[i] = nearest[argb[i] & 0xFFFFFFu];
}

size_t writeScreenPicture(const std::string& file, const std::vector<uint32_t>& argb, int width, int height) {
    if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    reduceColours(argb, 256, palette, indices);
    std::vector<png_color> entries;
    for (uint32_t rgb : palette)
        entries.push_back(png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                                    static_cast<png_byte>(rgb)});
    // The rows point into indices, which must not be resized until encode returns.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width);

    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info) {
        png_init_io(png, out);
        ok = encode(png, info, width, height, entries.data(), static_cast<int>(entries.size()), rows.data());
    }
    png_destroy_write_struct(&png, &info);
    // The position must be read before fclose ends the stream; writing ran straight through, so it
    // equals the file size.
    const long size = std::ftell(out);
    // fclose stands first so that the file is closed even after a failed encode; it also reports
    // errors from flushing the last bytes.
    ok = std::fclose(out) == 0 && ok;
    return ok && size > 0 ? static_cast<size_t>(size) : 0;
}

} // namespace tbxtools
