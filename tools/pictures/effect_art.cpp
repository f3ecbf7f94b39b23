// Fire, smoke, rings, sparks and round bullets shared by several pictures.
#include "tools/pictures/effect_art.h"

#include "tools/pictures/noise.h"

namespace pic {

void fireball(Canvas& c, const Box& box, float cx, float cy, float r, float t, uint32_t seed) {
    // The ball grows fast, then slowly; it cools from white through yellow,
    // orange and red to smoke, and fades out.
    const float grow = 0.35f + 0.65f * std::sqrt(t);
    const float radius = r * grow;
    const float heatScale = std::pow(1.0f - t, 0.9f);
    // Down to a faint wisp at the last frame, which stays until the effect ends.
    const float fade = t < 0.7f ? 1.0f : 1.0f - 0.7f * clamp01((t - 0.7f) / 0.3f);
    const std::vector<Rgba> stops{hex(0x2A2626, 0.0f), hex(0x3A3434, 0.5f), hex(0x8E1E12), hex(0xE0501A),
                                  hex(0xFF9B2E),       hex(0xFFE27A),       hex(0xFFFFF0)};
    const float freq = 3.2f / r;
    c.paintBox(box, [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float d = len2d(dx, dy) / radius;
        const float n = fbm(dx * freq + 10.0f, dy * freq - t * 2.5f, 4, seed);
        const float body = 1.0f - d + 0.38f * n;
        if (body <= 0.0f)
            return Rgba{};
        // Cooled to grey smoke at the end, never to nothing.
        const float heat = std::max(0.15f, clamp01(body * 1.7f * heatScale + 0.15f * heatScale));
        Rgba col = ramp(heat, stops);
        const float alpha = smoothstep(0.0f, 0.22f, body) * fade * (heat < 0.17f ? 0.8f : 1.0f);
        return withAlpha(col, col.a * alpha);
    });
    // A flash of light at the start.
    if (t < 0.35f) {
        const float k = 1.0f - t / 0.35f;
        c.glow(
            box, [&](float x, float y) { return sdCircle(x, y, cx, cy, radius * 0.45f); }, hex(0xFFF4C0), r * 0.35f,
            0.7f * k);
    }
}

void shockRing(Canvas& c, const Box& box, float cx, float cy, float radius, float width, const Rgba& colour,
               float strength) {
    auto ring = [&](float x, float y) { return sdRing(x, y, cx, cy, radius, width); };
    c.glow(box, ring, colour, std::max(1.0f, width * 1.5f), strength);
    c.fill(
        box, ring, [&](float, float, float) { return withAlpha(mix(colour, hex(0xFFFFFF), 0.5f), strength); },
        Blend::Add);
}

void sparkBurst(Canvas& c, const Box& box, float cx, float cy, int count, float len, float width, const Rgba& colour,
                float turn, float strength) {
    for (int i = 0; i < count; ++i) {
        const float a = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        const float l = len * (i % 2 == 0 ? 1.0f : 0.6f);
        const float ex = cx + std::sin(a) * l, ey = cy - std::cos(a) * l;
        auto ray = [&](float x, float y) {
            // Wide at the centre, to a point at the tip.
            const float px = x - cx, py = y - cy, vx = ex - cx, vy = ey - cy;
            const float h = clamp01((px * vx + py * vy) / (vx * vx + vy * vy));
            return len2d(px - vx * h, py - vy * h) - width * (1.0f - h);
        };
        c.glow(box, ray, colour, std::max(0.7f, width), strength);
    }
    c.glow(
        box, [&](float x, float y) { return sdCircle(x, y, cx, cy, width * 1.2f); }, hex(0xFFFFFF), width * 1.5f,
        strength);
}

void roundBullet(Canvas& c, const Box& box, float cx, float cy, float r, const Rgba& colour, float pulse) {
    // A thin dark rim reads on bright ground; the coloured halo and the
    // white core read on dark ground.
    auto body = [&](float x, float y) { return sdCircle(x, y, cx, cy, r); };
    c.fill(
        box, [&](float x, float y) { return body(x, y) - 0.7f; },
        [&](float, float, float) { return hex(0x14060E, 0.85f); });
    c.fill(box, body, [&](float x, float y, float) {
        const float k = clamp01(len2d(x - cx, y - cy) / r);
        const Rgba rim = mix(colour, hex(0xFFFFFF), 0.15f);
        return mix(hex(0xFFFFFF), rim, smoothstep(0.35f * pulse, 0.8f, k));
    });
    c.glow(
        box, [&](float x, float y) { return body(x, y) + r * 0.55f; }, withAlpha(hex(0xFFFFFF), 0.5f), r * 0.3f,
        0.5f * pulse);
}

} // namespace pic
