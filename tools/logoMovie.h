#pragma once
// The game's own logo movie: the name "TEMBRIX0-stg" in pale gold strokes
// with an orange glow (a bitmap drawn here, from a small stroke font), over
// a blue swoosh of two curved fills that slides in, with two white
// four-pointed sparkles that turn at its ends. All of it fades in for one
// second, holds for one and fades out for one: 72 frames at 24 a second on
// a 400 by 200 stage with no background of its own. Written by
// tools/make_logo and used by the tests and the benchmark.
#include "tools/swfFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace logoMovie {

constexpr int32_t stageWidth = 400;
constexpr int32_t stageHeight = 200;
constexpr int32_t frameCount = 72;
constexpr uint16_t frameRate = 0x1800; // 24 a second

namespace detail {

constexpr double kPi = 3.14159265358979323846;

struct point {
    double x, y;
};
using stroke = std::vector<point>;

struct glyph {
    double advance;
    std::vector<stroke> strokes;
};

// Points along an ellipse from angle a0 to a1 (degrees; 0 right, 90 down).
inline stroke arc(double cx, double cy, double rx, double ry, double a0, double a1) {
    stroke s;
    const int n = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 10.0));
    for (int i = 0; i <= n; ++i) {
        const double a = (a0 + (a1 - a0) * i / n) * kPi / 180.0;
        s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return s;
}

inline stroke join(stroke a, const stroke& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Glyphs in units: capitals from y 0 to the baseline at 10, small letters
// from 4, descenders to about 13.5.
inline std::vector<glyph> glyphs() {
    const stroke upperBowl = join(join({{0, 0}, {3, 0}}, arc(3, 2.5, 2.5, 2.5, -90, 90)), {{3, 5}, {0, 5}});
    const stroke lowerBowl = join(join({{0, 5}, {3.3, 5}}, arc(3.3, 7.5, 2.5, 2.5, -90, 90)), {{3.3, 10}, {0, 10}});
    return {
        {7.0, {{{0, 0}, {6, 0}}, {{3, 0}, {3, 10}}}},                                          // T
        {6.5, {{{5.5, 0}, {0, 0}, {0, 10}, {5.5, 10}}, {{0, 5}, {4.5, 5}}}},                    // E
        {8.0, {{{0, 10}, {0, 0}, {3.5, 6.5}, {7, 0}, {7, 10}}}},                                // M
        {6.5, {{{0, 0}, {0, 10}}, upperBowl, lowerBowl}},                                       // B
        {6.5, {join({{0, 10}}, upperBowl), {{2.5, 5}, {5.8, 10}}}},                             // R
        {5.0, {{{2.2, 0}, {2.2, 10}}, {{0.4, 0}, {4, 0}}, {{0.4, 10}, {4, 10}}}},               // I
        {7.0, {{{0, 0}, {6, 10}}, {{6, 0}, {0, 10}}}},                                          // X
        {7.0, {arc(3, 5, 3, 5, 0, 360), {{1.2, 8}, {4.8, 2}}}},                                 // 0
        {5.0, {{{0.5, 6.2}, {4, 6.2}}}},                                                        // -
        {5.5, {join(arc(2.5, 5.5, 2, 1.5, -20, -270), arc(2.5, 8.5, 2, 1.5, -90, 160))}},       // s
        {5.0, {join({{2, 1.5}}, join(arc(3.4, 8.6, 1.4, 1.4, 180, 90), {{4.6, 9.8}})), {{0.3, 4.2}, {4.5, 4.2}}}}, // t
        {6.5, {arc(2.6, 7, 2.4, 3, 0, 360), join({{5, 4}}, arc(2.8, 11, 2.2, 2.3, 0, 150))}},   // g
    };
}

inline double segmentDistance(double px, double py, const point& a, const point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = dx * dx + dy * dy;
    double t = len > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

inline uint32_t mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double ca = (a >> shift) & 0xFFu, cb = (b >> shift) & 0xFFu;
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

} // namespace detail

// The name as a bitmap of straight ARGB texels, textWidth by textHeight.
constexpr int32_t textWidth = 368;
constexpr int32_t textHeight = 80;

inline std::vector<uint32_t> textBitmap() {
    using namespace detail;
    const std::vector<glyph> gs = glyphs();
    const double gap = 1.3;
    double units = -gap;
    for (const glyph& g : gs)
        units += g.advance + gap;
    const double scale = 336.0 / units;            // pixels a unit
    const double radius = 0.75 * scale;            // half the stroke
    const double left = (textWidth - units * scale) / 2.0, top = 14.0;

    // Every stroke as segments in bitmap pixels.
    std::vector<std::pair<point, point>> segments;
    double x = left;
    for (const glyph& g : gs) {
        for (const stroke& s : g.strokes)
            for (size_t i = 1; i < s.size(); ++i)
                segments.push_back({{x + s[i - 1].x * scale, top + s[i - 1].y * scale},
                                    {x + s[i].x * scale, top + s[i].y * scale}});
        x += (g.advance + gap) * scale;
    }

    std::vector<uint32_t> texels(static_cast<size_t>(textWidth) * textHeight, 0u);
    for (int32_t py = 0; py < textHeight; ++py)
        for (int32_t px = 0; px < textWidth; ++px) {
            const double cx = px + 0.5, cy = py + 0.5;
            double d = 1e9;
            for (const auto& sg : segments)
                d = std::min(d, segmentDistance(cx, cy, sg.first, sg.second));
            const double core = std::clamp(radius + 0.5 - d, 0.0, 1.0);
            const double glow = 0.6 * std::exp(-std::max(0.0, d - radius) / 2.5);
            const double alpha = core + glow * (1.0 - core);
            if (alpha < 1.0 / 255.0)
                continue;
            // Pale gold at the top of the capitals, orange at the baseline.
            const double t = std::clamp((cy - top) / (10.0 * scale), 0.0, 1.0);
            const uint32_t coreColour = mix(0xFFF6C8u, 0xFFA030u, t);
            const uint32_t glowColour = 0xFF4020u;
            const double wCore = core / alpha;
            const uint32_t rgb = mix(glowColour, coreColour, wCore);
            texels[static_cast<size_t>(py) * textWidth + static_cast<size_t>(px)] =
                static_cast<uint32_t>(std::lround(alpha * 255.0)) << 24 | rgb;
        }
    return texels;
}

// The whole movie, compressed unless told otherwise.
inline std::vector<uint8_t> build(bool compressed = true) {
    using swfFormat::twips;
    swfFormat::movie m(stageWidth, stageHeight, frameRate);
    m.background(0x000000);

    // 1: the name's bitmap; 2: a rectangle filled with it, shown 1:1.
    m.defineBits(1, textWidth, textHeight, textBitmap(), 2, 5);
    swfFormat::shape text;
    text.fills.push_back(swfFormat::fillStyle::bitmapFill(1, swfFormat::matrix::scale(twips, twips), false));
    text.rectangle(0, 0, textWidth * twips, textHeight * twips, 1);
    m.defineShape(2, text, 3, 0, textWidth * twips, 0, textHeight * twips);

    // 3: the swoosh, a deep blue lens with a light blue one inside it.
    swfFormat::shape swoosh;
    swoosh.fills.push_back(swfFormat::fillStyle::solid(0xD0183C8Cu));
    swoosh.fills.push_back(swfFormat::fillStyle::solid(0xFF60D0FFu));
    auto lens = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t topY, int32_t bottomY, int32_t fill) {
        swoosh.moveTo(x0 * twips, y0 * twips);
        swoosh.setFills(0, fill);
        swoosh.curveTo((x0 + x1) / 2 * twips, topY * twips, x1 * twips, y1 * twips);
        swoosh.curveTo((x0 + x1) / 2 * twips, bottomY * twips, x0 * twips, y0 * twips);
    };
    lens(0, 10, 320, 6, -30, 40, 1);
    lens(20, 9, 300, 7, -16, 2, 2);
    m.defineShape(3, swoosh, 3, 0, 320 * twips, -12 * twips, 25 * twips);

    // 4: a four-pointed sparkle about its centre.
    swfFormat::shape sparkle;
    sparkle.fills.push_back(swfFormat::fillStyle::solid(0xFFFFFFFFu));
    const int32_t r = 12 * twips, c = r / 8;
    sparkle.moveTo(0, -r);
    sparkle.setFills(0, 1);
    sparkle.curveTo(c, -c, r, 0);
    sparkle.curveTo(c, c, 0, r);
    sparkle.curveTo(-c, c, -r, 0);
    sparkle.curveTo(-c, -c, 0, -r);
    m.defineShape(4, sparkle, 3, -r, r, -r, r);

    const int32_t textX = (stageWidth - textWidth) / 2, textY = 40;
    for (int32_t f = 0; f < frameCount; ++f) {
        double alpha = 1.0;
        if (f < 24)
            alpha = f / 23.0;
        else if (f >= 48)
            alpha = (frameCount - 1 - f) / 23.0;
        const double slide = 1.0 - std::pow(1.0 - std::min(1.0, f / 30.0), 2.0);
        const swfFormat::cxform fade = swfFormat::cxform::alpha(alpha);
        const bool first = f == 0;

        swfFormat::placement p;
        p.depth = 1;
        p.move = !first;
        p.character = first ? 3 : -1;
        p.m = swfFormat::matrix::translate(static_cast<int32_t>(std::lround((-120 + 160 * slide) * twips)),
                                           118 * twips);
        p.colour = fade;
        m.place(p);

        p = swfFormat::placement{};
        p.depth = 2;
        p.move = !first;
        p.character = first ? 2 : -1;
        if (first)
            p.m = swfFormat::matrix::translate(textX * twips, textY * twips);
        p.colour = fade;
        m.place(p);

        const double turn = f * 6.0 * detail::kPi / 180.0;
        const double pulse = 0.6 + 0.4 * std::pow(std::sin(f * 0.35), 2.0);
        const int32_t sparkleAt[2][2] = {{24, 52}, {372, 126}};
        for (int i = 0; i < 2; ++i) {
            p = swfFormat::placement{};
            p.depth = static_cast<uint16_t>(3 + i);
            p.move = !first;
            p.character = first ? 4 : -1;
            p.m = swfFormat::matrix::rotate(i == 0 ? turn : -turn, i == 0 ? pulse : 1.6 - pulse,
                                            sparkleAt[i][0] * twips, sparkleAt[i][1] * twips);
            p.colour = fade;
            m.place(p);
        }
        m.showFrame();
    }
    return m.file(compressed);
}

} // namespace logoMovie
