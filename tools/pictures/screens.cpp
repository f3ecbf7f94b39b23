// The screens' pictures: the title ("ui_titleBk.png", 400 by 600, drawn in
// the middle of the screen), the ships' full-screen backgrounds
// ("ui_char0bg.png" to "ui_char2bg.png", 800 by 600) and the dialogue box
// ("ui_dialog.png", 512 by 256).
//
// ui_dialog.png: (0, 0, 400, 120) the box, pale inside (the text is black);
// (0, 120) and (12, 120) the cursor's two frames of 12 by 8; (32, 120, 32,
// 32) the speaker tag, pointing down at the box.
#include "tools/pictures/noise.h"
#include "tools/pictures/pictures.h"
#include "tools/pictures/ship_art.h"
#include "tools/pictures/ui_style.h"

#include <string>

namespace pic {

namespace {

// Deep space: a gradient, coloured nebulae and stars.
void space(Canvas& c, const Box& box, uint32_t seed, const Rgba& nebulaA, const Rgba& nebulaB, float nebulaStrength) {
    const float h = static_cast<float>(box.h);
    c.paintBox(box, [&](float x, float y) {
        const float t = (y - static_cast<float>(box.y)) / h;
        Rgba col = ramp(t, {hex(0x02030A), hex(0x060C22), hex(0x0C1234)});
        const float n = fbm(x / 170.0f, y / 170.0f, 5, seed);
        const float m = fbm(x / 90.0f + 7.0f, y / 90.0f, 4, seed + 9u);
        const float a = smoothstep(-0.1f, 0.6f, n) * nebulaStrength;
        const float b = smoothstep(0.0f, 0.7f, m) * nebulaStrength * 0.8f;
        col = mix(col, nebulaA, a * 0.55f);
        col = mix(col, nebulaB, b * 0.45f);
        return col;
    });
    starField(c, box, seed * 7u + 1u, 2.2f);
}

void planet(Canvas& c, const Box& box, float cx, float cy, float r) {
    auto body = [&](float x, float y) { return sdCircle(x, y, cx, cy, r); };
    // The atmosphere's glow, then the lit surface with its clouds.
    c.glow(box, body, hex(0x49C2FF, 0.8f), 26.0f, 0.55f);
    c.fill(box, body, [&](float x, float y, float d) {
        const float nx = (x - cx) / r, ny = (y - cy) / r;
        const float lightK = clamp01(-(nx * 0.45f + ny * 0.9f));
        const float land = fbm(x / 60.0f, y / 25.0f, 5, 71u);
        const float cloud = fbm(x / 40.0f + 3.0f, y / 12.0f, 4, 72u);
        Rgba col = land > 0.12f ? mix(hex(0x2E5A3A), hex(0x6A6A44), clamp01(land * 2.0f)) : hex(0x10305E);
        col = mix(col, hex(0xE8F2FF), smoothstep(0.15f, 0.5f, cloud) * 0.7f);
        col = scaled(col, 0.25f + 0.9f * lightK);
        // The rim: the atmosphere seen edge on.
        col = mix(col, hex(0x7ED8FF), clamp01(1.0f + d / 14.0f) * (0.4f + 0.5f * lightK));
        return col;
    });
}

void makeTitle(Output& out) {
    Canvas c(400, 600);
    const Box all{0, 0, 400, 600};
    space(c, all, 2024u, hex(0x7A2A8A), hex(0x1A5AAA), 1.0f);
    planet(c, all, 200.0f, 1060.0f, 560.0f);
    // The three ships climbing in formation, their trails below them.
    struct Flight {
        int type;
        float x, y, scale;
    };
    const Flight flights[3] = {{1, 118.0f, 318.0f, 2.1f}, {2, 282.0f, 318.0f, 2.1f}, {0, 200.0f, 262.0f, 2.8f}};
    for (const Flight& f : flights) {
        const ShipLook& look = shipLook(f.type);
        const float tail = f.y + 14.0f * f.scale;
        c.paintBox(
            Box{static_cast<int>(f.x) - 12, static_cast<int>(tail), 24, 200},
            [&](float x, float y) {
                const float t = clamp01((y - tail) / 190.0f);
                const float w = (1.0f - t) * 2.2f + 0.6f;
                const float k = std::exp(-std::pow((x - f.x) / w, 2.0f)) * (1.0f - t);
                return withAlpha(mix(look.glowHot, look.glow, t), 0.8f * k);
            },
            Blend::Add);
        drawShip(c, f.type, f.x, f.y, f.scale, ShipPose{0.0f, 1.6f, 0.0f, true});
    }
    // The name.
    TextStyle name;
    name.top = hex(0xFFFFFF);
    name.bottom = hex(0x3C8CE0);
    name.outline = 3.0f;
    name.outlineColour = hex(0x040A1E);
    name.shadow = 3.0f;
    name.shadowColour = hex(0x000000, 0.7f);
    name.glow = 8.0f;
    name.glowColour = hex(0x49C2FF, 0.55f);
    name.shine = true;
    name.shear = 0.14f;
    drawTextIn(c, Box{8, 56, 384, 88}, Font::SansBold, 80, "TEMBRIX0", name);
    TextStyle stg = titleText();
    stg.shear = 0.14f;
    stg.outline = 2.0f;
    stg.glow = 4.0f;
    stg.glowColour = hex(0xFFB040, 0.5f);
    drawTextIn(c, Box{220, 140, 168, 44}, Font::SansBold, 40, "-stg", stg, Align::Right);
    // A thin line of light under the name.
    c.paintBox(Box{30, 188, 340, 2}, [](float x, float) {
        const float t = std::fabs(x - 200.0f) / 170.0f;
        return hex(0x9FE6FF, 0.9f * (1.0f - t * t));
    });
    out.save("ui_titleBk.png", c);
}

void makeShipBackgrounds(Output& out) {
    for (int t = 0; t < 3; ++t) {
        const ShipLook& look = shipLook(t);
        Canvas c(800, 600);
        const Box all{0, 0, 800, 600};
        const Rgba deep = mix(hex(0x04060C), look.glow, 0.16f);
        c.paintBox(all, [&](float x, float y) {
            const float t2 = y / 600.0f;
            Rgba col = mix(hex(0x03050A), deep, 0.4f + 0.6f * t2);
            // Soft light from the right, where the portrait stands, and from
            // the upper left behind the emblem.
            const float d = len2d(x - 700.0f, y - 330.0f) / 420.0f;
            col = mix(col, scaled(look.glow, 0.4f), 0.6f * std::exp(-d * d * 2.0f));
            const float e = len2d(x - 90.0f, y - 120.0f) / 300.0f;
            col = mix(col, scaled(look.glow, 0.3f), 0.4f * std::exp(-e * e * 2.0f));
            const float n = fbm(x / 140.0f, y / 140.0f, 3, 300u + static_cast<uint32_t>(t));
            return scaled(col, 0.85f + 0.3f * n);
        });
        // A hexagonal grid in the ship's colour, strongest at the edges.
        const float size = 26.0f;
        c.paintBox(
            all,
            [&](float x, float y) {
                // The nearest of two interleaved lattices of hexagon centres
                // gives the hexagon (x, y) lies in; then its distance to the edge.
                const float px = x / size, py = y / size, sx = 1.0f, sy = 1.7320508f;
                const float ax = (std::floor(px / sx) + 0.5f) * sx, ay = (std::floor(py / sy) + 0.5f) * sy;
                const float bx = (std::floor((px - 0.5f) / sx) + 1.0f) * sx,
                            by = (std::floor((py - 0.8660254f) / sy) + 1.0f) * sy;
                float hx = px - ax, hy = py - ay;
                if ((px - bx) * (px - bx) + (py - by) * (py - by) < hx * hx + hy * hy) {
                    hx = px - bx;
                    hy = py - by;
                }
                hx = std::fabs(hx);
                hy = std::fabs(hy);
                const float edge = (0.5f - std::max(hx * 0.5f + hy * 0.8660254f, hx)) * size;
                const float side = std::min(x, 800.0f - x) / 400.0f;
                const float k = std::exp(-edge * edge / 0.8f) * (0.28f - 0.18f * side);
                return withAlpha(look.glow, k);
            },
            Blend::Add);
        // Diagonal light traces.
        Random rnd(900u + static_cast<uint32_t>(t));
        for (int i = 0; i < 14; ++i) {
            const float x0 = rnd.range(0.0f, 800.0f), y0 = rnd.range(0.0f, 600.0f), len = rnd.range(60.0f, 240.0f);
            c.glow(
                all, [&](float x, float y) { return sdCapsule(x, y, x0, y0, x0 + len, y0 - len * 0.6f, 0.4f); },
                withAlpha(look.glow, 0.6f), 1.5f, rnd.range(0.15f, 0.45f));
        }
        // A great faint ring behind the portrait.
        c.glow(
            all, [&](float x, float y) { return sdRing(x, y, 712.0f, 330.0f, 170.0f, 1.0f); },
            withAlpha(look.glow, 0.5f), 3.0f, 0.35f);
        c.glow(
            all, [&](float x, float y) { return sdRing(x, y, 712.0f, 330.0f, 140.0f, 0.5f); },
            withAlpha(look.glow, 0.5f), 2.0f, 0.25f);
        // The ship's name, large and faint, along the bottom of the right panel.
        TextStyle s;
        s.top = withAlpha(look.glow, 0.28f);
        s.bottom = withAlpha(look.glow, 0.12f);
        drawTextIn(c, Box{600, 560, 200, 36}, Font::SansBold, 34, look.name, s, Align::Right);
        // Darker edges.
        c.paintBox(all, [&](float x, float y) {
            const float dx = (x - 400.0f) / 400.0f, dy = (y - 300.0f) / 300.0f;
            return hex(0x000000, 0.35f * clamp01(dx * dx * 0.6f + dy * dy * 0.8f));
        });
        out.save("ui_char" + std::to_string(t) + "bg.png", c);
    }
}

void makeDialog(Output& out) {
    Canvas c(512, 256);
    // The box: a pale panel with a blue rim and small corner marks.
    c.setClip(Box{0, 0, 400, 120});
    panel(c, Box{0, 0, 400, 120}, hex(0xF4F8FC, 0.94f), hex(0xD6E0EA, 0.94f), hex(0x2E8FE6), 10.0f);
    for (float cx : {12.0f, 388.0f})
        for (float cy : {12.0f, 108.0f})
            c.fill(
                Box{0, 0, 400, 120}, [&](float x, float y) { return sdCircle(x, y, cx, cy, 2.0f); },
                [](float, float, float) { return hex(0x2E8FE6, 0.8f); });
    // The cursor: a small arrow, lit and dimmed.
    for (int f = 0; f < 2; ++f) {
        const Box box{12 * f, 120, 12, 8};
        c.setClip(box);
        const float x0 = static_cast<float>(box.x);
        const std::vector<float> arrow{x0 + 1.5f, 121.0f, x0 + 10.5f, 121.0f, x0 + 6.0f, 127.0f};
        c.fill(
            box, [&](float x, float y) { return sdPolygon(x, y, arrow); },
            [&](float, float y, float) {
                const Rgba col = f == 0 ? hex(0x2E8FE6) : hex(0x9FB8D0);
                return mix(mix(col, hex(0xFFFFFF), 0.4f), col, clamp01((y - 121.0f) / 6.0f));
            });
    }
    // The speaker tag: a gold marker pointing down at the box.
    const Box tag{32, 120, 32, 32};
    c.setClip(tag);
    const std::vector<float> marker{36.0f, 124.0f, 60.0f, 124.0f, 60.0f, 136.0f, 48.0f, 150.0f, 36.0f, 136.0f};
    auto sdf = [&](float x, float y) { return sdPolygon(x, y, marker) + 1.0f; };
    c.fill(
        tag, [&](float x, float y) { return sdf(x, y) - 1.2f; },
        [](float, float, float) { return hex(0x1A0C02, 0.95f); });
    c.fill(tag, sdf, [&](float x, float y, float) {
        const float l = bevelLight(sdf, x, y, 3.0f) * 0.6f + 0.1f;
        const Rgba gold = mix(hex(0xFFE08A), hex(0xD08A20), clamp01((y - 124.0f) / 26.0f));
        return l >= 0.0f ? mix(gold, hex(0xFFFFFF), l) : mix(gold, hex(0x000000), -l);
    });
    // Sound waves on the marker: this side speaks.
    for (int i = 0; i < 2; ++i)
        c.fill(
            tag,
            [&](float x, float y) {
                return std::max(sdRing(x, y, 43.0f, 132.0f, 3.5f + 3.5f * static_cast<float>(i), 0.8f), 43.0f - x);
            },
            [](float, float, float) { return hex(0x5A2A04, 0.85f); });
    c.resetClip();
    out.save("ui_dialog.png", c);
}

} // namespace

void makeScreens(Output& out) {
    makeTitle(out);
    makeShipBackgrounds(out);
    makeDialog(out);
}

} // namespace pic
