#pragma once
// Writes particle emitter files (".psi"): one 128-byte little-endian record.
// Used by tests and by the tool that makes the game's emitters.
//
// offset  field                          offset  field
//   0     (sprite slot, written 0)         64    size start
//   4     emission, i32 per second         68    size end
//   8     lifetime, s (-1: until stopped)  72    size variation
//  12/16  particle life min/max, s         76/80 spin start/end, rad/s
//  20     direction, rad (0 up, clockwise) 84    spin variation
//  24     spread, rad                      88    start colour r, g, b, a
//  28     relative (1 byte; 3 padding)    104    end colour r, g, b, a
//  32/36  speed min/max, px/s             120    colour variation
//  40/44  gravity min/max, px/s^2         124    alpha variation
//  48/52  radial acceleration min/max
//  56/60  tangential acceleration min/max
#include <cstdint>
#include <cstring>
#include <string>

namespace psiFormat {

constexpr size_t recordSize = 128;

struct record {
    int32_t emission = 0;
    float lifetime = 0, lifeMin = 0, lifeMax = 0;
    float direction = 0, spread = 0;
    bool relative = false;
    float speedMin = 0, speedMax = 0;
    float gravityMin = 0, gravityMax = 0;
    float radialMin = 0, radialMax = 0;
    float tangentialMin = 0, tangentialMax = 0;
    float sizeStart = 1, sizeEnd = 1, sizeVariation = 0;
    float spinStart = 0, spinEnd = 0, spinVariation = 0;
    float startColour[4] = {1, 1, 1, 1}; // red, green, blue, alpha, 0 to 1
    float endColour[4] = {1, 1, 1, 1};
    float colourVariation = 0, alphaVariation = 0;
};

namespace detail {
inline void putU32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}
inline void putF32(std::string& out, size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putU32(out, at, bits);
}
} // namespace detail

inline std::string encode(const record& r) {
    using detail::putF32;
    std::string out(recordSize, '\0');
    detail::putU32(out, 4, static_cast<uint32_t>(r.emission));
    putF32(out, 8, r.lifetime);
    putF32(out, 12, r.lifeMin);
    putF32(out, 16, r.lifeMax);
    putF32(out, 20, r.direction);
    putF32(out, 24, r.spread);
    out[28] = r.relative ? 1 : 0;
    const float tail[] = {r.speedMin,      r.speedMax,      r.gravityMin, r.gravityMax,    r.radialMin,
                          r.radialMax,     r.tangentialMin, r.tangentialMax,
                          r.sizeStart,     r.sizeEnd,       r.sizeVariation,
                          r.spinStart,     r.spinEnd,       r.spinVariation,
                          r.startColour[0], r.startColour[1], r.startColour[2], r.startColour[3],
                          r.endColour[0],  r.endColour[1],  r.endColour[2], r.endColour[3],
                          r.colourVariation, r.alphaVariation};
    size_t at = 32;
    for (float v : tail) {
        putF32(out, at, v);
        at += 4;
    }
    return out;
}

} // namespace psiFormat
