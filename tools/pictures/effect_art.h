#pragma once
// Shared drawing of fire, smoke and light for the effect, enemy and stage
// pictures: fireballs that grow and cool over an explosion's frames,
// shock rings, spark bursts and round enemy bullets.
#include "tools/pictures/canvas.h"

#include <cstdint>

namespace pic {

// One frame of an explosion of full radius r, t from 0 (the flash) to 1
// (the last wisp of smoke), inside box.
void fireball(Canvas& c, const Box& box, float cx, float cy, float r, float t, uint32_t seed);
// An expanding ring of light.
void shockRing(Canvas& c, const Box& box, float cx, float cy, float radius, float width, const Rgba& colour,
               float strength);
// Rays of light from a point: count rays of length len.
void sparkBurst(Canvas& c, const Box& box, float cx, float cy, int count, float len, float width, const Rgba& colour,
                float turn, float strength);
// A round bullet: dark rim, coloured body, white core.
void roundBullet(Canvas& c, const Box& box, float cx, float cy, float r, const Rgba& colour, float pulse);

} // namespace pic
