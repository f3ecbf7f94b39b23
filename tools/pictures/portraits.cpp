// The pilots' portraits ("ui_char0.png" 768 by 480, "ui_char1.png" and
// "ui_char2.png" 512 by 480) and the stages' NPC portraits: the fleet's
// commander ("npcChar3.png", 512 by 480) and the fortress's warden
// ("npcChar4.png", 256 by 480).
//
// A pilot's picture is two portraits of width W (384, 256, 256) side by
// side: the left half is the ship-select and dialogue portrait, its figure
// centred; the right half is the heads-up display's, of which only the
// part right of the play field shows (x 136 to 384 for pilot 0, 42 to 218
// for pilot 1, 32 to 208 for pilot 2), so its figure stands there. The
// NPCs' figures stand about their portraits' hot spots: x 340 for the
// commander, x 96 for the warden.
#include "tools/pictures/noise.h"
#include "tools/pictures/pictures.h"
#include "tools/pictures/ship_art.h"

#include <string>

namespace pic {

namespace {

Rgba lit(const Rgba& c, float l) {
    return l >= 0.0f ? mix(c, hex(0xFFFFFF, c.a), clamp01(l)) : mix(c, hex(0x000000, c.a), clamp01(-l));
}

// A bevel-lit shape with a dark rim: the portraits' basic stroke.
template <class Sdf>
void solid(Canvas& c, const Box& box, Sdf sdf, const Rgba& colour, float bevel, float rim, float height, float top,
           const Rgba& rimLight, float rimSide) {
    if (rim > 0.0f)
        c.fill(
            box, [&](float x, float y) { return sdf(x, y) - rim; },
            [](float, float, float) { return hex(0x05070C, 0.95f); });
    c.fill(box, sdf, [&](float x, float y, float d) {
        float l = bevelLight(sdf, x, y, bevel) * 0.5f + 0.15f - 0.35f * clamp01((y - top) / height);
        Rgba col = lit(colour, l);
        // A coloured light from behind on one side.
        if (rimSide != 0.0f) {
            const float e = 0.8f;
            const float gx = (sdf(x + e, y) - sdf(x - e, y)) / (2.0f * e);
            const float edge = clamp01(1.0f + d / (bevel * 1.5f));
            col = mix(col, rimLight, clamp01(gx * rimSide) * edge * 0.75f);
        }
        return col;
    });
}

struct Pilot {
    Rgba suit, suitDark, helmet, stripe, visorTop, visorBottom, glow;
};

Pilot pilotColours(int type) {
    const ShipLook& look = shipLook(type);
    switch (type) {
    case 1:
        return {hex(0x4A4F5A), hex(0x2A2E36), look.hull, look.accent, hex(0xFFD27A), hex(0xFF5A1A), look.glow};
    case 2:
        return {hex(0x24342E), hex(0x141E1A), look.hull, look.accent, hex(0xE8FF9A), hex(0x3A8A20), look.glow};
    default:
        return {hex(0x2A3A58), hex(0x182238), look.hull, look.accent, hex(0xBFEAFF), hex(0x10305A), look.glow};
    }
}

void drawPilot(Canvas& c, const Box& area, int type, float cx, float top, float s) {
    const Pilot p = pilotColours(type);
    auto X = [&](float u) { return cx + u * s; };
    auto Y = [&](float v) { return top + v * s; };
    const float scaleHeight = 480.0f * s;
    const float bulk = type == 1 ? 1.18f : (type == 2 ? 0.92f : 1.0f);

    // Torso: a flight suit with shoulder armour, harness and collar.
    auto torso = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        // Down past the frame's bottom at every size the portraits use.
        return sdRoundBox(u, v, 0.0f, 480.0f, 150.0f * bulk, 200.0f, 70.0f) * s;
    };
    solid(c, area, torso, p.suit, 18.0f * s, 2.0f, scaleHeight * 0.5f, Y(280.0f), p.glow, -1.0f);
    // A chest plate over the suit.
    auto chest = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        return (sdPolygon(u, v, {-92.0f * bulk, 352.0f, 92.0f * bulk, 352.0f, 78.0f * bulk, 470.0f, -78.0f * bulk, 470.0f}) -
                10.0f) *
               s;
    };
    solid(c, area, chest, mix(p.helmet, p.suitDark, 0.55f), 12.0f * s, 2.0f, 140.0f * s, Y(340.0f), p.glow, -1.0f);
    for (float side : {-1.0f, 1.0f}) {
        auto pad = [&](float x, float y) {
            const float u = (x - cx) / s, v = (y - top) / s;
            return sdEllipse(u, v, side * 112.0f * bulk, 330.0f, 62.0f * bulk, 44.0f) * s;
        };
        solid(c, area, pad, type == 0 ? p.stripe : p.helmet, 16.0f * s, 2.0f, 100.0f * s, Y(290.0f), p.glow, -1.0f);
        // A trim line along the pad's lower edge.
        auto trim = [&](float x, float y) {
            const float u = (x - cx) / s, v = (y - top) / s;
            return std::max(std::fabs(sdEllipse(u, v, side * 112.0f * bulk, 330.0f, 62.0f * bulk, 44.0f) + 9.0f) - 2.5f,
                            330.0f - v) *
                   s;
        };
        c.fill(area, trim, [&](float, float, float) { return withAlpha(type == 0 ? p.helmet : p.stripe, 0.9f); });
        auto strap = [&](float x, float y) {
            const float u = (x - cx) / s, v = (y - top) / s;
            return sdCapsule(u, v, side * 60.0f, 330.0f, side * 10.0f, 680.0f, 9.0f) * s;
        };
        solid(c, area, strap, p.suitDark, 5.0f * s, 1.5f, 100.0f * s, Y(330.0f), p.glow, 0.0f);
    }
    // The ship's badge on the chest.
    {
        const float bx = X(52.0f * bulk), by = Y(420.0f);
        auto badge = [&](float x, float y) { return sdRoundBox(x, y, bx, by, 17.0f * s, 12.0f * s, 4.0f * s); };
        solid(c, area, badge, p.stripe, 4.0f * s, 1.5f, 30.0f * s, by - 12.0f * s, p.glow, 0.0f);
        c.glow(
            area, [&](float x, float y) { return sdCircle(x, y, bx, by, 3.0f * s); }, p.glow, 3.0f * s, 0.9f);
    }
    // Collar ring.
    auto collar = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        return sdEllipse(u, v, 0.0f, 300.0f, 78.0f * bulk, 30.0f) * s;
    };
    solid(c, area, collar, p.suitDark, 10.0f * s, 2.0f, 60.0f * s, Y(270.0f), p.glow, -1.0f);

    // Helmet.
    const float hw = type == 1 ? 104.0f : (type == 2 ? 86.0f : 92.0f);
    auto helmet = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        float d = sdEllipse(u, v, 0.0f, 195.0f, hw, 112.0f);
        if (type == 2) // a crest running back over the top
            d = std::min(d, sdPolygon(u, v, {-16.0f, 100.0f, 0.0f, 40.0f, 16.0f, 100.0f, 8.0f, 150.0f, -8.0f, 150.0f}));
        if (type == 1) // a heavy jaw guard
            d = std::min(d, sdRoundBox(u, v, 0.0f, 262.0f, 78.0f, 40.0f, 22.0f));
        return d * s;
    };
    solid(c, area, helmet, p.helmet, 26.0f * s, 2.5f, 230.0f * s, Y(80.0f), p.glow, -1.0f);
    // Stripes over the helmet.
    auto stripe = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        const float band =
            type == 0 ? std::fabs(u) - 12.0f
                      : (type == 1 ? std::fabs(u - 30.0f) - 9.0f : std::fabs(u + 24.0f + (v - 150.0f) * 0.3f) - 6.0f);
        return std::max(band * s, helmet(x, y) + 3.0f * s);
    };
    solid(c, area, stripe, p.stripe, 6.0f * s, 0.0f, 230.0f * s, Y(80.0f), p.glow, 0.0f);
    // Ear pieces.
    for (float side : {-1.0f, 1.0f}) {
        auto ear = [&](float x, float y) {
            const float u = (x - cx) / s, v = (y - top) / s;
            return sdCircle(u, v, side * (hw - 6.0f), 215.0f, 24.0f) * s;
        };
        solid(c, area, ear, p.suitDark, 8.0f * s, 2.0f, 50.0f * s, Y(190.0f), p.glow, 0.0f);
        c.glow(
            area, [&](float x, float y) { return sdCircle(x, y, X(side * (hw - 6.0f)), Y(215.0f), 6.0f * s); }, p.glow,
            4.0f * s, 0.8f);
    }
    if (type == 1) {
        // An antenna on the right.
        auto antenna = [&](float x, float y) {
            const float u = (x - cx) / s, v = (y - top) / s;
            return sdCapsule(u, v, 90.0f, 180.0f, 118.0f, 60.0f, 4.0f) * s;
        };
        solid(c, area, antenna, p.suitDark, 3.0f * s, 1.5f, 100.0f * s, Y(60.0f), p.glow, 0.0f);
        c.glow(
            area, [&](float x, float y) { return sdCircle(x, y, X(118.0f), Y(60.0f), 5.0f * s); }, p.glow, 5.0f * s,
            1.0f);
    }

    // Visor: dark glass, the sky reflected in it, a highlight streak.
    auto visor = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        float d;
        if (type == 0)
            d = sdEllipse(u, v, 0.0f, 200.0f, hw - 22.0f, 44.0f);
        else if (type == 1) // a T-shaped slit
            d = std::min(sdRoundBox(u, v, 0.0f, 190.0f, 74.0f, 16.0f, 8.0f),
                         sdRoundBox(u, v, 0.0f, 215.0f, 16.0f, 38.0f, 8.0f));
        else // an angled, narrow visor
            d = sdPolygon(u, v, {-70.0f, 178.0f, 70.0f, 178.0f, 52.0f, 222.0f, 0.0f, 236.0f, -52.0f, 222.0f});
        return d * s;
    };
    c.fill(
        area, [&](float x, float y) { return visor(x, y) - 3.0f * s; },
        [](float, float, float) { return hex(0x05070C, 0.95f); });
    c.fill(area, visor, [&](float x, float y, float) {
        const float v = (y - top) / s;
        const float t = clamp01((v - 150.0f) / 90.0f);
        Rgba col = mix(p.visorTop, p.visorBottom, t);
        const float u = (x - cx) / s;
        // A band of reflected light sweeping across the glass.
        const float streak = std::exp(-std::pow((u * 0.4f + v - 190.0f) / 10.0f, 2.0f));
        col = mix(col, hex(0xFFFFFF), 0.55f * streak);
        return col;
    });
    c.glow(area, visor, withAlpha(p.glow, 0.5f), 8.0f * s, type == 0 ? 0.3f : 0.6f);
}

void drawCommander(Canvas& c, const Box& area, float cx, float top, float s) {
    const Rgba armour = hex(0x2A2436), trim = hex(0x8A2432), glow = hex(0xFF2A3A);
    // A high collar and a cape behind the shoulders.
    auto cape = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        return sdPolygon(
                   u, v,
                   {-230.0f, 480.0f, -190.0f, 300.0f, -90.0f, 250.0f, 90.0f, 250.0f, 190.0f, 300.0f, 230.0f, 480.0f}) *
               s;
    };
    solid(c, area, cape, hex(0x3A0C16), 30.0f * s, 2.0f, 240.0f * s, top + 250.0f * s, glow, 1.0f);
    auto body = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        return sdRoundBox(u, v, 0.0f, 410.0f, 150.0f, 120.0f, 60.0f) * s;
    };
    solid(c, area, body, armour, 20.0f * s, 2.0f, 200.0f * s, top + 290.0f * s, glow, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        auto pauldron = [&](float x, float y) {
            const float u = (x - cx) / s, v = (y - top) / s;
            return sdPolygon(u, v,
                             {side * 60.0f, 300.0f, side * 200.0f, 280.0f, side * 215.0f, 350.0f, side * 150.0f, 380.0f,
                              side * 70.0f, 360.0f}) *
                   s;
        };
        solid(c, area, pauldron, hex(0x3C3450), 14.0f * s, 2.0f, 100.0f * s, top + 280.0f * s, glow, side);
        auto spike = [&](float x, float y) {
            const float u = (x - cx) / s, v = (y - top) / s;
            return sdPolygon(u, v, {side * 150.0f, 290.0f, side * 215.0f, 215.0f, side * 190.0f, 300.0f}) * s;
        };
        solid(c, area, spike, trim, 6.0f * s, 2.0f, 90.0f * s, top + 215.0f * s, glow, side);
    }
    // A chest gem.
    c.glow(
        area, [&](float x, float y) { return sdCircle(x, y, cx, top + 400.0f * s, 14.0f * s); }, glow, 12.0f * s, 0.9f);
    auto gem = [&](float x, float y) { return sdCircle(x, y, cx, top + 400.0f * s, 14.0f * s); };
    solid(c, area, gem, hex(0xD01830), 6.0f * s, 2.0f, 28.0f * s, top + 386.0f * s, glow, 0.0f);
    // The helmet: a narrow mask with swept horns.
    for (float side : {-1.0f, 1.0f}) {
        auto horn = [&](float x, float y) {
            const float u = (x - cx) / s, v = (y - top) / s;
            return sdPolygon(u, v,
                             {side * 50.0f, 140.0f, side * 150.0f, 40.0f, side * 190.0f, 10.0f, side * 130.0f, 110.0f,
                              side * 75.0f, 190.0f}) *
                   s;
        };
        solid(c, area, horn, hex(0x585064), 12.0f * s, 2.0f, 180.0f * s, top + 10.0f * s, glow, side);
    }
    auto head = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        return std::min(sdEllipse(u, v, 0.0f, 190.0f, 78.0f, 104.0f),
                        sdPolygon(u, v, {-56.0f, 220.0f, 56.0f, 220.0f, 0.0f, 300.0f})) *
               s;
    };
    solid(c, area, head, hex(0x4A4258), 22.0f * s, 2.5f, 220.0f * s, top + 86.0f * s, glow, 1.0f);
    auto brow = [&](float x, float y) {
        const float u = (x - cx) / s, v = (y - top) / s;
        return std::max(sdPolygon(
                            u, v,
                            {-78.0f, 160.0f, 0.0f, 184.0f, 78.0f, 160.0f, 78.0f, 176.0f, 0.0f, 204.0f, -78.0f, 176.0f}),
                        head(x, y) / s + 2.0f) *
               s;
    };
    solid(c, area, brow, trim, 5.0f * s, 0.0f, 40.0f * s, top + 160.0f * s, glow, 0.0f);
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<float> eye{side * 20.0f, 210.0f, side * 58.0f, 198.0f,
                                     side * 54.0f, 214.0f, side * 24.0f, 220.0f};
        auto eyeSdf = [&](float x, float y) { return sdPolygon((x - cx) / s, (y - top) / s, eye) * s; };
        c.glow(area, eyeSdf, glow, 10.0f * s, 1.0f);
        c.fill(area, eyeSdf, [](float, float, float) { return hex(0xFFE0E0); });
    }
    // Mouth grille.
    for (int i = 0; i < 4; ++i) {
        const float v = 240.0f + 12.0f * static_cast<float>(i);
        const float half = 30.0f - 6.0f * static_cast<float>(i);
        c.fill(
            area, [&](float x, float y) { return sdCapsule((x - cx) / s, (y - top) / s, -half, v, half, v, 2.5f) * s; },
            [](float, float, float) { return hex(0x0A080E, 0.9f); });
    }
}

// The warden of the fortress's core: a hooded machine in steel plates, spikes
// about its hood as on the guardian it commands, one slit eye in a dark face
// plate, a violet core in its chest.
void drawWarden(Canvas& c, const Box& area, float cx, float top, float s) {
    const Rgba steel = hex(0x3E4656), plate = hex(0x4C5668), trim = hex(0x6A8090), glow = hex(0x30E0F0),
               core = hex(0xB060FF);
    auto local = [&](float x, float y, float& u, float& v) {
        u = (x - cx) / s;
        v = (y - top) / s;
    };
    // The mantle over the shoulders, and the body under it.
    auto mantle = [&](float x, float y) {
        float u, v;
        local(x, y, u, v);
        return sdPolygon(u, v,
                         {-225.0f, 700.0f, -195.0f, 330.0f, -120.0f, 272.0f, 120.0f, 272.0f, 195.0f, 330.0f, 225.0f,
                          700.0f}) *
               s;
    };
    solid(c, area, mantle, steel, 26.0f * s, 2.0f, 420.0f * s, top + 270.0f * s, glow, 1.0f);
    auto body = [&](float x, float y) {
        float u, v;
        local(x, y, u, v);
        return sdRoundBox(u, v, 0.0f, 520.0f, 122.0f, 200.0f, 46.0f) * s;
    };
    solid(c, area, body, hex(0x2A303C), 18.0f * s, 2.0f, 400.0f * s, top + 320.0f * s, glow, 1.0f);
    // Plates down the front, and the cables from the face to the chest.
    for (int i = 0; i < 6; ++i) {
        const float v0 = 330.0f + 46.0f * static_cast<float>(i);
        auto band = [&, v0](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return sdRoundBox(u, v, 0.0f, v0, 96.0f - 4.0f * static_cast<float>(i), 10.0f, 5.0f) * s;
        };
        solid(c, area, band, plate, 6.0f * s, 1.5f, 24.0f * s, top + (v0 - 10.0f) * s, glow, 0.0f);
    }
    for (float side : {-1.0f, 1.0f}) {
        auto cable = [&, side](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return sdCapsule(u, v, side * 40.0f, 270.0f, side * 62.0f, 372.0f, 9.0f) * s;
        };
        solid(c, area, cable, hex(0x1A1E26), 5.0f * s, 1.5f, 100.0f * s, top + 270.0f * s, glow, side);
    }
    // The core in the chest, glowing through a ring.
    c.glow(
        area, [&](float x, float y) { return sdCircle(x, y, cx, top + 392.0f * s, 16.0f * s); }, core, 14.0f * s,
        0.9f);
    auto coreRing = [&](float x, float y) { return sdRing(x, y, cx, top + 392.0f * s, 22.0f * s, 5.0f * s); };
    solid(c, area, coreRing, trim, 4.0f * s, 1.5f, 50.0f * s, top + 366.0f * s, glow, 0.0f);
    auto coreGem = [&](float x, float y) { return sdCircle(x, y, cx, top + 392.0f * s, 14.0f * s); };
    solid(c, area, coreGem, hex(0x8A30E0), 6.0f * s, 0.0f, 28.0f * s, top + 378.0f * s, core, 0.0f);
    // Spikes about the hood, tipped with light.
    const float spikes[5][2] = {{0.0f, -1.0f}, {-0.72f, -0.69f}, {0.72f, -0.69f}, {-1.0f, 0.05f}, {1.0f, 0.05f}};
    for (const auto& d : spikes) {
        const float ox = d[0], oy = d[1];
        const float px = -oy, py = ox; // across the spike
        auto spike = [&, ox, oy, px, py](float x, float y) {
            float u, v;
            local(x, y, u, v);
            const float bx = ox * 100.0f, by = 185.0f + oy * 118.0f;
            return sdPolygon(u, v,
                             {bx + px * 26.0f, by + py * 26.0f, bx + ox * 62.0f, by + oy * 62.0f, bx - px * 26.0f,
                              by - py * 26.0f}) *
                   s;
        };
        solid(c, area, spike, trim, 8.0f * s, 2.0f, 80.0f * s, top + 40.0f * s, glow, ox);
        const float tipX = cx + (ox * 100.0f + ox * 56.0f) * s, tipY = top + (185.0f + oy * 118.0f + oy * 56.0f) * s;
        c.glow(
            area, [&](float x, float y) { return sdCircle(x, y, tipX, tipY, 3.0f * s); }, glow, 6.0f * s, 0.8f);
    }
    // The hood.
    auto hood = [&](float x, float y) {
        float u, v;
        local(x, y, u, v);
        return std::min(sdEllipse(u, v, 0.0f, 190.0f, 112.0f, 132.0f),
                        sdPolygon(u, v, {-100.0f, 240.0f, 100.0f, 240.0f, 70.0f, 300.0f, -70.0f, 300.0f})) *
               s;
    };
    solid(c, area, hood, plate, 24.0f * s, 2.5f, 240.0f * s, top + 60.0f * s, glow, 1.0f);
    // Seams across the hood.
    for (float side : {-1.0f, 1.0f}) {
        auto seam = [&, side](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return std::max(sdCapsule(u, v, side * 30.0f, 70.0f, side * 88.0f, 150.0f, 2.5f), hood(x, y) / s + 4.0f) *
                   s;
        };
        c.fill(area, seam, [](float, float, float) { return hex(0x14181F, 0.8f); });
    }
    // The face plate and its rim.
    auto face = [&](float x, float y) { return sdCircle(x, y, cx, top + 205.0f * s, 74.0f * s); };
    solid(c, area, face, hex(0x1C2029), 14.0f * s, 2.0f, 150.0f * s, top + 131.0f * s, glow, 0.0f);
    auto rim = [&](float x, float y) { return sdRing(x, y, cx, top + 205.0f * s, 74.0f * s, 5.0f * s); };
    solid(c, area, rim, trim, 4.0f * s, 1.0f, 150.0f * s, top + 131.0f * s, glow, 1.0f);
    // The eye: a cyan iris with a slit, and its light.
    auto eye = [&](float x, float y) { return sdCircle(x, y, cx, top + 205.0f * s, 44.0f * s); };
    c.glow(area, eye, withAlpha(glow, 0.6f), 12.0f * s, 0.7f);
    c.fill(area, eye, [&](float x, float y, float) {
        const float r = len2d(x - cx, y - (top + 205.0f * s)) / (44.0f * s);
        Rgba col = mix(hex(0x9AFFF4), hex(0x0A5C6A), clamp01(r));
        // A ring of brighter flecks in the iris.
        const float a = std::atan2(y - (top + 205.0f * s), x - cx);
        col = mix(col, hex(0xD8FFFA), 0.25f * clamp01(1.0f - std::fabs(r - 0.62f) * 8.0f) *
                                          (0.5f + 0.5f * std::sin(a * 14.0f)));
        return col;
    });
    auto slit = [&](float x, float y) {
        float u, v;
        local(x, y, u, v);
        return sdEllipse(u, v, 0.0f, 205.0f, 8.0f, 36.0f) * s;
    };
    c.fill(area, slit, [](float, float, float) { return hex(0x041014); });
    // A glint on the glass.
    auto glint = [&](float x, float y) { return sdCircle(x, y, cx - 16.0f * s, top + 188.0f * s, 7.0f * s); };
    c.fill(area, glint, [](float, float, float) { return hex(0xFFFFFF, 0.8f); });
}

void halo(Canvas& c, const Box& area, float cx, float cy, float r, const Rgba& colour) {
    c.setClip(area);
    c.paintBox(area, [&](float x, float y) {
        const float d = len2d(x - cx, (y - cy) * 0.8f) / r;
        return withAlpha(colour, 0.3f * std::exp(-d * d * 3.0f));
    });
}

} // namespace

void makePortraits(Output& out) {
    const int widths[3] = {384, 256, 256};
    // Where the display's part of the right half shows (its middle).
    const float hudMiddle[3] = {260.0f, 130.0f, 120.0f};
    for (int t = 0; t < 3; ++t) {
        const int w = widths[t];
        Canvas c(2 * w, 480);
        const Box left{0, 0, w, 480}, right{w, 0, w, 480};
        // The select and dialogue portrait: the pilot with the ship's light
        // behind, so the figure stands out on any screen.
        const float s = static_cast<float>(w) / 400.0f;
        const float top = std::max(40.0f, 480.0f - 520.0f * s);
        halo(c, left, static_cast<float>(w) * 0.5f, top + 230.0f * s, 260.0f * s, shipLook(t).glow);
        drawPilot(c, left, t, static_cast<float>(w) * 0.5f, top, s);
        halo(c, right, static_cast<float>(w) + hudMiddle[t], 150.0f + 230.0f * 0.58f, 150.0f, shipLook(t).glow);
        drawPilot(c, right, t, static_cast<float>(w) + hudMiddle[t], 150.0f, 0.58f);
        c.resetClip();
        out.save("ui_char" + std::to_string(t) + ".png", c);
    }
    Canvas npc(512, 480);
    drawCommander(npc, Box{0, 0, 512, 480}, 330.0f, 30.0f, 0.95f);
    out.save("npcChar3.png", npc);
    Canvas warden(256, 480);
    const Box wardenArea{0, 0, 256, 480};
    halo(warden, wardenArea, 100.0f, 170.0f, 150.0f, hex(0x30C8F0));
    drawWarden(warden, wardenArea, 100.0f, 60.0f, 0.62f);
    warden.resetClip();
    out.save("npcChar4.png", warden);
}

} // namespace pic
