// The enemies ("enemies.png") and the two bosses ("boss1.png",
// "boss2.png"). Enemies face down the screen, their engines at the top.
//
// enemies.png, 512 by 256 (frame size; clips, two frames side by side each):
//   fighter  24 x 24: (0, 0) level, (48, 0) rolled left, (96, 0) rolled right
//   dart     24 x 24: (144, 0) level, (192, 0) rolled left, (240, 0) rolled right
//   drone    24 x 24: (288, 0), four frames turning
//   turret   32 x 32: (0, 32) waiting, (64, 32) firing
//   gunship  48 x 48: (0, 64) closed, (96, 64) open (its core shows)
//   cruiser  96 x 64: (0, 112), lights blinking
//
// boss1.png, 256 by 512: frames of 128 by 96; clip c (0 calm, 1 attacking,
//   2 damaged) at (0, 96 c), two frames side by side.
// boss2.png, 512 by 512: frames of 144 by 112; clip c at (0, 112 c), two
//   frames side by side.
#include "tools/pictures/effect_art.h"
#include "tools/pictures/noise.h"
#include "tools/pictures/pictures.h"

namespace pic {

namespace {

// Where a design (drawn in its own frame coordinates) lands: its frame's
// top-left in the picture, and the horizontal squeeze of each half about
// the axis that rolls it.
struct View {
    // The axis is measured from the frame's left edge, not the picture's, so px adds both ox and
    // axis.
    float ox = 0.0f, oy = 0.0f, axis = 0.0f;
    // Widths of the two halves relative to the design: 1 leaves a half alone, less narrows it.
    // Neither may be 0, because u divides by them.
    float left = 1.0f, right = 1.0f;
    // The inverse of px: takes a picture x back to the design. With ox 48, axis 12 and right 1.04,
    // x = 65.2 lies 5.2 right of the axis, so the design x is 12 + 5.2 / 1.04 = 17.
    float u(float x) const {
        const float dx = x - ox - axis;
        return axis + dx / (dx > 0.0f ? right : left);
    }
    // A roll changes widths only, so heights need no more than the frame's offset.
    float v(float y) const { return y - oy; }
    // Scale from design distances to picture distances. Taking the narrower half keeps the result
    // from overstating how far off an edge is, which matters because Canvas skips whole tiles on
    // the strength of that distance.
    float k() const { return std::min(left, right); }
    // From design coordinates to picture texels.
    float px(float ux) const { return ox + axis + (ux - axis) * (ux > axis ? right : left); }
    // Together with px this places the parts that are drawn straight in picture coordinates:
    // cores, flames and lights.
    float py(float uy) const { return oy + uy; }
};

// Positive roll narrows the right half by up to 0.3 and widens the left by up to 0.05; negative
// roll does the reverse. A roll of 0.8 gives right = 0.76 and left = 1.04, and 0 leaves both at 1.
View rolled(float ox, float oy, float axis, float roll) {
    View v{ox, oy, axis, 1.0f, 1.0f};
    v.right = 1.0f - 0.3f * std::max(roll, 0.0f) + 0.05f * std::max(-roll, 0.0f);
    v.left = 1.0f - 0.3f * std::max(-roll, 0.0f) + 0.05f * std::max(roll, 0.0f);
    return v;
}

// The sign of l picks the direction: above 0 toward white, below 0 toward black, with sizes past 1
// clamped. The white and black carry c's own alpha, so shading leaves the transparency as it was.
Rgba shadeBy(const Rgba& c, float l) {
    return l >= 0.0f ? mix(c, hex(0xFFFFFF, c.a), clamp01(l)) : mix(c, hex(0x000000, c.a), clamp01(-l));
}

// A hull plate: a dark rim, then the colour lit from the upper left with a
// bevel along its edge, darker toward the bottom of height h.
void plate(Canvas& c, const Box& box, const View& view, const std::vector<float>& poly, const Rgba& colour, float h,
           float bevel = 1.8f, float rim = 0.8f) {
    // Distance in design units. The bevel and the gradient below use it unscaled, so a plate's
    // shading follows the design through a roll and in whichever frame it lands.
    auto design = [&](float ux, float uy) { return sdPolygon(ux, uy, poly); };
    // The same distance brought to picture texels, which is what the fills need for their
    // one-texel soft edge.
    auto sdf = [&](float x, float y) { return design(view.u(x), view.v(y)) * view.k(); };
    // The rim is the whole outline grown by rim texels; the colour goes over it and leaves only
    // the outer band dark. Details lying on a hull pass 0 to go without one.
    if (rim > 0.0f)
        c.fill(
            box, [&](float x, float y) { return sdf(x, y) - rim; },
            [](float, float, float) { return hex(0x07060C, 0.92f); });
    // Fills the outline itself, so it must come after the rim or the dark shape would cover it.
    c.fill(box, sdf, [&](float x, float y, float) {
        const float ux = view.u(x), uy = view.v(y);
        // Farther inside than the bevel, bevelLight gives 0 and only the gradient is left: 0.12 at
        // the top, 0 at 0.4 h and -0.18 from h down. Callers with a frame View pass the frame's
        // height, so the plates of one design share a single gradient.
        const float l = bevelLight(design, ux, uy, bevel) * 0.55f + 0.12f - 0.3f * clamp01(uy / h);
        return shadeBy(colour, l);
    });
}

// A glowing eye or core.
void core(Canvas& c, const Box& box, float cx, float cy, float r, const Rgba& colour, float pulse) {
    // The centre is in picture coordinates, so designs with a View pass it through px and py. The
    // glow goes first because it also lights the inside of the circle; the rim and ball then cover
    // that, leaving the halo around them.
    c.glow(
        box, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); }, withAlpha(colour, 0.8f), r * 0.8f,
        0.7f * pulse);
    // A dark band 0.6 texels wide that parts the ball from the hull under it.
    c.fill(
        box, [&](float x, float y) { return sdCircle(x, y, cx, cy, r) - 0.6f; },
        [](float, float, float) { return hex(0x07060C, 0.9f); });
    // The ball goes on last, over the middle of the dark disc.
    c.fill(
        box, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); },
        [&](float x, float y, float) {
            // Measured from a point 0.3 r left of and above the centre, so the highlight sits off
            // centre and the lower right edge reaches the full dark colour.
            const float k = clamp01(len2d(x - cx + r * 0.3f, y - cy + r * 0.3f) / r);
            // Pulse whitens the highlight only: at 1 it holds 0.3 of the colour, at 0.5 it holds
            // 0.5. The outer shade stays at 0.55 of the colour in each frame.
            return mix(mix(hex(0xFFFFFF), colour, 0.3f + 0.4f * (1.0f - pulse)), scaled(colour, 0.55f), k);
        });
}

// An engine's flame pointing up the screen.
void engineUp(Canvas& c, const Box& box, float x0, float y0, float r, float len, const Rgba& colour) {
    // Rows run downward, so the tip is at y0 - len. Designs draw their flames before the hull,
    // which then hides the root of the flame.
    c.glow(
        box, [&](float x, float y) { return sdCapsule(x, y, x0, y0, x0, y0 - len, r * 0.6f); }, colour, r * 0.8f, 0.9f);
    // A second glow, half as long and thinner, adds pale light near the nozzle so that the flame
    // looks hottest there.
    c.glow(
        box, [&](float x, float y) { return sdCapsule(x, y, x0, y0, x0, y0 - len * 0.5f, r * 0.3f); }, hex(0xFFF2D0),
        r * 0.4f, 0.8f);
}

// A lamp about a texel across. It is added light, so it must be drawn after the plate it sits on,
// and on scales its brightness between blinks.
void light(Canvas& c, const Box& box, float x, float y, const Rgba& colour, float on) {
    c.glow(
        box, [&](float px, float py) { return sdCircle(px, py, x, y, 0.5f); }, colour, 0.9f, on);
}

// ---------------------------------------------------------------- small enemies

const Rgba kViolet = hex(0x6A5A8C), kRust = hex(0x8C4A36), kSteel = hex(0x5D6B80), kRed = hex(0xFF3B3B),
           kAmber = hex(0xFFB23A), kTeal = hex(0x3CF0D8);

// Parts go down from back to front: flame, hull, stripe, core, wing lights. A roll reaches them
// all through the View, while frame changes only the flame's length and the brightness of the
// lights.
void fighter(Canvas& c, int x0, int y0, float roll, int frame) {
    const Box box{x0, y0, 24, 24};
    // Glows reach well past their shapes; the clip stops them from spilling into the neighbouring
    // frames of the sheet.
    c.setClip(box);
    const View view = rolled(static_cast<float>(x0), static_cast<float>(y0), 12.0f, roll);
    // engineUp knows nothing of the View, so the position is mapped here; plate does its own
    // mapping and takes design coordinates.
    engineUp(c, box, view.px(12.0f), view.py(3.6f), 1.6f, frame == 0 ? 3.0f : 2.2f, hex(0xFF6A2A));
    // Only the right half is listed, starting and ending on the axis at x = 12. The mirrored half
    // closes the outline: the wing point at 21.6 returns at 2.4.
    const auto hull = mirrored({12.0f, 22.6f, 13.6f, 18.6f, 14.4f, 14.6f, 21.6f, 9.6f, 22.2f, 6.0f,
                                19.6f, 6.4f,  14.6f, 9.2f,  14.2f, 4.2f,  12.8f, 2.8f, 12.0f, 2.8f},
                               12.0f);
    plate(c, box, view, hull, kViolet, 24.0f);
    const auto stripe = mirrored({12.0f, 20.0f, 13.0f, 17.0f, 13.4f, 12.0f, 12.0f, 11.0f}, 12.0f);
    // Rim 0: the stripe lies inside the hull and needs no outline of its own.
    plate(c, box, view, stripe, hex(0x2B2440), 24.0f, 1.0f, 0.0f);
    core(c, box, view.px(12.0f), view.py(14.6f), 1.9f, kRed, frame == 0 ? 1.0f : 0.7f);
    // The two lamps sit 9.4 either side of the axis. With a roll of 0.8 they land 7.1 right and
    // 9.8 left of it, staying on the squeezed wings.
    light(c, box, view.px(21.4f), view.py(7.2f), kAmber, frame == 0 ? 0.9f : 0.3f);
    light(c, box, view.px(2.6f), view.py(7.2f), kAmber, frame == 0 ? 0.9f : 0.3f);
}

// Built like the fighter, in the same 24 by 24 frame and with the same roll.
void dart(Canvas& c, int x0, int y0, float roll, int frame) {
    const Box box{x0, y0, 24, 24};
    c.setClip(box);
    const View view = rolled(static_cast<float>(x0), static_cast<float>(y0), 12.0f, roll);
    // The twin flames trade lengths, 3.4 and 2.4, between the two frames, so the exhaust flickers
    // from side to side.
    engineUp(c, box, view.px(10.2f), view.py(3.4f), 1.2f, frame == 0 ? 3.4f : 2.4f, hex(0xFFD040));
    engineUp(c, box, view.px(13.8f), view.py(3.4f), 1.2f, frame == 0 ? 2.4f : 3.4f, hex(0xFFD040));
    const auto hull = mirrored(
        {12.0f, 23.4f, 13.2f, 17.0f, 13.8f, 12.6f, 20.2f, 17.6f, 21.2f, 15.6f, 15.0f, 7.6f, 15.0f, 3.0f, 12.0f, 2.0f},
        12.0f);
    plate(c, box, view, hull, kRust, 24.0f);
    const auto fin = mirrored({12.0f, 9.0f, 16.5f, 10.5f, 17.0f, 12.2f, 12.0f, 12.0f}, 12.0f);
    plate(c, box, view, fin, hex(0xD9C7A0), 24.0f, 1.0f, 0.0f);
    core(c, box, view.px(12.0f), view.py(17.6f), 1.4f, kAmber, frame == 0 ? 1.0f : 0.6f);
}

// It has no View, since it turns instead of rolling: each shape is placed directly about cx, cy in
// picture coordinates.
void drone(Canvas& c, int x0, int y0, int frame) {
    const Box box{x0, y0, 24, 24};
    c.setClip(box);
    const float cx = static_cast<float>(x0) + 12.0f, cy = static_cast<float>(y0) + 12.0f;
    // Each frame turns 30 degrees. A fifth would stand at 120, which three equal blades make look
    // the same as 0, so the clip loops without a jump.
    const float turn = static_cast<float>(frame) * (2.0f * kPi / 3.0f) / 4.0f;
    // A ring with three blades, turning a third of the way round over the four frames.
    auto ring = [&](float x, float y) { return sdRing(x, y, cx, cy, 8.0f, 2.2f); };
    c.fill(
        box, [&](float x, float y) { return ring(x, y) - 0.8f; },
        [](float, float, float) { return hex(0x07060C, 0.9f); });
    // The last term darkens downward: about 0.2 lighter at the top of the ring and 0.2 darker at
    // the bottom.
    c.fill(box, ring, [&](float x, float y, float) {
        return shadeBy(kSteel, bevelLight(ring, x, y, 1.5f) * 0.6f + 0.1f - (y - cy) * 0.02f);
    });
    for (int i = 0; i < 3; ++i) {
        const float a = turn + 2.0f * kPi * static_cast<float>(i) / 3.0f;
        // The minus before the cosine makes angle 0 point up the screen and angles grow clockwise.
        // A length of 9.5 ends the blade within the ring's band, which runs from 5.8 to 10.2.
        const float ex = cx + std::sin(a) * 9.5f, ey = cy - std::cos(a) * 9.5f;
        auto blade = [&](float x, float y) { return sdCapsule(x, y, cx, cy, ex, ey, 1.3f); };
        c.fill(
            box, [&](float x, float y) { return blade(x, y) - 0.7f; },
            [](float, float, float) { return hex(0x07060C, 0.9f); });
        c.fill(box, blade, [&](float, float, float) { return hex(0x8C9BB0); });
        light(c, box, ex, ey, kTeal, 0.8f);
    }
    // Drawn after the blades to hide where they meet. Its pulse goes by odd and even frames, which
    // also loops over four.
    core(c, box, cx, cy, 3.4f, kTeal, frame % 2 == 0 ? 1.0f : 0.75f);
}

void turret(Canvas& c, int x0, int y0, bool firing, int frame) {
    const Box box{x0, y0, 32, 32};
    c.setClip(box);
    // The centre is a texel above the frame's middle, leaving more room below for the barrel and
    // the flash.
    const float cx = static_cast<float>(x0) + 16.0f, cy = static_cast<float>(y0) + 15.0f;
    // Both halves are at 1, so this View only shifts by the frame's corner.
    const View view{static_cast<float>(x0), static_cast<float>(y0), 16.0f, 1.0f, 1.0f};
    std::vector<float> octagon;
    for (int i = 0; i < 8; ++i) {
        // Starting at an eighth of pi puts flat sides at the top and bottom instead of corners.
        // The points stand about (16, 15) in the frame, not about cx, cy, because plate removes
        // the offset itself.
        const float a = kPi / 8.0f + 2.0f * kPi * static_cast<float>(i) / 8.0f;
        octagon.push_back(16.0f + std::sin(a) * 13.5f);
        octagon.push_back(15.0f - std::cos(a) * 13.5f);
    }
    plate(c, box, view, octagon, hex(0x4A4F5A), 32.0f, 2.0f);
    // Hazard marks on the base.
    for (int i = 0; i < 4; ++i) {
        // Four marks on the diagonals. Opposite ones share a parity, so one pair is bright in a
        // frame and the other pair in the next.
        const float a = kPi / 4.0f + kPi / 2.0f * static_cast<float>(i);
        light(c, box, cx + std::sin(a) * 10.5f, cy - std::cos(a) * 10.5f, kRed, (frame + i) % 2 == 0 ? 0.85f : 0.25f);
    }
    // The barrel, pointing down, and the dome.
    const std::vector<float> barrel{14.4f, 15.0f, 17.6f, 15.0f, 17.2f, 28.5f, 14.8f, 28.5f};
    // The barrel starts at the dome's centre and is drawn before it, so the dome covers its upper
    // end.
    plate(c, box, view, barrel, hex(0x2E323A), 32.0f, 1.0f);
    auto dome = [&](float x, float y) { return sdCircle(x, y, cx, cy, 7.0f); };
    c.fill(
        box, [&](float x, float y) { return dome(x, y) - 0.8f; },
        [](float, float, float) { return hex(0x07060C, 0.92f); });
    c.fill(box, dome, [&](float x, float y, float) {
        // A round highlight 2.5 texels left of and above the centre: 0.45 there, 0 about 4 texels
        // away, and around -0.7 at the far lower right edge.
        const float l = 0.45f - len2d(x - cx + 2.5f, y - cy + 2.5f) / 9.0f;
        return shadeBy(kSteel, l);
    });
    core(c, box, cx, cy + 1.0f, 2.0f, kRed, firing ? 1.0f : 0.6f);
    // The flash is centred at 29, just beyond the barrel's end at 28.5, and is larger in frame 0
    // so that it dies down in the second frame.
    if (firing) {
        const float fy = static_cast<float>(y0) + 29.0f;
        c.glow(
            box, [&](float x, float y) { return sdCircle(x, y, cx, fy, frame == 0 ? 2.4f : 1.6f); }, hex(0xFFC060),
            1.4f, 1.0f);
        sparkBurst(c, box, cx, fy, 5, frame == 0 ? 3.5f : 2.5f, 0.7f, hex(0xFFE0A0), 0.3f, 0.9f);
    }
}

// Both states share the hull, pod and guns; open only decides what is drawn over the middle.
void gunship(Canvas& c, int x0, int y0, bool open, int frame) {
    const Box box{x0, y0, 48, 48};
    c.setClip(box);
    const View view{static_cast<float>(x0), static_cast<float>(y0), 24.0f, 1.0f, 1.0f};
    for (float ex : {14.0f, 34.0f})
        engineUp(c, box, view.px(ex), view.py(6.5f), 2.2f, frame == 0 ? 5.0f : 3.8f, hex(0xFF6A2A));
    const auto hull = mirrored({24.0f, 44.0f, 28.0f, 40.0f, 31.0f, 30.0f, 38.0f, 30.0f, 44.5f, 36.0f, 46.0f, 26.0f,
                                41.0f, 14.0f, 36.5f, 7.0f,  31.0f, 7.0f,  29.0f, 12.0f, 26.0f, 4.5f,  24.0f, 4.5f},
                               24.0f);
    plate(c, box, view, hull, kViolet, 48.0f, 2.6f);
    const auto pod = mirrored({24.0f, 30.0f, 27.5f, 27.0f, 28.0f, 16.0f, 24.0f, 13.0f}, 24.0f);
    plate(c, box, view, pod, hex(0x3A3152), 48.0f, 1.4f, 0.0f);
    // The guns are listed one by one because mirrored would join both halves into a single outline
    // across the hull. Each left x is 48 minus the right one.
    const auto gunR = std::vector<float>{39.0f, 30.0f, 41.5f, 30.0f, 41.2f, 41.0f, 39.3f, 41.0f};
    const auto gunL = std::vector<float>{9.0f, 30.0f, 6.5f, 30.0f, 6.8f, 41.0f, 8.7f, 41.0f};
    plate(c, box, view, gunR, hex(0x2E323A), 48.0f, 0.8f);
    plate(c, box, view, gunL, hex(0x2E323A), 48.0f, 0.8f);
    // The hatch over the core: closed, or slid aside with the core lit.
    if (open) {
        // The open core has a radius of 5.2, and the leaves begin 5.5 from the axis, so they frame
        // it without covering the ball.
        core(c, box, view.px(24.0f), view.py(22.0f), 5.2f, kRed, frame == 0 ? 1.0f : 0.8f);
        for (float side : {-1.0f, 1.0f}) {
            const std::vector<float> leaf{24.0f + side * 5.5f, 15.5f, 24.0f + side * 8.5f, 15.5f,
                                          24.0f + side * 8.5f, 28.5f, 24.0f + side * 5.5f, 28.5f};
            plate(c, box, view, leaf, hex(0x8C80A8), 48.0f, 1.0f, 0.6f);
        }
    } else {
        // The hatch drawn next covers this small, dim ball completely; only the outer part of its
        // glow can show past the hatch's edges.
        core(c, box, view.px(24.0f), view.py(22.0f), 2.2f, kRed, 0.5f);
        const std::vector<float> hatch{19.5f, 16.0f, 28.5f, 16.0f, 28.5f, 28.0f, 19.5f, 28.0f};
        plate(c, box, view, hatch, hex(0x8C80A8), 48.0f, 1.2f, 0.6f);
        // A thin dark line down the middle of the hatch, where its two leaves meet.
        c.fill(
            box,
            [&](float x, float y) {
                return sdCapsule(x, y, view.px(24.0f), view.py(16.5f), view.px(24.0f), view.py(27.5f), 0.35f);
            },
            [](float, float, float) { return hex(0x07060C, 0.8f); });
    }
    light(c, box, view.px(45.0f), view.py(27.0f), kAmber, frame == 0 ? 0.9f : 0.3f);
    light(c, box, view.px(3.0f), view.py(27.0f), kAmber, frame == 0 ? 0.9f : 0.3f);
}

// Larger plates go down before the smaller ones on them: hull, deck, wings, bridge, then the core,
// guns and lamps.
void cruiser(Canvas& c, int x0, int y0, int frame) {
    const Box box{x0, y0, 96, 64};
    c.setClip(box);
    const View view{static_cast<float>(x0), static_cast<float>(y0), 48.0f, 1.0f, 1.0f};
    for (float ex : {30.0f, 40.0f, 56.0f, 66.0f})
        engineUp(c, box, view.px(ex), view.py(8.0f), 2.4f, frame == 0 ? 6.0f : 4.6f, hex(0x9A6BFF));
    const auto hull = mirrored({48.0f, 61.0f, 55.0f, 58.0f, 60.0f, 50.0f, 76.0f, 47.0f, 93.0f, 40.0f, 93.5f,
                                31.0f, 80.0f, 24.0f, 70.0f, 9.0f,  52.0f, 9.0f,  50.0f, 4.0f,  48.0f, 4.0f},
                               48.0f);
    plate(c, box, view, hull, kSteel, 64.0f, 3.0f);
    // Deck plates and the bridge.
    const auto deck = mirrored({48.0f, 52.0f, 55.0f, 47.0f, 58.0f, 28.0f, 54.0f, 14.0f, 48.0f, 13.0f}, 48.0f);
    plate(c, box, view, deck, hex(0x46536A), 64.0f, 2.0f, 0.6f);
    // As with the gunship's guns, the wing panels lie clear of the axis and so are two outlines,
    // each left x being 96 minus the right.
    const auto wing = std::vector<float>{62.0f, 30.0f, 90.0f, 34.0f, 89.0f, 39.0f, 63.0f, 44.0f};
    const auto wingL = std::vector<float>{34.0f, 30.0f, 6.0f, 34.0f, 7.0f, 39.0f, 33.0f, 44.0f};
    plate(c, box, view, wing, hex(0x6D3A5A), 64.0f, 1.5f, 0.5f);
    plate(c, box, view, wingL, hex(0x6D3A5A), 64.0f, 1.5f, 0.5f);
    const auto bridge = mirrored({48.0f, 26.0f, 52.0f, 24.0f, 52.5f, 17.0f, 48.0f, 15.5f}, 48.0f);
    plate(c, box, view, bridge, hex(0x8C9BB0), 64.0f, 1.2f, 0.6f);
    core(c, box, view.px(48.0f), view.py(40.0f), 4.2f, kRed, frame == 0 ? 1.0f : 0.75f);
    // Gun turrets on the wings.
    for (float tx : {20.0f, 76.0f}) {
        // Mapped once here, because the circles and the barrel below all work in picture
        // coordinates.
        const float px = view.px(tx), py = view.py(36.5f);
        c.fill(
            box, [&](float x, float y) { return sdCircle(x, y, px, py, 3.6f) - 0.6f; },
            [](float, float, float) { return hex(0x07060C, 0.9f); });
        c.fill(
            box, [&](float x, float y) { return sdCircle(x, y, px, py, 3.6f); },
            [&](float x, float y, float) {
                return shadeBy(kSteel, 0.4f - len2d(x - px + 1.5f, y - py + 1.5f) / 5.0f);
            });
        // Unlike the turret's, this barrel is drawn over its dome and shows from the centre down.
        c.fill(
            box, [&](float x, float y) { return sdCapsule(x, y, px, py, px, py + 6.5f, 0.9f); },
            [](float, float, float) { return hex(0x22262E); });
    }
    for (int i = 0; i < 6; ++i) {
        const float lx = 26.0f + 9.0f * static_cast<float>(i);
        // Amber and red change places between frames: frame 0 has the even lamps amber, frame 1
        // the odd ones. This needs frame to be 0 or 1; with another value all of them would be
        // red.
        light(c, box, view.px(lx), view.py(i % 2 == 0 ? 46.5f : 45.5f), i % 2 == frame ? kAmber : hex(0xFF5050), 0.8f);
    }
}

// ---------------------------------------------------------------- bosses

// An engraved line on a hull, kept inside it.
void groove(Canvas& c, const Box& box, const View& view, const std::vector<float>& hull, float ax, float ay, float bx,
            float by) {
    // The larger of two distances is the overlap of two shapes, here the line and the hull shrunk
    // by 1.5. A point on the line but only 1 texel inside the edge gets 0.5, hence no coverage.
    // The distance is not scaled by k(), which suits the bosses' unsqueezed View.
    c.fill(
        box,
        [&](float x, float y) {
            const float ux = view.u(x), uy = view.v(y);
            return std::max(sdCapsule(ux, uy, ax, ay, bx, by, 0.35f), sdPolygon(ux, uy, hull) + 1.5f);
        },
        [](float, float, float) { return hex(0x0A0608, 0.7f); });
}

// Damage: sparks and smoke on a hull (seeded per frame).
void damage(Canvas& c, const Box& box, const std::vector<std::pair<float, float>>& spots, int frame) {
    // All spots draw from this one generator in turn, so adding a spot or another draw changes the
    // jitter of those that follow.
    Random rnd(313u + static_cast<uint32_t>(frame));
    for (const auto& s : spots) {
        // A scorched patch, the fire on it, sparks flying.
        c.fill(
            box, [&](float x, float y) { return sdEllipse(x, y, s.first, s.second, 9.0f, 6.0f); },
            [](float, float, float) { return hex(0x140808, 0.55f); });
        // The fire is at t = 0.4 in frame 0 and 0.6 in frame 1: past the opening flash, which ends
        // at 0.35, and before the fade, which starts at 0.7. The ball grows from about 8.4 to 9.4
        // texels.
        fireball(c, box, s.first + rnd.range(-1.5f, 1.5f), s.second + rnd.range(-1.5f, 1.5f), 11.0f,
                 0.4f + 0.2f * static_cast<float>(frame), 900u + static_cast<uint32_t>(frame));
        sparkBurst(c, box, s.first, s.second, 5, rnd.range(4.0f, 6.0f), 0.7f, hex(0xFFE0A0), rnd.range(0.0f, 1.0f),
                   0.8f);
    }
}

// Clip 0 is the plain ship, clip 1 enlarges and heats the core and lights the cannons, and clip 2
// is the plain ship with damage laid over it.
void boss1Frame(Canvas& c, int x0, int y0, int clip, int frame) {
    const Box box{x0, y0, 128, 96};
    c.setClip(box);
    const View view{static_cast<float>(x0), static_cast<float>(y0), 64.0f, 1.0f, 1.0f};
    const bool attack = clip == 1;
    for (float ex : {40.0f, 52.0f, 76.0f, 88.0f})
        engineUp(c, box, view.px(ex), view.py(10.0f), 3.0f, frame == 0 ? 8.0f : 6.0f, hex(0xFF6A2A));
    // The body: a heavy armoured hull with two great claws reaching down.
    const auto hull = mirrored({64.0f,  80.0f, 72.0f,  76.0f, 78.0f,  62.0f, 88.0f,  58.0f, 100.0f, 66.0f,
                                106.0f, 86.0f, 112.0f, 90.0f, 118.0f, 80.0f, 124.0f, 52.0f, 116.0f, 34.0f,
                                98.0f,  22.0f, 90.0f,  10.0f, 70.0f,  10.0f, 66.0f,  4.0f,  64.0f,  4.0f},
                               64.0f);
    plate(c, box, view, hull, hex(0x6E2231), 96.0f, 3.5f);
    // Seams in the armour, and vents along the front.
    for (float side : {-1.0f, 1.0f}) {
        // Each row is a line from (dx, y) to (dx, y), with dx counted outward from the axis at 64.
        // Multiplying by side gives both flanks from one table: dx 14 becomes 78 and 50.
        const float seams[4][4] = {{14.0f, 24.0f, 30.0f, 30.0f},
                                   {30.0f, 30.0f, 52.0f, 44.0f},
                                   {16.0f, 58.0f, 28.0f, 74.0f},
                                   {8.0f, 64.0f, 16.0f, 58.0f}};
        for (const auto& g : seams)
            groove(c, box, view, hull, 64.0f + side * g[0], g[1], 64.0f + side * g[2], g[3]);
        // Four upright strokes 6 texels long, 20 to 29 from the axis, each a texel lower than the
        // one nearer the middle.
        for (int i = 0; i < 4; ++i) {
            const float vx = 64.0f + side * (20.0f + 3.0f * static_cast<float>(i));
            groove(c, box, view, hull, vx, 66.0f + static_cast<float>(i), vx, 72.0f + static_cast<float>(i));
        }
        // A gun dome on each wing.
        const float gx = view.px(64.0f + side * 34.0f), gy = view.py(24.0f);
        // The barrel, leaning 2 texels outward, comes before the dome so that the dome covers its
        // root.
        c.fill(
            box, [&](float x, float y) { return sdCapsule(x, y, gx, gy, gx + side * 2.0f, gy + 9.0f, 1.2f) - 0.6f; },
            [](float, float, float) { return hex(0x07060C, 0.9f); });
        c.fill(
            box, [&](float x, float y) { return sdCapsule(x, y, gx, gy, gx + side * 2.0f, gy + 9.0f, 1.2f); },
            [](float, float, float) { return hex(0x2E323A); });
        c.fill(
            box, [&](float x, float y) { return sdCircle(x, y, gx, gy, 4.2f) - 0.7f; },
            [](float, float, float) { return hex(0x07060C, 0.92f); });
        c.fill(
            box, [&](float x, float y) { return sdCircle(x, y, gx, gy, 4.2f); },
            [&](float x, float y, float) {
                return shadeBy(kSteel, 0.45f - len2d(x - gx + 1.5f, y - gy + 1.5f) / 5.0f);
            });
    }
    const auto armour = mirrored({64.0f, 70.0f, 71.0f, 66.0f, 76.0f, 48.0f, 72.0f, 20.0f, 64.0f, 18.0f}, 64.0f);
    plate(c, box, view, armour, hex(0x5D6B80), 96.0f, 2.5f, 0.8f);
    for (float side : {-1.0f, 1.0f}) {
        // Shoulder plates and claw cannons.
        std::vector<float> shoulder{64.0f + side * 80.0f / 2.0f, 28.0f, 64.0f + side * 54.0f, 34.0f,
                                    64.0f + side * 56.0f,        52.0f, 64.0f + side * 40.0f, 56.0f};
        plate(c, box, view, shoulder, hex(0xA8485A), 96.0f, 2.0f, 0.8f);
        // The cannon is centred 49 from the axis and ends at 88; the attack flash below sits at
        // the same 49, a texel past the end.
        std::vector<float> cannon{64.0f + side * 47.0f, 60.0f, 64.0f + side * 51.0f, 60.0f,
                                  64.0f + side * 50.5f, 88.0f, 64.0f + side * 47.5f, 88.0f};
        plate(c, box, view, cannon, hex(0x2E323A), 96.0f, 1.0f, 0.8f);
        if (attack) {
            const float mx = view.px(64.0f + side * 49.0f), my = view.py(89.0f);
            c.glow(
                box, [&](float x, float y) { return sdCircle(x, y, mx, my, frame == 0 ? 3.2f : 2.2f); }, hex(0xFFC060),
                2.0f, 1.0f);
        }
        // Three lamps step inward and down from 50 to 42 off the axis. The outer two are bright in
        // frame 0 and the middle one in frame 1.
        for (int i = 0; i < 3; ++i)
            light(c, box, view.px(64.0f + side * (50.0f - 4.0f * static_cast<float>(i))),
                  view.py(40.0f + 4.0f * static_cast<float>(i)), kAmber, (frame + i) % 2 == 0 ? 0.9f : 0.3f);
    }
    // The core: glowing hot while it attacks.
    core(c, box, view.px(64.0f), view.py(46.0f), attack ? 8.0f : 6.5f, attack ? hex(0xFF5A2A) : kRed,
         frame == 0 ? 1.0f : 0.8f);
    const auto bridge = mirrored({64.0f, 30.0f, 68.0f, 28.0f, 68.5f, 20.0f, 64.0f, 18.5f}, 64.0f);
    plate(c, box, view, bridge, hex(0x8C9BB0), 96.0f, 1.2f, 0.6f);
    // Comes last so that scorch marks, fire and sparks lie over every plate. The spots are mapped
    // first, since damage works in picture coordinates.
    if (clip == 2)
        damage(c, box,
               {{view.px(40.0f), view.py(44.0f)}, {view.px(86.0f), view.py(36.0f)}, {view.px(70.0f), view.py(66.0f)}},
               frame);
}

// Everything is placed about cx, cy in picture coordinates. Working outside in, the ring hides the
// roots of the spikes, and the eye then fills the hole in the ring.
void boss2Frame(Canvas& c, int x0, int y0, int clip, int frame) {
    const Box box{x0, y0, 144, 112};
    c.setClip(box);
    const float cx = static_cast<float>(x0) + 72.0f, cy = static_cast<float>(y0) + 54.0f;
    const bool attack = clip == 1;
    const float turn = 0.0f; // the frames differ in their lights only
    // A fortress orb: eight spikes about an armoured ring, an eye in the middle.
    for (int i = 0; i < 8; ++i) {
        // Spikes stand 45 degrees apart: the even ones, 52 long, point up, down and sideways, and
        // the odd ones, 44 long, lie on the diagonals.
        const float a = turn + 2.0f * kPi * static_cast<float>(i) / 8.0f;
        const float s = std::sin(a), co = std::cos(a);
        const float len = i % 2 == 0 ? 52.0f : 44.0f;
        // Outward is (s, -co) and sideways is (co, s), so the triangle has its base 30 out and 7
        // to either side, with its tip at len. The base corners are about 30.8 from the centre,
        // under the ring's band of 19 to 35.
        const std::vector<float> spike{
            cx + s * 30.0f - co * 7.0f, cy - co * 30.0f - s * 7.0f, cx + s * len, cy - co * len,
            cx + s * 30.0f + co * 7.0f, cy - co * 30.0f + s * 7.0f};
        // The spike is already in picture coordinates, so this View changes nothing.
        View v{0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
        plate(c, box, v, spike, i % 2 == 0 ? hex(0x5A4A8C) : hex(0x3E5A7A), 200.0f, 2.0f);
        light(c, box, cx + s * (len - 6.0f), cy - co * (len - 6.0f), attack ? hex(0xFF60E0) : kTeal, 0.9f);
    }
    auto ring = [&](float x, float y) { return sdRing(x, y, cx, cy, 27.0f, 8.0f); };
    c.fill(
        box, [&](float x, float y) { return ring(x, y) - 1.0f; },
        [](float, float, float) { return hex(0x07060C, 0.92f); });
    c.fill(box, ring, [&](float x, float y, float) {
        const float a = std::atan2(x - cx, y - cy);
        // The sine of six times the angle passes 0 every 30 degrees, giving twelve seams. The 0.12
        // limit spans about 0.04 radians, roughly one texel at radius 27.
        const float seams = std::fabs(std::sin(a * 6.0f + turn * 6.0f));
        const float l =
            bevelLight(ring, x, y, 3.0f) * 0.6f - 0.15f + (seams < 0.12f ? -0.35f : 0.0f) - (y - cy) * 0.004f;
        return shadeBy(hex(0x6A7A94), l);
    });
    // Glowing ports along the ring.
    for (int i = 0; i < 12; ++i) {
        // Twelve ports, 30 degrees apart, fall on the ring's seams while turn is 0. An even count
        // lets bright and dim ports alternate all the way round.
        const float a = -turn + 2.0f * kPi * static_cast<float>(i) / 12.0f;
        light(c, box, cx + std::sin(a) * 27.0f, cy - std::cos(a) * 27.0f, attack ? hex(0xFF60E0) : hex(0x9A6BFF),
              (i + frame) % 2 == 0 ? 1.0f : 0.4f);
    }
    // The eye.
    auto inner = [&](float x, float y) { return sdCircle(x, y, cx, cy, 18.0f); };
    // The disc's radius of 18 meets the inner side of the ring's dark rim, which is the band's 19
    // less 1. It lightens toward the centre.
    c.fill(box, inner, [&](float x, float y, float) {
        return mix(hex(0x1A1030), hex(0x3A2060), clamp01(1.0f - len2d(x - cx, y - cy) / 18.0f));
    });
    const Rgba iris = attack ? hex(0xFF4FD8) : hex(0x3CF0D8);
    core(c, box, cx, cy + 2.0f, attack ? 11.0f : 9.0f, iris, frame == 0 ? 1.0f : 0.8f);
    // The slit pupil goes over the finished iris and lengthens with it: half height 6 in a radius
    // of 9, or 8 in 11 when attacking.
    c.fill(
        box, [&](float x, float y) { return sdEllipse(x, y, cx, cy + 2.0f, 2.2f, attack ? 8.0f : 6.0f); },
        [](float, float, float) { return hex(0x07060C, 0.95f); });
    if (clip == 2)
        damage(c, box, {{cx - 30.0f, cy - 14.0f}, {cx + 24.0f, cy + 20.0f}, {cx + 8.0f, cy - 28.0f}}, frame);
}

} // namespace

// Draws three sheets and saves each one. The offsets passed here are the layout listed at the top,
// so a frame that moves or changes size must change in both places.
void makeEnemies(Output& out) {
    Canvas c(512, 256);
    // A clip's two frames lie side by side, so x is the clip's left edge plus the frame width
    // times f: the fighter rolled right has its frame 1 at 96 + 24 = 120.
    for (int f = 0; f < 2; ++f) {
        fighter(c, 24 * f, 0, 0.0f, f);
        fighter(c, 48 + 24 * f, 0, -0.8f, f);
        fighter(c, 96 + 24 * f, 0, 0.8f, f);
        dart(c, 144 + 24 * f, 0, 0.0f, f);
        dart(c, 192 + 24 * f, 0, -0.8f, f);
        dart(c, 240 + 24 * f, 0, 0.8f, f);
        turret(c, 32 * f, 32, false, f);
        turret(c, 64 + 32 * f, 32, true, f);
        gunship(c, 48 * f, 64, false, f);
        gunship(c, 96 + 48 * f, 64, true, f);
        cruiser(c, 96 * f, 112, f);
    }
    // The drone has four frames instead of two, hence its own loop; they fill x from 288 to 384.
    for (int f = 0; f < 4; ++f)
        drone(c, 288 + 24 * f, 0, f);
    // Each design leaves the clip on its own frame, here the last drone's, so it is widened to the
    // whole canvas again before saving.
    c.resetClip();
    out.save("enemies.png", c);

    // One row per clip and one column per frame. The three rows of 96 take up the top 288 texels.
    Canvas b1(256, 512);
    for (int clip = 0; clip < 3; ++clip)
        for (int f = 0; f < 2; ++f)
            boss1Frame(b1, 128 * f, 96 * clip, clip, f);
    b1.resetClip();
    out.save("boss1.png", b1);

    // The same arrangement with frames of 144 by 112, taking up 288 by 336 of the sheet.
    Canvas b2(512, 512);
    for (int clip = 0; clip < 3; ++clip)
        for (int f = 0; f < 2; ++f)
            boss2Frame(b2, 144 * f, 112 * clip, clip, f);
    b2.resetClip();
    out.save("boss2.png", b2);
}

} // namespace pic
