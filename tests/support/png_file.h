#pragma once
// PNG files for tests, written from ARGB texels in any of the forms a
// picture file can take.
#include <cstdint>
#include <vector>

namespace tbxtest {

enum class PngKind {
    Rgba,      // colour with alpha
    Rgb,       // colour, no alpha
    Grey,      // the red channel as grey
    GreyAlpha, // the red channel as grey, with alpha
    Palette,   // indexed colours; alpha through a transparency chunk when any texel is not opaque
};

struct PngForm {
    PngKind kind = PngKind::Rgba;
    int bitDepth = 8; // 16 for the colour and grey kinds; 1, 2, 4 or 8 for grey and palette
    bool interlaced = false;
};

std::vector<uint8_t> makePng(const std::vector<uint32_t>& argb, int width, int height, PngForm form = {});
// A picture of width by height texels, each texel a value of its position.
std::vector<uint32_t> testPattern(int width, int height);
// Rewrites the size in the header (with a correct checksum).
void setPngSize(std::vector<uint8_t>& png, uint32_t width, uint32_t height);

// Inserts a chunk right after the header, its checksum right; its length
// field says declaredLength unless that is kPayloadLength.
constexpr uint32_t kPayloadLength = 0xFFFFFFFFu;
void insertPngChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& payload,
                    uint32_t declaredLength = kPayloadLength);

} // namespace tbxtest
