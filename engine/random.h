#pragma once
// The engine's one pseudo-random generator: a 32-bit linear congruential
// generator, state = state * 214013 + 2531011 (mod 2^32), one step per draw.
#include <cstdint>

// Seeds the generator; 0 takes the millisecond timer instead.
void randomSeed(uint32_t seed);
// A value from min to max, both included.
int32_t randomInt(int32_t min, int32_t max);
// A value from min to max, both included, in steps of (max - min) / 65535.
float randomFloat(float min, float max);
// The generator's state (0 until seeded).
uint32_t randomState();
// Advances the generator one step and returns the new state.
uint32_t randomStep();
