// The ship pictures ("0vanship.png" to "2vanship.png") and the ships' shot
// pictures ("0shot.png" to "2shot.png").
//
// Ship picture, 128 by 128, frames of 32 by 32 with the ship's centre in the
// middle of each frame:
//   (0, 0), (32, 0)    cruising, the flame flickering
//   (64, 0), (96, 0)   boost: a long flame
//   (0, 32), (32, 32)  rolled right
//   (64, 32), (96, 32) hull flash
//   (0, 64), (32, 64)  rolled left
//   (64, 64)           slow marker: the 4 by 4 hit box, lit, in a ring
//   (96, 64)           stop marker: warning brackets
//
// Shot picture, 128 by 128, the same places for all three ships (each draws
// its own look there):
//   weapon 0, level L: frames of 16 by 16 at y 16 L; clip c (0 to 2) at
//     x 32 c, two frames side by side
//   weapon 1, level L: frames of 16 by 16 at (32 L, 64), two frames
//   weapon 2, level L: frames of 16 by 24 at (32 L, 80), two frames
#include "tools/pictures/pictures.h"
#include "tools/pictures/ship_art.h"

#include <string>

namespace pic {

namespace {

void shipFrame(Canvas& c, int type, int x, int y, const ShipPose& pose) {
    c.setClip(Box{x, y, 32, 32});
    // A little smaller than the frame and a little forward, leaving room for
    // the flame below; the hit box (the frame's middle) lies just behind the
    // cockpit.
    drawShip(c, type, static_cast<float>(x) + 16.0f, static_cast<float>(y) + 15.2f, 0.92f, pose);
    c.resetClip();
}

void slowMarker(Canvas& c, int type, int x0, int y0) {
    const ShipLook& look = shipLook(type);
    const float cx = static_cast<float>(x0) + 16.0f, cy = static_cast<float>(y0) + 16.0f;
    const Box frame{x0, y0, 32, 32};
    c.setClip(frame);
    // A thin ring with four gaps, turning the eye to the middle.
    c.fill(
        frame,
        [&](float x, float y) {
            const float ring = sdRing(x, y, cx, cy, 12.5f, 0.7f);
            const float gapA = std::fabs(x - cx) - 1.6f, gapB = std::fabs(y - cy) - 1.6f;
            return std::max(ring, -std::min(gapA, gapB));
        },
        [&](float, float, float) { return withAlpha(mix(look.glow, hex(0xFFFFFF), 0.4f), 0.75f); });
    c.glow(
        frame, [&](float x, float y) { return sdRing(x, y, cx, cy, 12.5f, 0.5f); }, withAlpha(look.glow, 0.35f), 1.2f,
        0.6f);
    // The hit box itself: 2 by 2 texels, drawn twice as large it is the
    // ship's 4 by 4 pixel hit box exactly.
    c.fill(
        frame, [&](float x, float y) { return sdRoundBox(x, y, cx, cy, 2.0f, 2.0f, 0.6f); },
        [&](float, float, float) { return hex(0xB0103A, 0.95f); });
    c.glow(
        frame, [&](float x, float y) { return sdRoundBox(x, y, cx, cy, 1.0f, 1.0f, 0.0f); }, hex(0xFF4F8A), 1.4f, 0.7f);
    c.fill(
        frame, [&](float x, float y) { return sdRoundBox(x, y, cx, cy, 1.0f, 1.0f, 0.0f); },
        [&](float, float, float) { return hex(0xFFFFFF); });
    c.resetClip();
}

void stopMarker(Canvas& c, int x0, int y0) {
    const float cx = static_cast<float>(x0) + 16.0f, cy = static_cast<float>(y0) + 16.0f;
    const Box frame{x0, y0, 32, 32};
    c.setClip(frame);
    // Four corner brackets.
    auto brackets = [&](float x, float y) {
        const float ax = std::fabs(x - cx), ay = std::fabs(y - cy);
        const float outer = sdRoundBox(ax, ay, 0.0f, 0.0f, 13.5f, 13.5f, 2.0f);
        const float inner = sdRoundBox(ax, ay, 0.0f, 0.0f, 11.5f, 11.5f, 1.0f);
        const float corner = std::max(6.0f - ax, 6.0f - ay); // keep only near the corners
        return std::max(std::max(outer, -inner), corner);
    };
    c.glow(frame, brackets, hex(0xFF5A1F, 0.6f), 1.2f, 0.8f);
    c.fill(frame, brackets, [&](float, float y, float) {
        return mix(hex(0xFFE066), hex(0xFF3B1F), clamp01((y - static_cast<float>(y0)) / 32.0f));
    });
    // A cross of warning in the middle, faint so the ship shows through.
    c.fill(
        frame,
        [&](float x, float y) {
            return std::min(sdCapsule(x, y, cx - 4.0f, cy - 4.0f, cx + 4.0f, cy + 4.0f, 0.8f),
                            sdCapsule(x, y, cx + 4.0f, cy - 4.0f, cx - 4.0f, cy + 4.0f, 0.8f));
        },
        [&](float, float, float) { return hex(0xFF3B1F, 0.55f); });
    c.resetClip();
}

// ---------------------------------------------------------------- shots

// A bolt of light along the vertical through (cx, cy): half length len,
// half width w, its colours from the ship.
void bolt(Canvas& c, const Box& frame, float cx, float cy, float len, float w, const Rgba& glow, const Rgba& hot,
          float taper) {
    auto body = [&](float x, float y) {
        // Thinner toward the tail: the width shrinks with the distance below the head.
        const float t = clamp01((y - (cy - len)) / (2.0f * len));
        return sdCapsule(x, y, cx, cy - len + w, cx, cy + len - w, w * (1.0f - taper * t));
    };
    c.glow(frame, body, withAlpha(glow, 0.8f), 1.3f, 0.9f);
    c.fill(frame, body, [&](float, float y, float d) {
        const float t = clamp01((y - (cy - len)) / (2.0f * len));
        return mix(mix(hot, hex(0xFFFFFF), 0.5f * (1.0f - t)), glow, clamp01(1.0f + d / std::max(w, 0.8f)) * 0.7f);
    });
}

void weapon0(Canvas& c, int type, int level, int clip, int frame, int x0, int y0) {
    const ShipLook& look = shipLook(type);
    const Box box{x0, y0, 16, 16};
    c.setClip(box);
    const float cx = static_cast<float>(x0) + 8.0f, cy = static_cast<float>(y0) + 8.0f;
    const float grow = static_cast<float>(level);
    const float flicker = frame == 0 ? 1.0f : 0.88f;
    // Each clip is a variant of the shot: a plain bolt, a hotter one, one with a ring.
    Rgba glow = look.glow, hot = look.glowHot;
    if (clip == 1)
        glow = mix(glow, hot, 0.35f);
    if (type == 0) { // slim needles
        bolt(c, box, cx, cy, (4.2f + grow * 0.9f) * flicker, 0.9f + grow * 0.35f, glow, hot, 0.5f);
        if (level >= 2) {
            const float off = 2.6f + grow * 0.4f;
            bolt(c, box, cx - off, cy + 2.0f, 2.6f + grow * 0.4f, 0.6f + grow * 0.1f, glow, hot, 0.6f);
            bolt(c, box, cx + off, cy + 2.0f, 2.6f + grow * 0.4f, 0.6f + grow * 0.1f, glow, hot, 0.6f);
        }
    } else if (type == 1) { // fat shells
        const float rx = 1.6f + grow * 0.6f, ry = (3.2f + grow * 0.8f) * flicker;
        auto shell = [&](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); };
        c.glow(box, shell, withAlpha(glow, 0.8f), 1.4f + grow * 0.3f, 0.9f);
        c.fill(box, shell, [&](float, float y, float d) {
            const float t = clamp01((y - (cy - ry)) / (2.0f * ry));
            return mix(mix(hex(0xFFFFFF), hot, t), glow, clamp01(1.0f + d / rx) * 0.8f);
        });
    } else { // arrowheads
        const float h = (4.0f + grow * 0.9f) * flicker, w = 1.8f + grow * 0.6f;
        const std::vector<float> head{cx, cy - h, cx + w, cy + h * 0.35f, cx, cy + h * 0.1f, cx - w, cy + h * 0.35f};
        auto sdf = [&](float x, float y) { return sdPolygon(x, y, head) - 0.3f; };
        c.glow(box, sdf, withAlpha(glow, 0.8f), 1.3f, 0.9f);
        c.fill(box, sdf, [&](float, float y, float) {
            return mix(hex(0xFFFFFF), mix(hot, glow, 0.4f), clamp01((y - (cy - h)) / (1.35f * h)));
        });
        bolt(c, box, cx, cy + h * 0.6f, 1.8f, 0.45f, glow, hot, 0.8f);
    }
    if (clip == 2) {
        const float r = 3.2f + grow * 0.5f;
        c.glow(
            box, [&](float x, float y) { return sdRing(x, y, cx, cy + 3.0f, r, 0.35f); },
            withAlpha(glow, 0.55f * flicker), 0.8f, 0.8f);
    }
    c.resetClip();
}

void weapon1(Canvas& c, int type, int level, int frame, int x0, int y0) {
    const ShipLook& look = shipLook(type);
    const Box box{x0, y0, 16, 16};
    c.setClip(box);
    const float cx = static_cast<float>(x0) + 8.0f, cy = static_cast<float>(y0) + 8.0f;
    const float grow = static_cast<float>(level);
    const float pulse = frame == 0 ? 1.0f : 0.85f;
    if (type == 0) { // homing orbs with a short tail
        const float r = (2.0f + grow * 0.55f) * pulse;
        auto tail = [&](float x, float y) { return sdCapsule(x, y, cx, cy, cx, cy + 4.5f + grow, r * 0.45f); };
        c.glow(box, tail, withAlpha(look.glow, 0.5f), 1.0f, 0.8f);
        c.glow(
            box, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); }, withAlpha(look.glow, 0.9f), 1.6f);
        c.fill(
            box, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); },
            [&](float x, float y, float) {
                return mix(hex(0xFFFFFF), look.glowHot, clamp01(len2d(x - cx + 0.6f, y - cy + 0.6f) / r));
            });
    } else if (type == 1) { // flak: a heavy round with a hard rim
        const float r = (2.4f + grow * 0.6f) * pulse;
        c.glow(
            box, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); }, withAlpha(look.glow, 0.85f), 1.5f);
        c.fill(
            box, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); },
            [&](float x, float y, float d) {
                const float k = clamp01(len2d(x - cx + 0.8f, y - cy + 0.8f) / r);
                return d > -0.9f ? hex(0xB8321A) : mix(hex(0xFFFFFF), look.glowHot, k);
            });
    } else { // a crescent wave
        const float r = 3.4f + grow * 0.8f;
        auto wave = [&](float x, float y) {
            const float ring = sdRing(x, y, cx, cy + r * 0.55f, r, 0.55f + grow * 0.2f);
            return std::max(ring, y - cy - 0.8f); // the upper arc only
        };
        c.glow(box, wave, withAlpha(look.glow, 0.9f * pulse), 1.2f);
        c.fill(box, wave, [&](float, float, float) { return mix(hex(0xFFFFFF), look.glowHot, 0.4f); });
    }
    c.resetClip();
}

void weapon2(Canvas& c, int type, int level, int frame, int x0, int y0) {
    const ShipLook& look = shipLook(type);
    const Box box{x0, y0, 16, 24};
    c.setClip(box);
    const float cx = static_cast<float>(x0) + 8.0f, cy = static_cast<float>(y0) + 12.0f;
    const float w = 0.9f + static_cast<float>(level) * 0.55f;
    // A beam segment; five in a burst, 40 pixels apart, read as one beam.
    auto beam = [&](float x, float y) {
        const float ripple = 0.25f * std::sin((y - cy) * 0.9f + static_cast<float>(frame) * 3.14159f);
        return sdCapsule(x, y, cx, cy - 10.0f, cx, cy + 10.0f, w + ripple);
    };
    c.glow(box, beam, withAlpha(look.glow, 0.75f), 1.4f + static_cast<float>(level) * 0.3f, 0.9f);
    c.fill(box, beam, [&](float x, float, float) {
        const float k = clamp01(std::fabs(x - cx) / (w + 0.3f));
        return mix(hex(0xFFFFFF), mix(look.glowHot, look.glow, 0.5f), k);
    });
    c.resetClip();
}

} // namespace

void makeShips(Output& out) {
    for (int type = 0; type < 3; ++type) {
        Canvas ship(128, 128);
        shipFrame(ship, type, 0, 0, ShipPose{0.0f, 1.0f, 0.0f, true});
        shipFrame(ship, type, 32, 0, ShipPose{0.0f, 0.65f, 0.0f, false});
        shipFrame(ship, type, 64, 0, ShipPose{0.0f, 1.7f, 0.0f, true});
        shipFrame(ship, type, 96, 0, ShipPose{0.0f, 2.1f, 0.0f, false});
        shipFrame(ship, type, 0, 32, ShipPose{0.85f, 1.0f, 0.0f, true});
        shipFrame(ship, type, 32, 32, ShipPose{0.85f, 0.65f, 0.0f, false});
        shipFrame(ship, type, 64, 32, ShipPose{0.0f, 1.2f, 0.8f, true});
        shipFrame(ship, type, 96, 32, ShipPose{0.0f, 1.0f, 0.35f, false});
        shipFrame(ship, type, 0, 64, ShipPose{-0.85f, 1.0f, 0.0f, true});
        shipFrame(ship, type, 32, 64, ShipPose{-0.85f, 0.65f, 0.0f, false});
        slowMarker(ship, type, 64, 64);
        stopMarker(ship, 96, 64);
        out.save(std::to_string(type) + "vanship.png", ship);

        Canvas shot(128, 128);
        for (int level = 0; level < 4; ++level) {
            for (int clip = 0; clip < 3; ++clip)
                for (int f = 0; f < 2; ++f)
                    weapon0(shot, type, level, clip, f, 32 * clip + 16 * f, 16 * level);
            for (int f = 0; f < 2; ++f) {
                weapon1(shot, type, level, f, 32 * level + 16 * f, 64);
                weapon2(shot, type, level, f, 32 * level + 16 * f, 80);
            }
        }
        out.save(std::to_string(type) + "shot.png", shot);
    }
}

} // namespace pic
