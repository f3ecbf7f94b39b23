// The play field's small pictures: particle looks ("particles.png"),
// effects ("effects.png"), items ("items.png") and enemy bullets
// ("bullets.png").
//
// particles.png, 128 by 128, white (particles are tinted by their colour):
//   (0, 96, 32, 32) the soft glow the ship's shot flash and the boss
//   explosion draw with; (0, 0) a four-point flare, (32, 0) a ring,
//   (64, 0) a streak, (96, 0) a smoke puff, each 32 by 32.
//
// effects.png, 512 by 512 (frame size, frame count, first frame):
//   bomb blast            64 x 64, 8, (0, 0)
//   ship explosion        48 x 48, 8, (0, 64)
//   hit spark             16 x 16, 4, (384, 64)
//   large explosion       64 x 64, 8, (0, 112)
//   small explosion       32 x 32, 8, (0, 176)
//   "+1" (life or bomb)   32 x 32, 4, (256, 176)
//   "POWER UP!"           64 x 16, 4, (0, 208)
//   "WARNING"            128 x 32, 2, (0, 224)
//   boss explosion       128 x 128, 4, (0, 256)
//
// items.png, 256 by 32: item k (0 to 6: 500, 1000 and 2000 points, small
//   and big power, bomb, life) has two frames of 16 by 16 at (32 k, 0).
//
// bullets.png, 128 by 128 (two frames side by side unless said):
//   small round   8 x 8 at (16 k, 0), k = 0 to 7: red, orange, yellow,
//                 green, cyan, blue, purple, magenta
//   large round  16 x 16 at (32 k, 16), k = 0 to 3: red, blue, purple, green
//   needle        8 x 16 at (16 k, 32), k = 0 to 3: red, cyan, yellow, green
//   rice          8 x 16 at (64 + 16 k, 32), k = 0 to 3: orange, blue,
//                 magenta, white
//   star         16 x 16, four frames, at (64 k, 48), k = 0, 1: yellow, cyan
//   huge orb     32 x 32 at (64 k, 64), k = 0, 1: purple, red
//   ring         16 x 16 at (32 k, 96), k = 0 to 3: red, cyan, yellow, purple
#include "tools/pictures/effect_art.h"
#include "tools/pictures/noise.h"
#include "tools/pictures/pictures.h"
#include "tools/pictures/text.h"

namespace pic {

namespace {

// ---------------------------------------------------------------- particles

void makeParticles(Output& out) {
    // The painters below get coordinates of the whole sheet, not of the frame, so each centre is
    // the frame's corner plus 16: the glow at (0, 96) has its centre at (16, 112).
    Canvas c(128, 128);
    // The glow: light falling off smoothly to nothing at the frame's edge,
    // colour and alpha alike, so it adds and blends the same way.
    c.paintBox(Box{0, 96, 32, 32}, [](float x, float y) {
        // Dividing by 15.5 rather than 16 brings the light to zero half a pixel inside the frame,
        // so no edge shows when the picture is drawn.
        const float d = len2d(x - 16.0f, y - 112.0f) / 15.5f;
        // The test for d >= 1 must come before the power: beyond the rim 1 - d * d is negative,
        // and a negative base with a fractional exponent gives NaN. Halfway out, at d = 0.5, k is
        // 0.75 to the power 1.6, about 0.63.
        const float k = d >= 1.0f ? 0.0f : std::pow(1.0f - d * d, 1.6f);
        return Rgba{k, k, k, k};
    });
    // Flare: a soft core and four thin rays.
    c.paintBox(Box{0, 0, 32, 32}, [](float x, float y) {
        const float dx = std::fabs(x - 16.0f), dy = std::fabs(y - 16.0f);
        const float core = std::exp(-(dx * dx + dy * dy) / 18.0f);
        // Each term is fast decay across a ray times slow decay along it; the first gives the
        // vertical pair, the second the horizontal. Eight pixels straight above the centre the
        // first is exp(-8 / 6), about 0.26, and the second almost nothing.
        const float rays = std::exp(-dx * 1.6f) * std::exp(-dy / 6.0f) + std::exp(-dy * 1.6f) * std::exp(-dx / 6.0f);
        // Exponentials do not reach zero by themselves: a ray would still be at about 0.05 at the
        // border and end in a visible cut. This factor is 1 up to 12.5 pixels from the centre and
        // falls to 0 at 15.5.
        const float edge = clamp01((15.5f - std::max(dx, dy)) / 3.0f);
        // The sum needs the clamp, since in the centre core is 1 and rays is 2, which makes 2.4.
        const float k = clamp01(core + rays * 0.7f) * edge;
        return Rgba{k, k, k, k};
    });
    c.paintBox(Box{32, 0, 32, 32}, [](float x, float y) {
        const float d = len2d(x - 48.0f, y - 16.0f);
        // A bell curve over the distance from a circle of radius 11, so the ring is soft on both
        // sides; it drops to half about 1.9 pixels off the circle. The second factor takes the
        // outer tail to zero between 13.5 and 15.5.
        const float k = std::exp(-(d - 11.0f) * (d - 11.0f) / 5.0f) * clamp01((15.5f - d) / 2.0f);
        return Rgba{k, k, k, k};
    });
    c.paintBox(Box{64, 0, 32, 32}, [](float x, float y) {
        const float dx = std::fabs(x - 80.0f), dy = y - 16.0f;
        // Two bell curves, narrow across (half strength about 1.3 pixels out) and long down (about
        // 7.9 pixels). Only the vertical one is still noticeable at the frame's edge, about 0.07,
        // so only dy gets the fade.
        const float k =
            std::exp(-dx * dx / 2.5f) * std::exp(-dy * dy / 90.0f) * clamp01((15.5f - std::fabs(dy)) / 3.0f);
        return Rgba{k, k, k, k};
    });
    c.paintBox(Box{96, 0, 32, 32}, [](float x, float y) {
        const float d = len2d(x - 112.0f, y - 16.0f) / 14.0f;
        const float n = 0.5f + 0.5f * fbm(x * 0.18f, y * 0.18f, 4, 77u);
        // The puff is at full strength for the inner third of its radius, then thins to nothing 14
        // pixels out. The noise only scales it between 0.45 and 1 for n from 0 to 1, so it mottles
        // the smoke without tearing holes in it.
        const float k = clamp01((1.0f - d) * 1.5f) * (0.45f + 0.55f * n);
        return Rgba{0.8f * k, 0.8f * k, 0.8f * k, k * 0.8f};
    });
    out.save("particles.png", c);
}

// ---------------------------------------------------------------- effects

float frameT(int f, int count) { return static_cast<float>(f) / static_cast<float>(count - 1); }

// The clip is set to one cell before anything is drawn in it, which keeps wide glows and sparks
// out of the neighbouring frames. It stays in force until the next setClip, hence the reset at the
// end.
void bombBlast(Canvas& c) {
    for (int f = 0; f < 8; ++f) {
        const Box box{64 * f, 0, 64, 64};
        c.setClip(box);
        const float t = frameT(f, 8), cx = static_cast<float>(box.x) + 32.0f, cy = 32.0f;
        const float fade = 1.0f - 0.85f * t; // a faint ring stays at the last frame
        // A violet-white flash filling the cell, then a widening ring and
        // glittering sparks.
        c.glow(
            box, [&](float x, float y) { return sdCircle(x, y, cx, cy, 6.0f + 20.0f * t); },
            withAlpha(hex(0xB48CFF), 0.5f), 6.0f, 0.8f * fade * fade);
        // The square root makes the ring rush out and then slow down: the first step, t = 1/7,
        // already covers 38 percent of the way. It ends at radius 30, inside the cell's half width
        // of 32.
        shockRing(c, box, cx, cy, 6.0f + 24.0f * std::sqrt(t), 2.4f * (1.0f - t) + 0.6f, hex(0x9FE6FF), fade);
        // Left out of the first frame only, as the second frame is already at t = 0.14. It grows
        // evenly with t and so stays inside the outer ring.
        if (t > 0.1f)
            shockRing(c, box, cx, cy, 3.0f + 18.0f * t, 1.0f, hex(0xD9A6FF), 0.7f * fade);
        // The seed changes with the frame, so the sparks jump to new places and glitter. The
        // explosions below do the opposite and reuse one seed to keep their pieces on a course.
        Random rnd(17u + static_cast<uint32_t>(f));
        for (int i = 0; i < 14; ++i) {
            // Angles count clockwise from straight up, as y grows downward: a quarter turn puts
            // the spark at cx + d, level with the centre. The largest distance, 28, leaves 4
            // pixels to the cell's edge.
            const float a = rnd.range(0.0f, 2.0f * kPi), d = rnd.range(4.0f, 8.0f + 20.0f * t);
            sparkBurst(c, box, cx + std::sin(a) * d, cy - std::cos(a) * d, 4, rnd.range(1.5f, 3.0f), 0.5f,
                       hex(0xE8F6FF), rnd.range(0.0f, 1.0f), 0.8f * fade);
        }
    }
    c.resetClip();
}

void explosions(Canvas& c) {
    // Ship explosion: a white-hot blast, a ring and flying debris.
    for (int f = 0; f < 8; ++f) {
        const Box box{48 * f, 64, 48, 48};
        c.setClip(box);
        const float t = frameT(f, 8), cx = static_cast<float>(box.x) + 24.0f, cy = 88.0f;
        fireball(c, box, cx, cy, 19.0f, t, 5u);
        // The strength 1 - t reaches zero in the last frame, so the sequence ends without a ring.
        shockRing(c, box, cx, cy, 4.0f + 19.0f * std::sqrt(t), 1.2f * (1.0f - t) + 0.3f, hex(0x9FE6FF), 1.0f - t);
        // Made afresh with the same seed in each frame, so piece i draws the same angle and speed
        // again and only its distance changes. An extra draw in the loop would send the later
        // pieces elsewhere, though still alike in all frames.
        Random rnd(91u);
        for (int i = 0; i < 10; ++i) {
            const float a = rnd.range(0.0f, 2.0f * kPi), v = rnd.range(8.0f, 21.0f);
            // Pieces start 2 pixels from the centre and slow down as they fly. The fastest, v =
            // 21, ends at 23, one pixel short of the cell's edge.
            const float d = v * std::sqrt(t) + 2.0f;
            c.glow(
                box, [&](float x, float y) { return sdCircle(x, y, cx + std::sin(a) * d, cy - std::cos(a) * d, 0.6f); },
                hex(0xFFD27A), 0.8f, 1.0f - t);
        }
    }
    // Hit spark.
    for (int f = 0; f < 4; ++f) {
        const Box box{384 + 16 * f, 64, 16, 16};
        c.setClip(box);
        const float t = frameT(f, 4);
        // The spark grows from 3 to 7.5 pixels, within the cell's half width of 8, while its rays
        // get thinner and turn by 0.3 radians a frame. It still has 0.3 of its strength at the
        // end.
        sparkBurst(c, box, static_cast<float>(box.x) + 8.0f, 72.0f, 6, 3.0f + 4.5f * t, 1.1f * (1.0f - t) + 0.3f,
                   hex(0xFFE08A), 0.3f * static_cast<float>(f), 1.0f - 0.7f * t);
    }
    // Large and small explosions for enemies.
    for (int f = 0; f < 8; ++f) {
        // Both sizes have eight frames, so one loop and one t serve them. The box is reused for
        // the small one, and the clip has to be set again after that change.
        const float t = frameT(f, 8);
        Box box{64 * f, 112, 64, 64};
        c.setClip(box);
        fireball(c, box, static_cast<float>(box.x) + 32.0f, 144.0f, 27.0f, t, 11u);
        // The fixed seed gives the three side blasts the same offset and delay in all eight
        // frames. All three numbers are drawn before the test of t, so a blast that has not
        // started yet still uses up its share and the others keep theirs.
        Random rnd(7u);
        for (int i = 0; i < 3; ++i) {
            const float ox = rnd.range(-12.0f, 12.0f), oy = rnd.range(-12.0f, 12.0f);
            const float lag = rnd.range(0.1f, 0.3f);
            // A late blast has its own clock, stretched so that it ends with the main one. With
            // lag 0.3, frame 3 (t = 0.43) gives 0.13 / 0.7, about 0.18, and the last frame gives
            // 1. As lag is at least 0.1, the first frame has the main blast alone.
            if (t > lag)
                fireball(c, box, static_cast<float>(box.x) + 32.0f + ox, 144.0f + oy, 13.0f,
                         std::min(1.0f, (t - lag) / (1.0f - lag)), 30u + static_cast<uint32_t>(i));
        }
        box = Box{32 * f, 176, 32, 32};
        c.setClip(box);
        fireball(c, box, static_cast<float>(box.x) + 16.0f, 192.0f, 13.5f, t, 23u);
    }
    // The boss's end: several blasts over four big frames.
    for (int f = 0; f < 4; ++f) {
        const Box box{128 * f, 256, 128, 128};
        c.setClip(box);
        const float t = frameT(f, 4);
        const float cx = static_cast<float>(box.x) + 64.0f, cy = 320.0f;
        // The main blast gets only nine tenths of the time, so even the last frame shows it short
        // of its end.
        fireball(c, box, cx, cy, 56.0f, t * 0.9f, 41u);
        Random rnd(5u);
        for (int i = 0; i < 6; ++i) {
            const float ox = rnd.range(-24.0f, 24.0f), oy = rnd.range(-24.0f, 24.0f);
            const float lag = rnd.range(0.0f, 0.35f);
            // With only four frames a blast should not waste one on its very beginning, so 0.1 is
            // added to its clock: lag 0.2 at t = 1/3 gives 0.17 + 0.1 = 0.27. The sum would be 1.1
            // in the last frame, which is why it is capped.
            if (t >= lag)
                fireball(c, box, cx + ox, cy + oy, 20.0f, std::min(1.0f, (t - lag) / (1.0f - lag) + 0.1f),
                         60u + static_cast<uint32_t>(i));
        }
        shockRing(c, box, cx, cy, 10.0f + 50.0f * std::sqrt(t), 2.5f * (1.0f - t) + 0.5f, hex(0xFFE0A0), 1.0f - t);
    }
    c.resetClip();
}

void captions(Canvas& c) {
    // "+1": a gain of a life or a bomb, a ring of sparkles about it.
    for (int f = 0; f < 4; ++f) {
        const Box box{256 + 32 * f, 176, 32, 32};
        c.setClip(box);
        const float cx = static_cast<float>(box.x) + 16.0f, cy = 192.0f;
        // The five sparkles stand 72 degrees apart and turn about 29 degrees per frame. At 12
        // pixels out with a size of 2.2 they keep inside the cell.
        const float spin = 0.5f * static_cast<float>(f);
        for (int i = 0; i < 5; ++i) {
            const float a = spin + 2.0f * kPi * static_cast<float>(i) / 5.0f;
            sparkBurst(c, box, cx + std::sin(a) * 12.0f, cy - std::cos(a) * 12.0f, 4, 2.2f, 0.45f, hex(0xFFF0A0),
                       0.4f * static_cast<float>(f), 0.9f);
        }
        TextStyle s;
        s.top = hex(0xFFFFFF);
        s.bottom = f % 2 == 0 ? hex(0x7CFF9A) : hex(0xB6FFC8);
        s.outline = 1.0f;
        s.outlineColour = hex(0x0B3B1E);
        // The text box has its middle at (16, 16) of the cell, the same point the sparkles circle.
        drawTextIn(c, Box{box.x + 4, box.y + 6, 24, 20}, Font::SansBold, 18, "+1", s);
    }
    // "POWER UP!", its colours running through four frames.
    const uint32_t tops[4] = {0xFFFFFF, 0xFFF6C0, 0xFFFFFF, 0xFFE680};
    // Read with the same index as tops, so both tables need one entry for each frame of the loop
    // below.
    const uint32_t bottoms[4] = {0xFFB020, 0xFF7A10, 0xFFD040, 0xFF9A20};
    for (int f = 0; f < 4; ++f) {
        const Box box{64 * f, 208, 64, 16};
        c.setClip(box);
        TextStyle s;
        s.top = hex(tops[f]);
        s.bottom = hex(bottoms[f]);
        s.outline = 1.0f;
        s.outlineColour = hex(0x4A1600);
        drawTextIn(c, box, Font::SansBold, 14, "POWER UP!", s);
    }
    // "WARNING" for a boss's approach: bright and dimmed.
    for (int f = 0; f < 2; ++f) {
        const Box box{128 * f, 224, 128, 32};
        c.setClip(box);
        // One factor dims plate, lettering and glow together, so the second frame is the same
        // picture at lower light.
        const float k = f == 0 ? 1.0f : 0.55f;
        c.fill(
            Box{box.x, box.y, box.w, box.h},
            [&](float x, float y) {
                // The larger of two distances is the overlap of a horizontal and a vertical band:
                // a plate of 124 by 22 pixels in the middle of the cell, with 2 pixels free at the
                // sides and 5 above and below.
                const float band = std::fabs(y - 240.0f) - 11.0f;
                return std::max(band, std::fabs(x - static_cast<float>(box.x) - 64.0f) - 62.0f);
            },
            [&](float x, float y, float) {
                // Points with equal x + y lie on one slant, which makes diagonal stripes 5 pixels
                // wide. Measuring from the cell's corner keeps the sum from going negative for
                // fmod and gives both frames the same stripes; with sheet coordinates the second
                // would be shifted by 128, which is 8 pixels of the period of 10.
                const bool stripe = std::fmod(x - static_cast<float>(box.x) + (y - 224.0f), 10.0f) < 5.0f;
                return withAlpha(stripe ? hex(0x5A0810) : hex(0x2A0408), 0.75f * k);
            });
        TextStyle s;
        s.top = mix(hex(0x3A0A0A), hex(0xFFFFFF), k);
        s.bottom = mix(hex(0x3A0A0A), hex(0xFF4A3A), k);
        s.outline = 1.5f;
        s.outlineColour = hex(0x200000);
        s.glow = 3.0f;
        s.glowColour = withAlpha(hex(0xFF2020), 0.6f * k);
        s.tracking = 2.0f;
        drawTextIn(c, Box{box.x + 4, box.y + 6, 120, 20}, Font::SansBold, 20, "WARNING", s);
    }
    c.resetClip();
}

// The three painters share one canvas but use separate cells and leave the clip reset, so their
// order does not matter. A new effect needs a place that none of them uses.
void makeEffects(Output& out) {
    Canvas c(512, 512);
    bombBlast(c);
    explosions(c);
    captions(c);
    out.save("effects.png", c);
}

// ---------------------------------------------------------------- items

void gem(Canvas& c, const Box& box, float cx, float cy, float r, const Rgba& colour, float glint) {
    // Five corners as x, y pairs, clockwise from the top: right shoulder, right foot, left foot,
    // left shoulder. With r = 5 the shoulders are 4 pixels out and 1.25 above the centre, the feet
    // 2.75 out and 4 below.
    const std::vector<float> shape{cx,
                                   cy - r,
                                   cx + r * 0.8f,
                                   cy - r * 0.25f,
                                   cx + r * 0.55f,
                                   cy + r * 0.8f,
                                   cx - r * 0.55f,
                                   cy + r * 0.8f,
                                   cx - r * 0.8f,
                                   cy - r * 0.25f};
    auto sdf = [&](float x, float y) { return sdPolygon(x, y, shape); };
    // Taking 0.8 off the distance grows the shape by 0.8 pixels. This dark copy goes first, and
    // the coloured fill then covers all but a thin rim. The largest gem, r = 6.8, reaches 7.6
    // pixels up, just inside the cell's 8.
    c.fill(
        box, [&](float x, float y) { return sdf(x, y) - 0.8f; },
        [](float, float, float) { return hex(0x10121A, 0.9f); });
    c.fill(box, sdf, [&](float x, float y, float) {
        // Facets: lighter on the upper left, darker on the lower right.
        const float facet = (x - cx) * 0.08f + (y - cy) * 0.1f;
        // The sign of l chooses the direction: above zero the colour moves toward white, below
        // toward black. Three pixels up and left of the centre the facet term alone adds 0.54; as
        // far down and right it takes 0.54 away.
        const float l = bevelLight(sdf, x, y, 2.0f) * 0.5f - facet;
        return l >= 0.0f ? mix(colour, hex(0xFFFFFF), clamp01(l)) : mix(colour, hex(0x000000), clamp01(-l));
    });
    sparkBurst(c, box, cx - r * 0.3f, cy - r * 0.35f, 4, 1.5f + 2.0f * glint, 0.35f, hex(0xFFFFFF), 0.0f,
               0.5f + 0.5f * glint);
}

void lettered(Canvas& c, const Box& box, float cx, float cy, float r, const Rgba& colour, const char* letter,
              float glint, bool square) {
    // For a square r is half the side, for a disc the radius, so either shape is 2 r wide.
    auto sdf = [&](float x, float y) {
        return square ? sdRoundBox(x, y, cx, cy, r, r, r * 0.35f) : sdCircle(x, y, cx, cy, r);
    };
    c.fill(
        box, [&](float x, float y) { return sdf(x, y) - 0.8f; },
        [](float, float, float) { return hex(0x10121A, 0.9f); });
    c.fill(box, sdf, [&](float x, float y, float) {
        // Dividing by r * 5 makes the shading independent of size: it adds 0.2 at the top edge and
        // takes 0.2 off at the bottom.
        const float l = bevelLight(sdf, x, y, 2.0f) * 0.6f - (y - cy) / (r * 5.0f);
        return l >= 0.0f ? mix(colour, hex(0xFFFFFF), clamp01(l)) : mix(colour, hex(0x000000), clamp01(-l));
    });
    TextStyle s;
    s.top = hex(0xFFFFFF);
    s.bottom = hex(0xFFF0D0);
    s.outline = 0.8f;
    s.outlineColour = hex(0x1A0A0A, 0.9f);
    const int size = static_cast<int>(r * 2.0f);
    // Casting drops the fractions of the corner, and the extra pixel makes up for it. For r = 4.6
    // around y = 8 the box runs from 3 to 13, with its middle still at 8.
    drawTextIn(c,
               Box{static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(2.0f * r) + 1,
                   static_cast<int>(2.0f * r) + 1},
               Font::SansBold, size, letter, s);
    if (glint > 0.0f)
        sparkBurst(c, box, cx + r * 0.55f, cy - r * 0.55f, 4, 2.5f * glint, 0.35f, hex(0xFFFFFF), 0.0f, glint);
}

void makeItems(Output& out) {
    Canvas c(256, 32);
    for (int f = 0; f < 2; ++f) {
        const float glint = f == 0 ? 0.2f : 1.0f;
        // Sets the clip as well as returning the box, so it must be called for an item before that
        // item is drawn; otherwise the drawing would be cut to the previous cell.
        auto cell = [&](int k) {
            const Box b{32 * k + 16 * f, 0, 16, 16};
            c.setClip(b);
            return b;
        };
        auto mid = [&](const Box& b) { return static_cast<float>(b.x) + 8.0f; };
        Box b = cell(0);
        gem(c, b, mid(b), 8.0f, 4.2f, hex(0x3FD8FF), glint); // 500 points
        b = cell(1);
        gem(c, b, mid(b), 8.0f, 5.6f, hex(0x5CFF8A), glint); // 1000 points
        b = cell(2);
        gem(c, b, mid(b), 8.0f, 6.8f, hex(0xFFC83A), glint); // 2000 points
        b = cell(3);
        lettered(c, b, mid(b), 8.0f, 4.6f, hex(0xE0302E), "P", glint * 0.6f, true); // small power
        b = cell(4);
        lettered(c, b, mid(b), 8.0f, 6.6f, hex(0xE0302E), "P", glint, true); // big power
        b = cell(5);
        lettered(c, b, mid(b), 8.0f, 6.4f, hex(0x2F9E4A), "B", glint, false); // bomb
        b = cell(6);
        // Life: a heart.
        {
            const float cx = mid(b), cy = 8.5f;
            auto heart = [&](float x, float y) {
                // The smaller of the distances joins shapes: two overlapping discs for the lobes,
                // then a downward triangle for the point. With its rim the heart spans about 2.2
                // to 15.6 in y, which is why its centre is at 8.5 and not 8.
                const float lobe =
                    std::min(sdCircle(x, y, cx - 2.9f, cy - 2.2f, 3.3f), sdCircle(x, y, cx + 2.9f, cy - 2.2f, 3.3f));
                const std::vector<float> tip{cx - 6.0f, cy - 1.0f, cx + 6.0f, cy - 1.0f, cx, cy + 6.3f};
                return std::min(lobe, sdPolygon(x, y, tip));
            };
            c.fill(
                b, [&](float x, float y) { return heart(x, y) - 0.8f; },
                [](float, float, float) { return hex(0x1A0610, 0.9f); });
            c.fill(b, heart, [&](float x, float y, float) {
                const float l = bevelLight(heart, x, y, 2.0f) * 0.6f - (y - cy) * 0.05f;
                const Rgba col = hex(0xFF4F8A);
                return l >= 0.0f ? mix(col, hex(0xFFFFFF), clamp01(l)) : mix(col, hex(0x000000), clamp01(-l));
            });
            sparkBurst(c, b, cx - 2.8f, cy - 3.2f, 4, 1.5f + 2.0f * glint, 0.35f, hex(0xFFFFFF), 0.0f,
                       0.5f + 0.5f * glint);
        }
    }
    c.resetClip();
    out.save("items.png", c);
}

// ---------------------------------------------------------------- bullets

void needle(Canvas& c, const Box& box, float cx, float cy, float len, float w, const Rgba& colour, float pulse) {
    // w and len are half sizes, so the 8 by 16 cell must hold w + 0.7 within 4 and len + 0.7
    // within 8. The calls below come to 2.3 by 7.3 and 3.3 by 5.3.
    auto body = [&](float x, float y) { return sdEllipse(x, y, cx, cy, w, len); };
    c.fill(
        box, [&](float x, float y) { return body(x, y) - 0.7f; },
        [](float, float, float) { return hex(0x14060E, 0.85f); });
    c.fill(box, body, [&](float x, float y, float) {
        const float k = clamp01(std::fabs(x - cx) / w);
        const float v = clamp01(std::fabs(y - cy) / len);
        // Whichever is further along, the way to the side or the way to the tip, sets the colour.
        // The tip counts only 0.8, so a trace of white is left there. A lower pulse starts the
        // colour nearer the axis, which narrows the white core.
        return mix(hex(0xFFFFFF), colour, smoothstep(0.25f * pulse, 0.9f, std::max(k, v * 0.8f)));
    });
}

void makeBullets(Output& out) {
    Canvas c(128, 128);
    // The position in this table is the colour's column on the sheet, so reordering it would swap
    // the bullets' looks. The tables below work the same way, each with its own order.
    const uint32_t small[8] = {0xFF3040, 0xFF8A1E, 0xFFE23A, 0x3CF06A, 0x3AE0FF, 0x4A70FF, 0xB04CFF, 0xFF4FD8};
    for (int k = 0; k < 8; ++k)
        for (int f = 0; f < 2; ++f) {
            const Box b{16 * k + 8 * f, 0, 8, 8};
            c.setClip(b);
            roundBullet(c, b, static_cast<float>(b.x) + 4.0f, 4.0f, 3.2f, hex(small[k]), f == 0 ? 1.0f : 0.7f);
        }
    const uint32_t large[4] = {0xFF3040, 0x4A70FF, 0xB04CFF, 0x3CF06A};
    for (int k = 0; k < 4; ++k)
        for (int f = 0; f < 2; ++f) {
            const Box b{32 * k + 16 * f, 16, 16, 16};
            c.setClip(b);
            const float cx = static_cast<float>(b.x) + 8.0f;
            // Drawn before the bullet so that the halo lies beneath it; only its strength changes
            // between the two frames.
            c.glow(
                b, [&](float x, float y) { return sdCircle(x, y, cx, 24.0f, 6.0f); }, withAlpha(hex(large[k]), 0.6f),
                1.2f, f == 0 ? 0.8f : 0.5f);
            roundBullet(c, b, cx, 24.0f, 6.2f, hex(large[k]), f == 0 ? 1.0f : 0.75f);
        }
    const uint32_t needles[4] = {0xFF3040, 0x3AE0FF, 0xFFE23A, 0x3CF06A};
    const uint32_t rice[4] = {0xFF8A1E, 0x4A70FF, 0xFF4FD8, 0xE8E8F0};
    // Needles fill the left half of the row and rice the right half, the last rice frame ending at
    // x = 128. Both come from the same function, rice being shorter and wider.
    for (int k = 0; k < 4; ++k)
        for (int f = 0; f < 2; ++f) {
            Box b{16 * k + 8 * f, 32, 8, 16};
            c.setClip(b);
            needle(c, b, static_cast<float>(b.x) + 4.0f, 40.0f, 6.6f, 1.6f, hex(needles[k]), f == 0 ? 1.0f : 0.7f);
            b = Box{64 + 16 * k + 8 * f, 32, 8, 16};
            c.setClip(b);
            needle(c, b, static_cast<float>(b.x) + 4.0f, 40.0f, 4.6f, 2.6f, hex(rice[k]), f == 0 ? 1.0f : 0.7f);
        }
    const uint32_t stars[2] = {0xFFE23A, 0x3AE0FF};
    for (int k = 0; k < 2; ++k)
        for (int f = 0; f < 4; ++f) {
            const Box b{64 * k + 16 * f, 48, 16, 16};
            c.setClip(b);
            const float cx = static_cast<float>(b.x) + 8.0f, cy = 56.0f;
            // A five-pointed star looks the same after 72 degrees. The four frames take a quarter
            // of that each, 0, 18, 36 and 54 degrees, so the step from the last back to the first
            // is another 18 and the spin has no jump.
            const float turn = static_cast<float>(f) * (2.0f * kPi / 5.0f) / 4.0f;
            std::vector<float> star;
            for (int i = 0; i < 10; ++i) {
                const float a = turn + kPi * static_cast<float>(i) / 5.0f;
                // Ten corners, 36 degrees apart, alternate between the points at 6.4 and the
                // notches at 2.9. Point 0 of the first frame is straight up.
                const float r = i % 2 == 0 ? 6.4f : 2.9f;
                star.push_back(cx + std::sin(a) * r);
                star.push_back(cy - std::cos(a) * r);
            }
            auto sdf = [&](float x, float y) { return sdPolygon(x, y, star); };
            c.fill(
                b, [&](float x, float y) { return sdf(x, y) - 0.7f; },
                [](float, float, float) { return hex(0x14060E, 0.85f); });
            c.fill(b, sdf, [&](float x, float y, float) {
                // Coloured by distance from the centre and not from the outline: white in the
                // middle, and the full colour from 4.5 pixels out, so the points carry it.
                return mix(hex(0xFFFFFF), hex(stars[k]), smoothstep(0.5f, 4.5f, len2d(x - cx, y - cy)));
            });
        }
    const uint32_t huge[2] = {0xB04CFF, 0xFF3040};
    for (int k = 0; k < 2; ++k)
        for (int f = 0; f < 2; ++f) {
            const Box b{64 * k + 32 * f, 64, 32, 32};
            c.setClip(b);
            const float cx = static_cast<float>(b.x) + 16.0f;
            c.glow(
                b, [&](float x, float y) { return sdCircle(x, y, cx, 80.0f, 12.0f); }, withAlpha(hex(huge[k]), 0.7f),
                2.0f, f == 0 ? 0.9f : 0.6f);
            roundBullet(c, b, cx, 80.0f, 12.5f, hex(huge[k]), f == 0 ? 1.0f : 0.8f);
        }
    const uint32_t rings[4] = {0xFF3040, 0x3AE0FF, 0xFFE23A, 0xB04CFF};
    for (int k = 0; k < 4; ++k)
        for (int f = 0; f < 2; ++f) {
            const Box b{32 * k + 16 * f, 96, 16, 16};
            c.setClip(b);
            const float cx = static_cast<float>(b.x) + 8.0f, cy = 104.0f;
            auto ring = [&](float x, float y) { return sdRing(x, y, cx, cy, 5.0f, 1.3f); };
            c.fill(
                b, [&](float x, float y) { return ring(x, y) - 0.7f; },
                [](float, float, float) { return hex(0x14060E, 0.85f); });
            c.fill(b, ring, [&](float x, float y, float) {
                // Zero on the ring's middle line and 1 at 1.3 pixels to either side. The 5.0 and
                // 1.3 repeat the numbers given to sdRing and have to change with them.
                const float k2 = clamp01(std::fabs(len2d(x - cx, y - cy) - 5.0f) / 1.3f);
                // The second frame holds white out to 0.3 instead of 0.1, so the bright line in
                // the ring widens and the ring pulses without changing size.
                return mix(hex(0xFFFFFF), hex(rings[k]), smoothstep(f == 0 ? 0.1f : 0.3f, 1.0f, k2));
            });
        }
    c.resetClip();
    out.save("bullets.png", c);
}

} // namespace

// Each call fills a canvas of its own and saves one file, so the four do not depend on one another
// or on their order.
void makeSprites(Output& out) {
    makeParticles(out);
    makeEffects(out);
    makeItems(out);
    makeBullets(out);
}

} // namespace pic
