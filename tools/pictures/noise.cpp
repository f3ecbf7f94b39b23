// Gradient noise, fractal sums and the scattering generator of the picture
// generator.
#include "tools/pictures/noise.h"

#include <cmath>

namespace pic {

namespace {

// Every step can be undone (a shift-xor or an odd multiplier), so different inputs never collide
// here.
uint32_t mixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// C++ remainders take the sign of v: with period 4, -1 gives -1 and then 3. A period of 0 or less
// leaves v unwrapped.
int wrap(int v, int period) {
    if (period <= 0)
        return v;
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Sixteen gradient directions evenly round the circle.
struct Directions {
    float x[16], y[16];
    Directions() {
        for (int i = 0; i < 16; ++i) {
            x[i] = std::cos(6.28318531f * static_cast<float>(i) / 16.0f);
            y[i] = std::sin(6.28318531f * static_cast<float>(i) / 16.0f);
        }
    }
};

float corner(int ix, int iy, float dx, float dy, uint32_t seed) {
    static const Directions dirs;
    const uint32_t h =
        mixBits(static_cast<uint32_t>(ix) * 0x8DA6B343u ^ static_cast<uint32_t>(iy) * 0xD8163841u ^ seed * 0xCB1AB31Fu);
    // The top four bits give 0 to 15, one index per direction.
    const uint32_t i = h >> 28;
    return dirs.x[i] * dx + dirs.y[i] * dy;
}

} // namespace

float hash01(int x, int y, uint32_t seed) {
    const uint32_t h =
        mixBits(static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu);
    // Only 24 bits are kept, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float gradientNoise(float x, float y, uint32_t seed, int periodX, int periodY) {
    // Floor, not truncation, keeps dx in the cell for negatives: x = -0.25 gives cell -1 and dx
    // 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float dx = x - fx, dy = y - fy;
    // The right corner wraps separately: with period 4, cell 3 takes its right corner from column
    // 0, which closes the tile.
    const int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    const int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    const float n00 = corner(x0, y0, dx, dy, seed), n10 = corner(x1, y0, dx - 1.0f, dy, seed);
    const float n01 = corner(x0, y1, dx, dy - 1.0f, seed), n11 = corner(x1, y1, dx - 1.0f, dy - 1.0f, seed);
    const float u = fade(dx), v = fade(dy);
    const float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
    // Unit gradients peak near 0.707 at a cell's centre, so the square root of 2 stretches the
    // result to about 1.
    return (a + (b - a) * v) * 1.41421356f;
}

float fbm(float x, float y, int octaves, uint32_t seed, int periodX, int periodY) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * gradientNoise(x, y, seed + static_cast<uint32_t>(o) * 101u, periodX, periodY);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        // Doubling along with x keeps the tile's size in the caller's coordinates; 0 stays 0,
        // unperiodic.
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

float ridged(float x, float y, int octaves, uint32_t seed, int periodX, int periodY) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Crests lie where the noise crosses zero; squaring sharpens them, so noise of 0.5 adds
        // only 0.25 of the weight.
        const float n = 1.0f - std::fabs(gradientNoise(x, y, seed + static_cast<uint32_t>(o) * 131u, periodX, periodY));
        sum += weight * n * n;
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

// A zero state would stay zero for ever, which is why the constructor replaces a zero seed.
uint32_t Random::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Random::uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }

} // namespace pic
