#pragma once
// The picture generator's drawing surface: a canvas of premultiplied float
// RGBA texels with a clip rectangle, shapes filled through signed distance
// functions (anti-aliased by their distance to the edge), paints that colour
// each covered texel, blurs and the conversion to 8-bit straight RGBA.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pic {

constexpr float kPi = 3.14159265358979f;

// A straight (not premultiplied) colour, each channel 0 to 1.
struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// 0xRRGGBB with an alpha.
Rgba hex(uint32_t rgb, float alpha = 1.0f);
Rgba mix(const Rgba& x, const Rgba& y, float t);
Rgba scaled(const Rgba& c, float k); // rgb times k, alpha kept
Rgba withAlpha(const Rgba& c, float a);

// The length of (x, y) (without the overflow care of std::hypot, which costs).
inline float len2d(float x, float y) { return std::sqrt(x * x + y * y); }
inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float smoothstep(float e0, float e1, float v) {
    const float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// An integer rectangle: x, y, width, height.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
};

enum class Blend {
    Over, // the paint over what is there
    Add,  // the paint's light added (alpha grows as with Over)
    Erase // the paint's coverage takes alpha away
};

class Canvas {
  public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // Operations touch texels inside the clip only.
    void setClip(const Box& b);
    void resetClip() { clip_ = Box{0, 0, w_, h_}; }
    const Box& clip() const { return clip_; }

    // One texel, premultiplied.
    float* at(int x, int y) {
        return &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    }
    const float* at(int x, int y) const {
        return &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
    }
    Rgba get(int x, int y) const; // straight

    // Puts colour c with coverage k on texel (x, y), inside the clip.
    void plot(int x, int y, const Rgba& c, float k, Blend mode = Blend::Over);

    // Fills the texels of box (clipped) whose centres the shape covers: sdf
    // (x, y) gives the signed distance to its edge (negative inside), paint
    // (x, y, d) the colour there.
    template <class Sdf, class Paint> void fill(const Box& box, Sdf sdf, Paint paint, Blend mode = Blend::Over) {
        forTiles(box, sdf, 0.5f, [&](int x, int y, float fx, float fy) {
            const float d = sdf(fx, fy);
            const float k = clamp01(0.5f - d);
            if (k > 0.0f)
                plot(x, y, paint(fx, fy, d), k, mode);
        });
    }
    // Every texel of box gets paint (x, y) with the paint's own alpha.
    template <class Paint> void paintBox(const Box& box, Paint paint, Blend mode = Blend::Over) {
        const Box b = clipped(box);
        for (int y = b.y; y < b.bottom(); ++y)
            for (int x = b.x; x < b.right(); ++x)
                plot(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 1.0f, mode);
    }
    // A glow around a shape: light of colour c falling off over radius
    // outside it (and full inside), added.
    template <class Sdf> void glow(const Box& box, Sdf sdf, const Rgba& c, float radius, float strength = 1.0f) {
        // Beyond this distance the light is too faint to matter.
        const float reach = strength * c.a > 0.002f ? radius * std::log(strength * c.a / 0.002f) : 0.0f;
        forTiles(box, sdf, reach, [&](int x, int y, float fx, float fy) {
            const float d = sdf(fx, fy);
            const float k = d <= 0.0f ? 1.0f : std::exp(-d / radius);
            if (k * strength >= 0.002f)
                plot(x, y, c, k * strength, Blend::Add);
        });
    }
    // Copies (straight alpha over) another canvas with its top-left at (x, y).
    void draw(const Canvas& src, int x, int y, float alpha = 1.0f, Blend mode = Blend::Over);
    // Blurs the texels of box in place (three box passes, about a Gaussian of
    // the radius given).
    void blur(const Box& box, int radius);
    // Clears box to transparent.
    void clear(const Box& box);
    // Mirrors the canvas left to right.
    void mirror();

    // 8-bit straight RGBA, rows top to bottom.
    std::vector<uint8_t> rgba8() const;

    Box clipped(const Box& b) const;

  private:
    // Visits the texels of box (clipped) tile by tile, passing over tiles
    // whose centre lies farther from the shape than reach plus the tile's
    // size (with room for distances that are only close to exact).
    template <class Sdf, class Visit> void forTiles(const Box& box, Sdf sdf, float reach, Visit visit) {
        constexpr int kTile = 8;
        const Box b = clipped(box);
        for (int ty = b.y; ty < b.bottom(); ty += kTile)
            for (int tx = b.x; tx < b.right(); tx += kTile) {
                const int tw = std::min(kTile, b.right() - tx), th = std::min(kTile, b.bottom() - ty);
                const float cx = static_cast<float>(tx) + static_cast<float>(tw) * 0.5f;
                const float cy = static_cast<float>(ty) + static_cast<float>(th) * 0.5f;
                const float half = 0.5f * len2d(static_cast<float>(tw), static_cast<float>(th));
                if (sdf(cx, cy) > reach + 2.0f * half + 1.0f)
                    continue;
                for (int y = ty; y < ty + th; ++y)
                    for (int x = tx; x < tx + tw; ++x)
                        visit(x, y, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            }
    }

    int w_, h_;
    Box clip_;
    std::vector<float> px_;
};

// ---------------------------------------------------------------- distances
inline float sdCircle(float x, float y, float cx, float cy, float r) { return len2d(x - cx, y - cy) - r; }
// An ellipse (approximate distance, exact on the axes).
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry);
// A box with its centre, half sizes and corner radius.
float sdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r);
// A segment with a radius (a capsule).
float sdCapsule(float x, float y, float ax, float ay, float bx, float by, float r);
// A polygon given as x0, y0, x1, y1, ...
float sdPolygon(float x, float y, const std::vector<float>& xy);
// A ring of radius r and half thickness t.
inline float sdRing(float x, float y, float cx, float cy, float r, float t) {
    return std::fabs(sdCircle(x, y, cx, cy, r)) - t;
}

// The bounding box of a polygon, grown by margin.
Box polygonBox(const std::vector<float>& xy, int margin = 2);
Box circleBox(float cx, float cy, float r, int margin = 2);
// A polygon mirrored about the vertical line x = axis (reversed to keep its
// winding), appended to itself: half a symmetric outline becomes the whole.
std::vector<float> mirrored(const std::vector<float>& half, float axis);

// ---------------------------------------------------------------- shading
// Light for a bevelled shape: the shape's distance read around (x, y) gives
// its slope near the edge (width bevel); light comes from the top left.
template <class Sdf> float bevelLight(Sdf sdf, float x, float y, float bevel) {
    const float e = 0.5f;
    const float d = sdf(x, y);
    if (-d > bevel)
        return 0.0f;
    const float gx = (sdf(x + e, y) - sdf(x - e, y)) / (2.0f * e);
    const float gy = (sdf(x, y + e) - sdf(x, y - e)) / (2.0f * e);
    const float slope = 1.0f - clamp01(-d / bevel);
    // Light from the upper left: edges facing it brighten.
    return slope * (-gx * 0.6f - gy * 0.8f);
}

// A linear gradient between two colours along the line from (x0, y0) to (x1, y1).
Rgba linear(float x, float y, float x0, float y0, float x1, float y1, const Rgba& c0, const Rgba& c1);
// A gradient through several stops (t from 0 to 1, stops evenly spaced).
Rgba ramp(float t, const std::vector<Rgba>& stops);

} // namespace pic
