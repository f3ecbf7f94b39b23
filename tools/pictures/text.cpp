// Text for the picture generator: FreeType glyphs into a coverage mask, and
// the styled layers (glow, shadow, outline, fill) laid on a canvas.
#include "tools/pictures/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace pic {

namespace {

// A slot of gFaces may hold gSpare itself, so several slots can share one face; whatever walks the
// array must allow for that.
FT_Library gLibrary = nullptr;
FT_Face gFaces[static_cast<int>(Font::Count)] = {};
FT_Face gSpare = nullptr; // the fallback face standing in for missing ones

// Indexed by the Font value, so the order here must follow the enum's.
const char* const kFiles[static_cast<int>(Font::Count)] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                                           "DejaVuSerif-Bold.ttf", "DejaVuSansMono-Bold.ttf"};

// The next code point of UTF-8 text; malformed bytes read as themselves.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    // The caller guarantees i < s.size(). The lead byte gives the number of bytes that follow: E2
    // 86 92 starts as 0x2, becomes 0x86, then 0x2192. A stray byte from 0x80 to 0xBF matches no
    // case below and is returned unchanged.
    const auto b = static_cast<unsigned char>(s[i++]);
    int extra = 0;
    uint32_t cp = b;
    if (b >= 0xF0) {
        extra = 3;
        cp = b & 0x07u;
    } else if (b >= 0xE0) {
        extra = 2;
        cp = b & 0x0Fu;
    } else if (b >= 0xC0) {
        extra = 1;
        cp = b & 0x1Fu;
    }
    // The size test ends a sequence cut off by the end of the string instead of reading past it.
    for (int k = 0; k < extra && i < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    return cp;
}

// The mask grown by r texels (a disc around every covered texel).
Mask dilate(const Mask& m, float r) {
    // Reads come from m and writes go to this copy, so growth never feeds on itself. The size
    // stays the same: ink can only spread into the padding already there.
    Mask out = m;
    if (r <= 0.0f)
        return out;
    const int ir = static_cast<int>(std::ceil(r));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0.0f;
            for (int dy = -ir; dy <= ir; ++dy)
                for (int dx = -ir; dx <= ir; ++dx) {
                    const float dist = len2d(static_cast<float>(dx), static_cast<float>(dy));
                    // Full strength inside the disc, fading over its last texel: with r = 1.2 a
                    // neighbour at distance 1 counts 0.7, a diagonal one about 0.29, and one at
                    // distance 2 nothing.
                    const float reach = clamp01(r + 0.5f - dist);
                    if (reach <= 0.0f)
                        continue;
                    best = std::max(best, m.at(x + dx, y + dy) * reach);
                }
            out.v[static_cast<size_t>(y) * static_cast<size_t>(m.w) + static_cast<size_t>(x)] = best;
        }
    return out;
}

// A canvas the size of the mask, coloured by paint (x, y) where it covers.
template <class Paint> Canvas layer(const Mask& m, Paint paint) {
    Canvas c(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float k = m.at(x, y);
            if (k > 0.0f)
                c.plot(x, y, paint(x, y), k);
        }
    return c;
}

} // namespace

// Closes earlier faces first, so it may be called again. After a false return, the library and
// faces opened so far stay until closeFonts or the next call.
bool openFonts(const std::string& fontDir, const std::string& fallback) {
    closeFonts();
    if (FT_Init_FreeType(&gLibrary) != 0)
        return false;
    for (int i = 0; i < static_cast<int>(Font::Count); ++i) {
        const std::string path = fontDir + "/" + kFiles[i];
        if (FT_New_Face(gLibrary, path.c_str(), 0, &gFaces[i]) == 0)
            continue;
        gFaces[i] = nullptr;
        // The fallback is opened only once a file fails to open, and then shared by all the slots
        // that need it.
        if (!gSpare && FT_New_Face(gLibrary, fallback.c_str(), 0, &gSpare) != 0)
            gSpare = nullptr;
        if (!gSpare)
            return false;
        std::fprintf(stderr, "make_pictures: %s missing, using %s\n", path.c_str(), fallback.c_str());
        gFaces[i] = gSpare;
    }
    return true;
}

void closeFonts() {
    for (auto& f : gFaces) {
        // Slots that alias gSpare are skipped, as it must be released just once, after the loop.
        // Faces go before the library that owns them.
        if (f && f != gSpare)
            FT_Done_Face(f);
        f = nullptr;
    }
    if (gSpare)
        FT_Done_Face(gSpare);
    gSpare = nullptr;
    if (gLibrary)
        FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
}

int styleMargin(const TextStyle& s) {
    // Glow and shadow both spread from the outlined shape, so the outline is added to the larger
    // of the two, not to their sum. Outline 1.5, shadow 2 and glow 3 give ceil(1.5 + 6) + 1 = 9.
    return static_cast<int>(std::ceil(s.outline + std::max(s.shadow + 1.0f, s.glow * 2.0f))) + 1;
}

// Lays the glyphs out along a pen line while tracking the bounds of their ink, then adds them into
// one mask of that size plus pad. A missing face, a size of 0 or less, or text without ink gives a
// mask with w == 0, which callers test.
Mask renderText(Font font, int pixelSize, const std::string& text, const TextStyle& style, int pad) {
    Mask m;
    FT_Face face = gFaces[static_cast<int>(font)];
    if (!face || pixelSize <= 0)
        return m;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // 16.16 fixed point, where 0x10000 is 1. A shear of 0.12 moves a point 50 texels above the
    // baseline 6 to the right.
    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(style.shear * 65536.0f), 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);

    struct Glyph {
        int x, y, w, h;
        // A copy, because the face's single glyph slot is overwritten by the next load.
        std::vector<uint8_t> bits;
    };
    std::vector<Glyph> glyphs;
    float pen = 0.0f;
    FT_UInt previous = 0;
    // The bounds start inside out, so text of spaces alone leaves x1 <= x0 and is caught below.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // Kerning needs a real glyph on both sides; index 0 means the face lacks the character.
        // Distances are in 64ths of a pixel.
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector k;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k) == 0)
                pen += static_cast<float>(k.x) / 64.0f;
        }
        previous = index;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        // Positions are relative to the baseline. FreeType counts bitmap_top upward while rows run
        // downward, hence the minus sign. Only the placement is rounded; the pen keeps its
        // fraction, so rounding errors don't add up.
        Glyph out{static_cast<int>(std::lround(pen)) + g->bitmap_left,
                  -g->bitmap_top,
                  static_cast<int>(g->bitmap.width),
                  static_cast<int>(g->bitmap.rows),
                  {}};
        out.bits.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h));
        for (int r = 0; r < out.h; ++r)
            for (int c = 0; c < out.w; ++c)
                out.bits[static_cast<size_t>(r) * static_cast<size_t>(out.w) + static_cast<size_t>(c)] =
                    g->bitmap.buffer[r * g->bitmap.pitch + c];
        // A space has no bitmap: it moves the pen but must not stretch the bounds.
        if (out.w > 0 && out.h > 0) {
            x0 = std::min(x0, out.x);
            y0 = std::min(y0, out.y);
            x1 = std::max(x1, out.x + out.w);
            y1 = std::max(y1, out.y + out.h);
        }
        pen += static_cast<float>(g->advance.x) / 64.0f + style.tracking;
        glyphs.push_back(std::move(out));
    }
    // The transform stays with the face, so it is cleared before the next user of that face.
    FT_Set_Transform(face, nullptr, nullptr);
    if (x1 <= x0 || y1 <= y0)
        return m;
    m.w = x1 - x0 + 2 * pad;
    m.h = y1 - y0 + 2 * pad;
    m.v.assign(static_cast<size_t>(m.w) * static_cast<size_t>(m.h), 0.0f);
    for (const Glyph& g : glyphs)
        for (int r = 0; r < g.h; ++r)
            for (int c = 0; c < g.w; ++c) {
                const int x = g.x - x0 + pad + c, y = g.y - y0 + pad + r;
                float& t = m.v[static_cast<size_t>(y) * static_cast<size_t>(m.w) + static_cast<size_t>(x)];
                // Neighbouring glyphs may overlap through kerning or slant; their coverage adds
                // up, capped at 1.
                t = std::min(
                    1.0f, t + static_cast<float>(
                                  g.bits[static_cast<size_t>(r) * static_cast<size_t>(g.w) + static_cast<size_t>(c)]) /
                                  255.0f);
            }
    return m;
}

namespace {

// Layers go from back to front, and (x, y) is the corner of the padded mask, not of the ink.
void drawMask(Canvas& canvas, int x, int y, const Mask& ink, int pad, const TextStyle& s) {
    const Mask grown = dilate(ink, s.outline);
    if (s.glow > 0.0f) {
        Canvas g = layer(grown, [&](int, int) { return s.glowColour; });
        g.blur(Box{0, 0, g.width(), g.height()}, static_cast<int>(s.glow));
        canvas.draw(g, x, y, 1.0f, Blend::Add);
    }
    if (s.shadow > 0.0f) {
        Canvas sh = layer(grown, [&](int, int) { return s.shadowColour; });
        const int o = static_cast<int>(std::lround(s.shadow));
        canvas.draw(sh, x + o, y + o);
    }
    // The whole grown shape is painted; the fill drawn next covers its middle and leaves the rim.
    if (s.outline > 0.0f)
        canvas.draw(layer(grown, [&](int, int) { return s.outlineColour; }), x, y);
    // The gradient spans the ink without its padding. With pad 9 and a mask 48 high, inkH is 30
    // and t runs from about 0.02 on row 9 to 0.98 on row 38.
    const float inkTop = static_cast<float>(pad), inkH = std::max(1.0f, static_cast<float>(ink.h - 2 * pad));
    canvas.draw(layer(ink,
                      [&](int, int py) {
                          const float t = clamp01((static_cast<float>(py) + 0.5f - inkTop) / inkH);
                          Rgba c = mix(s.top, s.bottom, t);
                          if (s.shine && t < 0.45f)
                              c = mix(c, hex(0xFFFFFF, c.a), 0.35f * (1.0f - t / 0.45f));
                          return c;
                      }),
                x, y);
}

} // namespace

void drawTextAt(Canvas& canvas, int x, int y, Font font, int size, const std::string& text, const TextStyle& style) {
    const int pad = styleMargin(style);
    const Mask m = renderText(font, size, text, style, pad);
    if (m.w == 0)
        return;
    drawMask(canvas, x - pad, y - pad, m, pad, style);
}

int drawTextIn(Canvas& canvas, const Box& box, Font font, int maxSize, const std::string& text, const TextStyle& style,
               Align align) {
    const int pad = styleMargin(style);
    // The margins that must stay inside the box: the outline on every side,
    // the shadow below and to the right.
    const int edge = static_cast<int>(std::ceil(style.outline));
    // Glow is not counted here, so it doesn't shrink the text; what passes the box is clipped.
    // Outline 1.5 and shadow 2 give edge 2 and extra 6.
    const int extra = edge * 2 + static_cast<int>(std::ceil(style.shadow));
    // Each size is rendered anew and measured by its ink, so strings with the same maxSize may end
    // at different sizes. Below 5 it gives up and draws nothing.
    for (int size = maxSize; size >= 5; --size) {
        const Mask m = renderText(font, size, text, style, pad);
        if (m.w == 0)
            return 0;
        const int inkW = m.w - 2 * pad, inkH = m.h - 2 * pad;
        if (inkW + extra > box.w || inkH + extra > box.h)
            continue;
        int x = box.x + edge;
        if (align == Align::Centre)
            x = box.x + (box.w - inkW - extra) / 2 + edge;
        else if (align == Align::Right)
            x = box.right() - inkW - extra + edge;
        const int y = box.y + (box.h - inkH - extra) / 2 + edge;
        // The caller's clip is put back afterwards, so it still holds for later drawing.
        const Box saved = canvas.clip();
        canvas.setClip(canvas.clipped(box));
        drawMask(canvas, x - pad, y - pad, m, pad, style);
        canvas.setClip(saved);
        return size;
    }
    return 0;
}

Canvas rotatedLeft(const Canvas& src) {
    Canvas out(src.height(), src.width());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const float* p = src.at(x, y);
            // The left column becomes the bottom row: in a 92 by 27 source, x = 0 lands on row 91
            // and x = 91 on row 0, while the top row becomes the left column.
            float* q = out.at(y, src.width() - 1 - x);
            for (int c = 0; c < 4; ++c)
                q[c] = p[c];
        }
    return out;
}

} // namespace pic
