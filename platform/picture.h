#pragma once
// Picture files decoded from memory into 32-bit ARGB texels (one u32 per
// texel, rows top to bottom). PNG is read in every form: grey, grey with
// alpha, palette (with or without transparency), RGB and RGBA, 1 to 16 bits
// per channel, interlaced or not; a picture without alpha is opaque.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> texels; // width * height, ARGB
};

// No picture is wider or higher than this, whatever the caller allows.
constexpr int32_t pictureMaxSide = 4096;

// Decodes a whole picture file held in memory. Pictures wider or higher than
// maxSide (at most pictureMaxSide) are refused before anything is allocated
// for them, and so is a file whose chunks run past its end or whose image
// data is too short to hold the picture it declares: the memory a picture
// takes is bounded by its file and by the largest picture. On failure the
// result is false and why says what went wrong.
bool decodePicture(const void* data, size_t size, int32_t maxSide, Picture& out, std::string* why = nullptr);

// Whether the bytes start like a PNG file.
bool isPng(const void* data, size_t size);

} // namespace plat
