/*
 * Keeps one global state word that integer and float draws both advance, so the same nonzero seed
 * and order of calls repeat the same values.
 */
#include "engine/random.h"

#include "platform/timer.h"

namespace {
uint32_t g_state = 0;
}

uint32_t randomStep() {
    g_state = g_state * 214013u + 2531011u;
    return g_state;
}

void randomSeed(uint32_t seed) { g_state = seed != 0 ? seed : plat::timeGetTime(); }

int32_t randomInt(int32_t min, int32_t max) {
    const uint32_t s = randomStep();
    const uint32_t r = (s >> 15) ^ s;
    // Unsigned, so a wide span cannot overflow: -5 to 5 gives 11, INT32_MIN to INT32_MAX wraps to
    // 0.
    const uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    const uint32_t offset = range == 0 ? r : r % range; // range 0: all 2^32 values
    return static_cast<int32_t>(static_cast<uint32_t>(min) + offset);
}

float randomFloat(float min, float max) {
    const uint32_t r = randomStep() >> 16;
    return min + (max - min) * static_cast<float>(r) * 1.5259022e-5f;
}

uint32_t randomState() { return g_state; }
