// The stages' pictures: the scrolling backgrounds ("bg1_0.png" to
// "bg1_5.png" and "bg2_0.png" to "bg2_5.png", 224 by 256 each, drawn twice
// as large), the stage-title pictures ("ui_stage1.png", "ui_stage2.png",
// 256 by 256) and the between-stage pictures ("stageBetween1.png",
// "stageBetween2.png", 224 by 256, drawn twice as large).
//
// A stage's backgrounds are cut from one strip of terrain, picture k
// showing the strip from 256 k to 256 (k + 1) texels above its start, so
// that each picture's top edge meets the bottom edge of the next. Pictures
// 1 to 4 repeat with the strip's period of 1024 texels: the top of picture
// 4 meets the bottom of picture 1 as well, so a chain may loop through them
// any number of times between picture 0 (the way in) and picture 5 (the
// boss's ground, where the chain ends).
//
// ui_stage%d.png (the banner and the display's stage name):
//   (0, 0, 96, 35)     "STAGE"
//   (0, 35, 35, 100)   a side bar with "AREA" and the number, upright
//   (35, 35, 117, 61)  the stage's number large and its name
//   (0, 224, 256, 32)  the stage's motto
#include "tools/pictures/noise.h"
#include "tools/pictures/pictures.h"
#include "tools/pictures/ship_art.h"
#include "tools/pictures/ui_style.h"

#include <functional>
#include <string>

namespace pic {

namespace {

constexpr int kW = 224, kH = 256, kPictures = 6;
constexpr float kPeriod = 1024.0f;     // texels of the repeating middle
constexpr float kMiddleStart = 256.0f; // the strip's height where it begins
constexpr float kMiddleEnd = 1280.0f;  // and ends

// The weight of the way in (1 at the strip's start, 0 from the middle on)
// and of the boss's ground (0 up to the end of the middle, 1 at the top).
float entryWeight(float u) { return 1.0f - smoothstep(0.0f, kMiddleStart, u); }
float finaleWeight(float u) { return smoothstep(kMiddleEnd, kMiddleEnd + 256.0f, u); }

// ---------------------------------------------------------------- stage 1: the sea

// Land height: sea below 0, land above. Every noise repeats over the period.
float seaHeight(float x, float u) {
    const int period = static_cast<int>(kPeriod / 64.0f);
    const float X = x / 64.0f, U = u / 64.0f;
    float h = fbm(X, U, 4, 101u, 0, period) * 0.8f - 0.02f;
    // Islands lean to the sides, leaving open water in the middle.
    const float side = std::fabs(x - 112.0f) / 112.0f;
    h += (side - 0.6f) * 0.7f;
    // The way in is open sea; the finale a ring of reefs about deep water.
    h = lerp(h, h - 0.55f, entryWeight(u));
    const float reef = ridged(X * 1.5f, U * 1.5f, 3, 303u, 0, period * 3 / 2) - 0.55f + side * 0.5f - 0.3f;
    h = lerp(h, reef, finaleWeight(u));
    return h;
}

Rgba seaColour(float x, float u, float h, float slopeX, float slopeU) {
    const int period = static_cast<int>(kPeriod / 16.0f);
    const float waves = gradientNoise(x / 16.0f, u / 16.0f, 505u, 0, period);
    if (h < 0.0f) {
        const float depth = clamp01(-h / 0.45f);
        Rgba col = ramp(depth, {hex(0x3A9A98), hex(0x1C6480), hex(0x0E3A5C), hex(0x082440)});
        // Waves: light crests and dark troughs, stronger in deep water.
        col = scaled(col, 1.0f + waves * (0.12f + 0.1f * depth));
        // Foam at the shore.
        const float foam = smoothstep(-0.035f, 0.0f, h) * (0.5f + 0.5f * waves);
        return mix(col, hex(0xD8EEF0), foam * 0.55f);
    }
    Rgba col = ramp(clamp01(h / 0.5f), {hex(0xC9B47C), hex(0x5E8A3C), hex(0x35602C), hex(0x6E6656), hex(0x9A958A)});
    if (h < 0.03f)
        col = hex(0xD2BE86); // beach
    // Forest texture on the green slopes.
    const int tp = static_cast<int>(kPeriod / 8.0f);
    const float trees = gradientNoise(x / 8.0f, u / 8.0f, 707u, 0, tp);
    if (h > 0.08f && h < 0.32f)
        col = scaled(col, 0.9f + 0.22f * trees);
    // Hill shading, light from the upper left.
    const float light = clamp01(0.75f + (slopeX * 0.6f - slopeU * 0.8f) * 9.0f);
    return scaled(col, 0.45f + 0.6f * light);
}

// A whole picture from a height function and a colour function with slopes.
Canvas seaPicture(int k) {
    Canvas c(kW, kH);
    std::vector<float> h(static_cast<size_t>((kW + 2) * (kH + 2)));
    auto at = [&](int x, int r) -> float& { return h[static_cast<size_t>((r + 1) * (kW + 2) + (x + 1))]; };
    const float base = 256.0f * static_cast<float>(k);
    for (int r = -1; r <= kH; ++r)
        for (int x = -1; x <= kW; ++x)
            at(x, r) = seaHeight(static_cast<float>(x) + 0.5f, base + static_cast<float>(kH - 1 - r) + 0.5f);
    for (int r = 0; r < kH; ++r)
        for (int x = 0; x < kW; ++x) {
            const float u = base + static_cast<float>(kH - 1 - r) + 0.5f;
            const float sx = (at(x + 1, r) - at(x - 1, r)) * 0.5f, su = (at(x, r - 1) - at(x, r + 1)) * 0.5f;
            const float hh = at(x, r);
            // Land casts no slope light into the water: shade land only.
            Rgba col = seaColour(static_cast<float>(x) + 0.5f, u, hh, hh > 0.0f ? sx : 0.0f, hh > 0.0f ? su : 0.0f);
            // A warm morning light, stronger toward the finale.
            col = mix(col, hex(0xFFB070), 0.06f + 0.08f * finaleWeight(u));
            c.plot(x, r, withAlpha(col, 1.0f), 1.0f);
        }
    return c;
}

// ---------------------------------------------------------------- stage 2: the fortress

// The fortress's half width at height u: a narrow tip on the way in, a
// breathing width in the middle, wide at the core.
float fortressHalfWidth(float u) {
    const float middle = 78.0f + 16.0f * std::sin(2.0f * kPi * u / kPeriod) + 8.0f * std::sin(6.0f * kPi * u / kPeriod);
    const float entry = lerp(middle, -10.0f + 80.0f * (u / kMiddleStart), entryWeight(u));
    return lerp(entry, 104.0f, finaleWeight(u));
}

uint32_t cellHash(int cx, int cu, uint32_t seed) { return static_cast<uint32_t>(hash01(cx, cu, seed) * 16777216.0f); }

Rgba fortressColour(float x, float u) {
    const float cellsPerPeriod = kPeriod / 32.0f;
    // Deep space with stars: one star at most per 16-texel cell.
    Rgba col = mix(hex(0x03040C), hex(0x0C0E2A),
                   0.5f + 0.5f * fbm(x / 64.0f, u / 64.0f, 3, 811u, 0, static_cast<int>(kPeriod / 64.0f)));
    {
        const int period = static_cast<int>(kPeriod / 16.0f);
        const int sx = static_cast<int>(std::floor(x / 16.0f));
        const int su = static_cast<int>(std::floor(u / 16.0f));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int cx = sx + dx, cu = su + dy;
                const int wu = ((cu % period) + period) % period;
                const uint32_t h = cellHash(cx, wu, 812u);
                if ((h & 3u) != 0u)
                    continue;
                const float px = (static_cast<float>(cx) + 0.2f + 0.6f * hash01(cx, wu, 813u)) * 16.0f;
                const float pu = (static_cast<float>(cu) + 0.2f + 0.6f * hash01(cx, wu, 814u)) * 16.0f;
                const float d = len2d(x - px, u - pu);
                const float b = 0.4f + 0.6f * hash01(cx, wu, 815u);
                col = mix(col, hex(0xDDE6FF), b * std::exp(-d * d / 0.8f));
            }
    }
    // The fortress.
    const float half = fortressHalfWidth(u);
    const float edge = half - std::fabs(x - 112.0f);
    if (edge < -3.0f)
        return col;
    // Panels of 32 by 32, split in two or four by each cell's hash.
    const int px = static_cast<int>(std::floor(x / 32.0f));
    const int pu = static_cast<int>(std::floor(u / 32.0f));
    const int wrapped =
        ((pu % static_cast<int>(cellsPerPeriod)) + static_cast<int>(cellsPerPeriod)) % static_cast<int>(cellsPerPeriod);
    const uint32_t h = cellHash(px, wrapped, 821u);
    float lx = x - static_cast<float>(px) * 32.0f, lu = u - static_cast<float>(pu) * 32.0f;
    const int split = static_cast<int>(h % 3u);
    float w = 32.0f, hgt = 32.0f;
    if (split >= 1) {
        w = 16.0f;
        lx = std::fmod(lx, 16.0f);
    }
    if (split == 2) {
        hgt = 16.0f;
        lu = std::fmod(lu, 16.0f);
    }
    const float shadeK =
        0.75f + 0.25f * hash01(px * 2 + (x - static_cast<float>(px) * 32.0f >= 16.0f ? 1 : 0), wrapped, 822u);
    Rgba plate = scaled(hex(0x414C5C), shadeK);
    // Bevelled edges: light on the top-left rims, dark on the bottom-right.
    const float ex = std::min(lx, w - lx), eu = std::min(lu, hgt - lu);
    if (ex < 1.5f || eu < 1.5f) {
        const bool litSide = (lx < 1.5f) || (lu > hgt - 1.5f);
        plate = litSide ? mix(plate, hex(0xA8B8CC), 0.45f) : scaled(plate, 0.45f);
    }
    // Rivets near the corners.
    for (float rx : {3.5f, w - 3.5f})
        for (float ru : {3.5f, hgt - 3.5f})
            if (len2d(lx - rx, lu - ru) < 1.0f)
                plate = mix(plate, hex(0xC8D4E0), 0.6f);
    // Vents on some panels.
    if ((h >> 4) % 5u == 0u && ex > 4.0f && eu > 4.0f && std::fmod(lu, 4.0f) < 2.0f)
        plate = scaled(plate, 0.5f);
    // A trench along the spine, with lights in it.
    const float spine = std::fabs(x - 112.0f);
    if (spine < 7.0f) {
        plate = mix(hex(0x141A22), hex(0x202A36), spine / 7.0f);
        const float lightU = std::fmod(u, 64.0f);
        const float d = len2d(spine, lightU - 32.0f);
        plate = mix(plate, hex(0x3CF0D8), std::exp(-d * d / 6.0f));
    }
    // Warning lights at the hull's edge.
    if (edge > 0.0f && edge < 6.0f) {
        plate = scaled(plate, 0.6f);
        const float lightU = std::fmod(u + (x > 112.0f ? 32.0f : 0.0f), 64.0f);
        const float d = len2d(edge - 3.0f, lightU - 32.0f);
        plate = mix(plate, hex(0xFF6A3A), std::exp(-d * d / 3.0f));
    }
    // The core at the finale: a glowing ring in the floor.
    const float fin = finaleWeight(u);
    if (fin > 0.0f) {
        const float d = len2d(x - 112.0f, u - 1420.0f);
        const float ring = std::fabs(d - 60.0f);
        plate = mix(plate, hex(0x101620), fin * smoothstep(64.0f, 56.0f, d) * 0.85f);
        plate = mix(plate, hex(0x9A6BFF), fin * std::exp(-ring * ring / 8.0f));
        plate = mix(plate, hex(0xE0D0FF), fin * std::exp(-ring * ring / 1.5f) * 0.8f);
    }
    // The hull's silhouette, a little soft.
    return mix(col, plate, clamp01((edge + 3.0f) / 3.0f) * 0.98f);
}

Canvas fortressPicture(int k) {
    Canvas c(kW, kH);
    const float base = 256.0f * static_cast<float>(k);
    for (int r = 0; r < kH; ++r)
        for (int x = 0; x < kW; ++x) {
            const float u = base + static_cast<float>(kH - 1 - r) + 0.5f;
            Rgba col = fortressColour(static_cast<float>(x) + 0.5f, u);
            c.plot(x, r, withAlpha(scaled(col, 0.92f), 1.0f), 1.0f);
        }
    return c;
}

// ---------------------------------------------------------------- titles

struct StageText {
    const char* name;
    const char* motto;
    Rgba colour;
};

const StageText kStages[2] = {{"CORAL SEA", "DAWN OVER THE ARCHIPELAGO", hex(0x49C2FF)},
                              {"IRON ORBIT", "INTO THE FORTRESS BELT", hex(0xB48CFF)}};

void makeStageTitle(Output& out, int stage) {
    const StageText& st = kStages[stage - 1];
    Canvas c(256, 256);
    TextStyle big = titleText();
    big.glow = 3.0f;
    big.glowColour = withAlpha(st.colour, 0.6f);
    c.setClip(Box{0, 0, 96, 35});
    drawTextIn(c, Box{0, 0, 96, 35}, Font::SansBold, 30, "STAGE", big);
    // The side bar: a band of the stage's colour with the word upright.
    c.setClip(Box{0, 35, 35, 100});
    panel(c, Box{2, 37, 31, 96}, withAlpha(scaled(st.colour, 0.5f), 0.9f), withAlpha(scaled(st.colour, 0.2f), 0.9f),
          st.colour, 5.0f);
    {
        Canvas word(92, 27);
        TextStyle s = menuText();
        s.tracking = 2.0f;
        drawTextIn(word, Box{0, 0, 92, 27}, Font::SansBold, 18, "AREA " + std::to_string(stage), s);
        c.draw(rotatedLeft(word), 4, 39);
    }
    // The number, large, and the name under it.
    c.setClip(Box{35, 35, 117, 61});
    TextStyle num = big;
    num.shear = 0.12f;
    drawTextIn(c, Box{37, 35, 113, 42}, Font::SansBold, 44,
               stage < 10 ? "0" + std::to_string(stage) : std::to_string(stage), num);
    TextStyle nameStyle = hudText();
    nameStyle.tracking = 1.0f;
    drawTextIn(c, Box{37, 77, 113, 19}, Font::SansBold, 15, st.name, nameStyle);
    c.setClip(Box{0, 224, 256, 32});
    TextStyle motto = menuText();
    motto.glow = 2.0f;
    motto.glowColour = withAlpha(st.colour, 0.5f);
    drawTextIn(c, Box{0, 224, 256, 32}, Font::SansBold, 18, std::string("- ") + st.motto + " -", motto);
    c.resetClip();
    out.save("ui_stage" + std::to_string(stage) + ".png", c);
}

void makeBetween(Output& out, int stage) {
    Canvas c(kW, kH);
    if (stage == 1) {
        // The sea at sunrise: the finale's reefs under a warm sky.
        Canvas sea = seaPicture(5);
        c.draw(sea, 0, 0);
        c.paintBox(Box{0, 0, kW, kH},
                   [](float, float y) { return withAlpha(mix(hex(0xFF9A50), hex(0x101830), y / 256.0f), 0.55f); });
    } else {
        c.paintBox(Box{0, 0, kW, kH}, [](float, float y) { return mix(hex(0x02030A), hex(0x0C1234), y / 256.0f); });
        starField(c, Box{0, 0, kW, kH}, 77u, 3.0f);
        auto body = [](float x, float y) { return sdCircle(x, y, 112.0f, 470.0f, 280.0f); };
        c.glow(Box{0, 0, kW, kH}, body, hex(0x49C2FF, 0.8f), 14.0f, 0.6f);
        c.fill(Box{0, 0, kW, kH}, body, [](float x, float y, float d) {
            const Rgba col = mix(hex(0x10305E), hex(0x2E5A3A), clamp01(0.5f + fbm(x / 30.0f, y / 12.0f, 4, 9u)));
            return mix(scaled(col, 0.7f), hex(0x7ED8FF), clamp01(1.0f + d / 8.0f) * 0.7f);
        });
    }
    // The ship that made it, climbing away.
    drawShip(c, 0, 112.0f, 150.0f, 1.2f, ShipPose{0.0f, 1.8f, 0.0f, true});
    TextStyle head = titleText();
    head.glow = 3.0f;
    head.glowColour = hex(0xFFB040, 0.5f);
    drawTextIn(c, Box{8, 24, 208, 30}, Font::SansBold, 26, "STAGE " + std::to_string(stage), head);
    TextStyle clear = menuText();
    clear.glow = 4.0f;
    clear.glowColour = hex(0x49C2FF, 0.6f);
    clear.shear = 0.12f;
    drawTextIn(c, Box{8, 56, 208, 34}, Font::SansBold, 32, "CLEAR!", clear);
    TextStyle next = hudText();
    drawTextIn(c, Box{8, 196, 208, 18}, Font::SansBold, 12, stage == 1 ? "NEXT : IRON ORBIT" : "MISSION COMPLETE",
               next);
    drawTextIn(c, Box{8, 216, 208, 16}, Font::Sans, 11,
               stage == 1 ? "The archipelago is free." : "The fortress belt has fallen.", next);
    out.save("stageBetween" + std::to_string(stage) + ".png", c);
}

} // namespace

void makeStages(Output& out) {
    for (int k = 0; k < kPictures; ++k) {
        out.save("bg1_" + std::to_string(k) + ".png", seaPicture(k));
        out.save("bg2_" + std::to_string(k) + ".png", fortressPicture(k));
    }
    for (int stage = 1; stage <= 2; ++stage) {
        makeStageTitle(out, stage);
        makeBetween(out, stage);
    }
}

} // namespace pic
