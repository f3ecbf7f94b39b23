/*
 * A pair of floats that starts at zero.
 */
#pragma once

struct vec2 {
    float x = 0.0f;
    float y = 0.0f;
};
