#pragma once
// Deterministic noise for the picture generator: a hash of lattice points,
// smooth gradient noise and its fractal sums, optionally periodic so that
// terrain pictures tile, and a small random generator for scattering.
#include <cstdint>

namespace pic {

// A hash of integer coordinates and a seed, 0 to 1.
float hash01(int x, int y, uint32_t seed);

// Gradient noise at (x, y), about -1 to 1. With a period above 0 the noise
// repeats every period lattice cells in each direction.
float gradientNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);
// Octaves of gradient noise, each twice the frequency and half the weight
// of the last; periods double with the frequency. About -1 to 1.
float fbm(float x, float y, int octaves, uint32_t seed, int periodX = 0, int periodY = 0);
// Ridged noise (sharp crests), 0 to 1.
float ridged(float x, float y, int octaves, uint32_t seed, int periodX = 0, int periodY = 0);

// A small generator (xorshift) for scattering stars, rivets and sparks.
class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t next();
    float uniform(); // 0 to 1
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }

  private:
    uint32_t state_;
};

} // namespace pic
