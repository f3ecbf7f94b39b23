// The three player ships: outlines (half outlines mirrored about the ship's
// axis), colour schemes and the layered drawing (dark rim, shaded hull,
// accent panels, panel lines, canopy glass, engine flames, wing-tip lights).
#include "tools/pictures/ship_art.h"

#include <utility>

namespace pic {

namespace {

// Turns a ship number, a position and a pose into painted texels, working from fixed tables
// measured in a 32-unit frame whose axis is x = 16. drawShip fetches the geometry from shape and
// the colours from shipLook, then maps canvas points back into ship units to measure distances to
// the outlines. Engines and wing-tip lights go the other way, from units to canvas, with the same
// squeeze for banking. The layers go straight onto the canvas, so the order of the calls decides
// what covers what. The tables are built once and only read afterwards.
struct Segment {
    float ax, ay, bx, by;
};

// Polygons are flat lists of alternating x and y, in ship units with y growing toward the tail.
// The table in shape fills this struct by position, so moving or inserting a field means
// reordering all three entries.
struct ShipShape {
    std::vector<float> hull;
    std::vector<std::vector<float>> accents; // accent-coloured panels
    std::vector<std::vector<float>> darks;   // dark parts: barrels, intakes
    std::vector<Segment> panels;             // engraved panel lines
    float canopyX, canopyY, canopyRx, canopyRy;
    std::vector<std::pair<float, float>> engines;
    float engineR;
    std::pair<float, float> lightLeft, lightRight;
};

// Reflects about x = 16 by taking each x from 32, so 19.3 becomes 12.7, and leaves y alone. The
// points keep their order, which reverses the winding of the polygon.
std::vector<float> mirrorX(const std::vector<float>& p) {
    std::vector<float> out = p;
    for (size_t i = 0; i < out.size(); i += 2)
        out[i] = 32.0f - out[i];
    return out;
}

// A number outside 0 to 2 falls back to ship 0, as it does in shipLook, so outline and colours
// still belong together. The reference stays valid because the table is static.
const ShipShape& shape(int type) {
    static const ShipShape shapes[3] = {
        // 0: a swept arrowhead, one engine.
        {mirrored({16.0f, 1.2f,  17.3f, 5.0f,  18.2f, 10.0f, 18.8f, 13.5f, 28.8f, 22.0f,
                   29.2f, 24.8f, 20.6f, 23.6f, 20.0f, 26.6f, 18.2f, 28.4f, 16.0f, 28.4f},
                  16.0f),
         {{19.3f, 15.2f, 27.6f, 22.2f, 27.9f, 23.5f, 19.7f, 17.6f},
          mirrorX({19.3f, 15.2f, 27.6f, 22.2f, 27.9f, 23.5f, 19.7f, 17.6f}),
          {15.2f, 3.6f, 16.8f, 3.6f, 17.0f, 7.2f, 15.0f, 7.2f}},
         {{18.4f, 24.0f, 20.4f, 20.4f, 20.9f, 25.6f}, mirrorX({18.4f, 24.0f, 20.4f, 20.4f, 20.9f, 25.6f})},
         {{16.0f, 15.5f, 16.0f, 27.0f}, {18.6f, 17.5f, 23.0f, 21.4f}, {13.4f, 17.5f, 9.0f, 21.4f}},
         16.0f,
         11.4f,
         1.45f,
         3.2f,
         {{16.0f, 28.6f}},
         1.7f,
         {3.0f, 23.6f},
         {29.0f, 23.6f}},
        // 1: a broad gunship, wing-tip cannons, two engines.
        {mirrored({16.0f, 3.2f,  18.2f, 4.6f,  19.6f, 10.5f, 25.0f, 12.0f, 26.4f, 12.0f, 26.6f,
                   5.6f,  28.4f, 5.6f,  28.8f, 12.4f, 30.4f, 14.6f, 30.4f, 21.4f, 27.6f, 24.2f,
                   22.4f, 23.2f, 22.0f, 27.8f, 18.6f, 28.2f, 18.2f, 25.8f, 16.0f, 25.8f},
                  16.0f),
         {{20.6f, 13.4f, 29.4f, 15.4f, 29.4f, 20.6f, 21.2f, 21.6f},
          mirrorX({20.6f, 13.4f, 29.4f, 15.4f, 29.4f, 20.6f, 21.2f, 21.6f})},
         {{26.9f, 4.6f, 28.1f, 4.6f, 28.1f, 9.0f, 26.9f, 9.0f},
          mirrorX({26.9f, 4.6f, 28.1f, 4.6f, 28.1f, 9.0f, 26.9f, 9.0f}),
          {14.6f, 13.5f, 17.4f, 13.5f, 17.8f, 16.5f, 14.2f, 16.5f}},
         {{16.0f, 17.0f, 16.0f, 25.0f}, {20.2f, 22.5f, 20.2f, 26.8f}, {11.8f, 22.5f, 11.8f, 26.8f}},
         16.0f,
         9.6f,
         1.9f,
         2.6f,
         {{20.3f, 28.2f}, {11.7f, 28.2f}},
         1.35f,
         {1.9f, 18.0f},
         {30.1f, 18.0f}},
        // 2: a slim interceptor, forward-swept wings and canards, one big engine.
        {mirrored({16.0f, 1.0f,  16.9f, 6.0f,  17.7f, 11.0f, 18.3f, 15.4f, 27.4f, 11.2f, 29.2f, 11.8f,
                   29.0f, 14.4f, 20.4f, 22.6f, 19.6f, 26.0f, 18.6f, 27.4f, 17.6f, 29.4f, 16.0f, 29.4f},
                  16.0f),
         {{19.2f, 16.8f, 27.6f, 12.6f, 28.3f, 13.3f, 19.7f, 19.0f},
          mirrorX({19.2f, 16.8f, 27.6f, 12.6f, 28.3f, 13.3f, 19.7f, 19.0f}),
          {17.3f, 8.6f, 21.0f, 10.0f, 21.2f, 11.3f, 17.7f, 11.5f},
          mirrorX({17.3f, 8.6f, 21.0f, 10.0f, 21.2f, 11.3f, 17.7f, 11.5f})},
         {{15.3f, 20.0f, 16.7f, 20.0f, 17.2f, 25.5f, 14.8f, 25.5f}},
         {{16.0f, 14.5f, 16.0f, 19.0f}, {18.4f, 18.0f, 19.4f, 23.5f}, {13.6f, 18.0f, 12.6f, 23.5f}},
         16.0f,
         9.8f,
         1.15f,
         3.4f,
         {{16.0f, 29.3f}},
         1.95f,
         {3.0f, 13.0f},
         {29.0f, 13.0f}},
    };
    return shapes[type < 0 || type > 2 ? 0 : type];
}

// A positive l moves the colour toward white and a negative one toward black, clamped at full
// white or black: 0.45 goes 45 percent of the way to white. The alpha of c is kept.
Rgba shade(const Rgba& c, float l) {
    return l >= 0.0f ? mix(c, hex(0xFFFFFF, c.a), clamp01(l)) : mix(c, hex(0x000000, c.a), clamp01(-l));
}

} // namespace

// Filled by position in the order of ShipLook's fields; each entry must stay at the same index as
// its outline in shape.
const ShipLook& shipLook(int type) {
    static const ShipLook looks[3] = {
        {"LANCE", "BALANCED STRIKER", hex(0xEAF2FB), hex(0x8FA6C0), hex(0x2E8FE6), hex(0x0D3F73), hex(0x49C2FF),
         hex(0xD8F6FF)},
        {"BASTION", "HEAVY GUNSHIP", hex(0xD0353C), hex(0x6E1518), hex(0xD9DEE6), hex(0x3A1410), hex(0xFF8A2A),
         hex(0xFFE9B0)},
        {"SWIFT", "FAST INTERCEPTOR", hex(0x3ED98A), hex(0x146B43), hex(0xD5F75A), hex(0x0F2A22), hex(0xA6F23A),
         hex(0xF0FFD0)},
    };
    return looks[type < 0 || type > 2 ? 0 : type];
}

// The brightness falls as a Gaussian: about 0.2 of the centre at one radius and under a millionth
// at three, so the edge of the box doesn't show. The radius must not be zero, since the distance
// is divided by it.
void drawLight(Canvas& canvas, float cx, float cy, float radius, const Rgba& colour, float strength) {
    const Box b = circleBox(cx, cy, radius * 3.0f, 1);
    canvas.paintBox(
        b,
        [&](float x, float y) {
            const float d = len2d(x - cx, y - cy) / radius;
            return withAlpha(colour, colour.a * strength * std::exp(-d * d * 1.6f));
        },
        Blend::Add);
}

// Adds to what the canvas already holds and clears nothing. The scale must be above zero, because
// unit divides by it.
void drawShip(Canvas& canvas, int type, float cx, float cy, float scale, const ShipPose& pose) {
    const ShipShape& s = shape(type);
    const ShipLook& look = shipLook(type);
    // The side rolled away narrows and the other widens slightly: bank 1 gives right 0.68 and left
    // 1.06. With bank between -1 and 1 neither factor nears zero, which matters because unit
    // divides by them.
    const float right = 1.0f - 0.32f * std::max(pose.bank, 0.0f) + 0.06f * std::max(-pose.bank, 0.0f);
    const float left = 1.0f - 0.32f * std::max(-pose.bank, 0.0f) + 0.06f * std::max(pose.bank, 0.0f);

    // From canvas texels to ship units; k is the local horizontal squeeze.
    struct Unit {
        float x, y, k;
    };
    // Undoes the squeeze for one canvas point. At bank 1, a point 8.84 units right of centre gives
    // 8.84 / 0.68 = 13, so it reads the outline at x = 29.
    auto unit = [&](float x, float y) {
        const float dx = (x - cx) / scale;
        const float k = dx > 0.0f ? right : left;
        return Unit{16.0f + dx / k, (y - cy) / scale + 16.0f, k};
    };
    // A squeezed side has shorter distances on the canvas than in ship units, so they shrink by k
    // too. The cap at 1 keeps the widened side from overstating them.
    auto toTexels = [&](float d, const Unit& u) { return d * scale * std::min(1.0f, u.k); };
    auto hullUnits = [&](float ux, float uy) { return sdPolygon(ux, uy, s.hull); };
    auto hullSdf = [&](float x, float y) {
        const Unit u = unit(x, y);
        return toTexels(hullUnits(u.x, u.y), u);
    };
    // Reaches from 17 units above the centre to about 19 below, the extra room being for the
    // flames. A longer flame is cut off at this box.
    const Box frame{static_cast<int>(std::floor(cx - 17.0f * scale)), static_cast<int>(std::floor(cy - 17.0f * scale)),
                    static_cast<int>(std::ceil(34.0f * scale)) + 2, static_cast<int>(std::ceil(36.0f * scale)) + 2};

    // Engine flames first: the hull covers their roots.
    for (const auto& e : s.engines) {
        const float ex = cx + (e.first - 16.0f) * scale * (e.first > 16.0f ? right : left);
        const float ey = cy + (e.second - 16.0f) * scale;
        const float len = (1.5f + 2.6f * pose.flame) * scale;
        auto flame = [&](float x, float y) {
            // A teardrop: full width at the nozzle, narrowing down the flame.
            const float t = clamp01((y - ey) / len);
            // The radius shrinks from 0.75 of engineR at the nozzle to 0.3 at the far end.
            return sdCapsule(x, y, ex, ey, ex, ey + len, s.engineR * scale * (0.75f - 0.45f * t));
        };
        canvas.glow(frame, flame, withAlpha(look.glow, 1.0f), 0.8f * scale, 1.0f);
        canvas.fill(
            frame, flame,
            [&](float, float y, float) {
                return withAlpha(mix(look.glowHot, look.glow, clamp01((y - ey) / len)), 0.9f);
            },
            Blend::Add);
        auto core = [&](float x, float y) {
            return sdCapsule(x, y, ex, ey, ex, ey + len * 0.5f, s.engineR * scale * 0.3f);
        };
        canvas.glow(frame, core, hex(0xFFFFFF), 0.4f * scale, 0.9f);
    }

    // A dark rim keeps the ship readable on light and dark ground.
    const float rim = scale <= 1.5f ? 0.75f : 0.45f;
    canvas.fill(
        frame, [&](float x, float y) { return hullSdf(x, y) - rim * scale; },
        [&](float, float, float) { return hex(0x0A0F1C, 0.92f); });

    // The hull: lit from the upper left, darker toward the tail and the tips.
    canvas.fill(frame, hullSdf, [&](float x, float y, float) {
        const Unit u = unit(x, y);
        const float t = clamp01((u.y - 1.0f) / 28.0f);
        Rgba c = mix(look.hull, look.hullShade, 0.15f + t * 0.55f);
        c = mix(c, look.hullShade, clamp01(std::fabs(u.x - 16.0f) / 14.0f) * 0.35f);
        // Measured in ship units, so the bevel keeps its proportions at any scale and bank.
        float l = bevelLight(hullUnits, u.x, u.y, 1.6f) * 0.45f;
        // A narrow highlight just right of the axis, strongest at the nose and gone at the tail.
        l += std::exp(-(u.x - 16.6f) * (u.x - 16.6f) / 0.6f) * (1.0f - t) * 0.3f;
        // Rolling right darkens the right half and brightens the left. The effect grows over the
        // first 6 units from the axis, which avoids a hard seam down the middle.
        l -= 0.3f * pose.bank * (u.x > 16.0f ? 1.0f : -1.0f) * clamp01(std::fabs(u.x - 16.0f) / 6.0f);
        return shade(c, l);
    });

    // Taking the larger of two distances keeps only the overlap of panel and hull. The added 0.3
    // pulls the hull's edge inward, so a strip of hull stays visible around panels that reach past
    // it.
    auto panel = [&](const std::vector<float>& poly, const Rgba& colour, float lightK) {
        auto sdf = [&](float x, float y) {
            const Unit u = unit(x, y);
            return toTexels(std::max(sdPolygon(u.x, u.y, poly), hullUnits(u.x, u.y) + 0.3f), u);
        };
        canvas.fill(frame, sdf, [&](float x, float y, float) {
            const Unit u = unit(x, y);
            // Uses the panel's own outline, so an edge made by the hull's cut gets no bevel.
            const float l = bevelLight([&](float px, float py) { return sdPolygon(px, py, poly); }, u.x, u.y, 0.9f);
            const float t = clamp01((u.y - 1.0f) / 28.0f);
            return shade(colour, l * lightK - t * 0.25f - 0.25f * pose.bank * (u.x > 16.0f ? 1.0f : -1.0f));
        });
    };
    for (const auto& a : s.accents)
        panel(a, look.accent, 0.5f);
    // Drawn after the accents, so a dark part wins where the two overlap.
    for (const auto& d : s.darks)
        panel(d, hex(0x1B2230), 0.6f);

    // Engraved panel lines.
    for (const Segment& g : s.panels) {
        auto sdf = [&](float x, float y) {
            const Unit u = unit(x, y);
            // Lines stop 0.6 units inside the hull, further in than the panels.
            return toTexels(std::max(sdCapsule(u.x, u.y, g.ax, g.ay, g.bx, g.by, 0.22f), hullUnits(u.x, u.y) + 0.6f),
                            u);
        };
        canvas.fill(frame, sdf, [&](float, float, float) { return hex(0x0A0F1C, scale <= 1.5f ? 0.35f : 0.55f); });
    }

    // Canopy glass: dark below, bright above, a glint at its upper left.
    auto canopy = [&](float x, float y) {
        const Unit u = unit(x, y);
        return toTexels(sdEllipse(u.x, u.y, s.canopyX, s.canopyY, s.canopyRx, s.canopyRy), u);
    };
    canvas.fill(
        frame, [&](float x, float y) { return canopy(x, y) - 0.35f * scale; },
        [&](float, float, float) { return hex(0x0A0F1C, 0.85f); });
    canvas.fill(frame, canopy, [&](float x, float y, float) {
        const Unit u = unit(x, y);
        // Runs from 0 at the top of the glass to 1 at its bottom; for ship 0 that is y 8.2 to
        // 14.6.
        const float t = clamp01((u.y - (s.canopyY - s.canopyRy)) / (2.0f * s.canopyRy));
        return mix(mix(look.canopy, hex(0x9FD8FF), 0.55f), look.canopy, t);
    });
    auto glint = [&](float x, float y) {
        const Unit u = unit(x, y);
        return toTexels(sdEllipse(u.x, u.y, s.canopyX - s.canopyRx * 0.35f, s.canopyY - s.canopyRy * 0.45f,
                                  s.canopyRx * 0.35f, s.canopyRy * 0.3f),
                        u);
    };
    canvas.fill(frame, glint, [&](float, float, float) { return hex(0xFFFFFF, 0.8f); });

    // Wing-tip lights: red to port, green to starboard.
    if (pose.lights) {
        // The floor of 0.7 texels keeps the lights visible on small ships: scale 1 would give only
        // 0.55.
        const float r = std::max(0.55f * scale, 0.7f);
        // The reverse of unit, so the lights stay on the wing tips as the ship banks.
        auto at = [&](const std::pair<float, float>& p) {
            return std::pair<float, float>{cx + (p.first - 16.0f) * scale * (p.first > 16.0f ? right : left),
                                           cy + (p.second - 16.0f) * scale};
        };
        const auto l = at(s.lightLeft), rr = at(s.lightRight);
        drawLight(canvas, l.first, l.second, r * 1.4f, hex(0xFF4040), 0.9f);
        drawLight(canvas, rr.first, rr.second, r * 1.4f, hex(0x40FF70), 0.9f);
    }

    // Comes last so that it whitens panels and canopy along with the hull. It adds light within
    // the hull's outline only, leaving the flames and the outer rim as they were.
    if (pose.flash > 0.0f)
        canvas.fill(
            frame, hullSdf, [&](float, float, float) { return hex(0xFFFFFF, 0.85f * pose.flash); }, Blend::Add);
}

} // namespace pic
