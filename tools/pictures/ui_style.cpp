// Caption styles, panels and star fields of the game's screens.
#include "tools/pictures/ui_style.h"

#include "tools/pictures/noise.h"

namespace pic {

// Supplies caption looks and paints panels and star fields from distance functions, without image
// files. The text functions each fill a fresh TextStyle and leave the fields they don't set at
// that type's defaults. panel and starField hand the canvas a shape and a colour, so the order of
// calls is the layering: rim, then face, then accent line. Nothing is kept between calls, and
// starField's randomness comes from its seed alone.
TextStyle menuText() {
    TextStyle s;
    s.top = hex(0xFFFFFF);
    s.bottom = hex(0xC8DCF0);
    s.outline = 1.5f;
    s.outlineColour = hex(0x061022);
    s.shadow = 1.0f;
    s.shadowColour = hex(0x000000, 0.6f);
    return s;
}

TextStyle titleText() {
    TextStyle s;
    s.top = hex(0xFFF6D0);
    s.bottom = hex(0xF0A030);
    s.outline = 1.5f;
    s.outlineColour = hex(0x2A1204);
    s.shadow = 1.0f;
    s.shine = true;
    return s;
}

TextStyle hudText() {
    TextStyle s;
    s.top = hex(0xE8FBFF);
    s.bottom = hex(0x7FD6F5);
    s.outline = 1.2f;
    s.outlineColour = hex(0x04121E);
    s.shadow = 1.0f;
    return s;
}

TextStyle dimText() {
    TextStyle s;
    s.top = hex(0x9AA6B4);
    s.bottom = hex(0x6A7684);
    s.outline = 1.2f;
    s.outlineColour = hex(0x0A0E14, 0.9f);
    return s;
}

void panel(Canvas& c, const Box& box, const Rgba& top, const Rgba& bottom, const Rgba& accent, float radius) {
    const float cx = static_cast<float>(box.x) + static_cast<float>(box.w) * 0.5f;
    const float cy = static_cast<float>(box.y) + static_cast<float>(box.h) * 0.5f;
    const float hw = static_cast<float>(box.w) * 0.5f, hh = static_cast<float>(box.h) * 0.5f;
    auto outer = [&](float x, float y) { return sdRoundBox(x, y, cx, cy, hw - 0.5f, hh - 0.5f, radius); };
    // The face edge lies 1.5 pixels inside the outer one: a box 100 wide gives half widths of 48
    // and 49.5. The radius shrinks by the same amount to keep the corners concentric, and max
    // stops it at zero.
    auto face = [&](float x, float y) {
        return sdRoundBox(x, y, cx, cy, hw - 2.0f, hh - 2.0f, std::max(0.0f, radius - 1.5f));
    };
    c.fill(box, outer, [](float, float, float) { return hex(0x050A14, 0.95f); });
    c.fill(
        box, [&](float x, float y) { return face(x, y) + 0.0f; },
        [&](float x, float y, float) {
            const float t = clamp01((y - static_cast<float>(box.y)) / static_cast<float>(box.h));
            Rgba col = mix(top, bottom, t);
            // The sign picks the mix: positive towards white, negative towards black, both at the
            // face's own alpha.
            const float l = bevelLight(face, x, y, 2.0f) * 0.35f;
            return l >= 0.0f ? mix(col, hex(0xFFFFFF, col.a), l) : mix(col, hex(0x000000, col.a), -l);
        });
    // A thin accent line just inside the rim.
    c.fill(
        box, [&](float x, float y) { return std::fabs(face(x, y)) - 0.5f; },
        [&](float, float, float) { return withAlpha(accent, accent.a * 0.9f); });
}

void starField(Canvas& c, const Box& box, uint32_t seed, float density) {
    // Each star takes its draws in a fixed order, so adding or moving one changes the stars after
    // it for the same seed.
    Random rnd(seed);
    // density counts stars per 1000 square pixels: 200 by 100 at density 2 gives 40.
    const int count = static_cast<int>(static_cast<float>(box.w * box.h) * density / 1000.0f);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(box.x) + rnd.range(0.0f, static_cast<float>(box.w));
        const float y = static_cast<float>(box.y) + rnd.range(0.0f, static_cast<float>(box.h));
        const float m = rnd.uniform();
        const float r = m > 0.97f ? 1.3f : (m > 0.8f ? 0.8f : 0.5f);
        const float warm = rnd.uniform();
        const Rgba col = warm > 0.8f ? hex(0xFFE6C0) : (warm < 0.25f ? hex(0xC0D8FF) : hex(0xFFFFFF));
        const float strength = 0.35f + 0.65f * rnd.uniform();
        c.glow(
            circleBox(x, y, r * 4.0f, 1), [&](float px, float py) { return sdCircle(px, py, x, y, r * 0.5f); }, col,
            r * 0.7f, strength);
        // m is reused, so rays fall only on stars of the largest size and cost no extra draw.
        if (m > 0.985f) {
            // A few bright stars with four rays.
            for (int k = 0; k < 2; ++k) {
                const bool vertical = k == 1;
                c.glow(
                    circleBox(x, y, 8.0f, 1),
                    [&](float px, float py) {
                        // The larger of two slab distances makes a bar 0.4 wide and 12 long; the
                        // two passes cross at the star.
                        return vertical ? std::max(std::fabs(px - x) - 0.2f, std::fabs(py - y) - 6.0f)
                                        : std::max(std::fabs(py - y) - 0.2f, std::fabs(px - x) - 6.0f);
                    },
                    col, 0.8f, 0.5f * strength);
            }
        }
    }
}

} // namespace pic
