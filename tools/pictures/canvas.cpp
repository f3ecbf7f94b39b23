// The picture generator's canvas: texel blending, distances of the basic
// shapes, blurs and the 8-bit conversion.
#include "tools/pictures/canvas.h"

namespace pic {

// Takes the colour as 0xRRGGBB and maps each byte to 0..1, so 0xFF8000 becomes r 1.0, g 128/255
// (about 0.502), b 0. Colour is not multiplied by alpha here; plot does that.
Rgba hex(uint32_t rgb, float alpha) {
    return Rgba{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Rgba mix(const Rgba& x, const Rgba& y, float t) {
    return Rgba{lerp(x.r, y.r, t), lerp(x.g, y.g, t), lerp(x.b, y.b, t), lerp(x.a, y.a, t)};
}

// Alpha is left alone and nothing is clamped, so k above 1 can push channels past 1.0; rgba8
// limits them on output.
Rgba scaled(const Rgba& c, float k) { return Rgba{c.r * k, c.g * k, c.b * k, c.a}; }

Rgba withAlpha(const Rgba& c, float a) { return Rgba{c.r, c.g, c.b, a}; }

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), clip_{0, 0, width, height},
      px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f) {}

// The clip is first reset to the whole canvas because clipped() intersects with the current clip;
// without the reset, a new clip could only shrink the previous one. The result never reaches
// outside the canvas, which plot, blur and clear rely on for their texel access.
void Canvas::setClip(const Box& b) {
    clip_ = Box{0, 0, w_, h_};
    clip_ = clipped(b);
}

// Boxes that don't overlap give a width or height of 0, not a negative one.
Box Canvas::clipped(const Box& b) const {
    const int x0 = std::max(b.x, clip_.x), y0 = std::max(b.y, clip_.y);
    const int x1 = std::min(b.right(), clip_.right()), y1 = std::min(b.bottom(), clip_.bottom());
    return Box{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Texels are stored with colour multiplied by alpha, so the division recovers the plain colour.
// Zero alpha returns early to avoid dividing by it.
Rgba Canvas::get(int x, int y) const {
    const float* p = at(x, y);
    if (p[3] <= 0.0f)
        return Rgba{};
    return Rgba{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Expects c with plain colour, not multiplied by alpha; k is extra coverage, and c.a * k is
// clamped to 0..1.
void Canvas::plot(int x, int y, const Rgba& c, float k, Blend mode) {
    if (x < clip_.x || y < clip_.y || x >= clip_.right() || y >= clip_.bottom())
        return;
    float* p = at(x, y);
    const float a = clamp01(c.a * k);
    switch (mode) {
    case Blend::Over:
        p[0] = c.r * a + p[0] * (1.0f - a);
        p[1] = c.g * a + p[1] * (1.0f - a);
        p[2] = c.b * a + p[2] * (1.0f - a);
        p[3] = a + p[3] * (1.0f - a);
        break;
    // Colour is summed without dimming what is below, so stored colour may exceed stored alpha.
    case Blend::Add:
        p[0] += c.r * a;
        p[1] += c.g * a;
        p[2] += c.b * a;
        p[3] = a + p[3] * (1.0f - a);
        break;
    // Scaling all four values by the same factor lowers the opacity but keeps the colour that get
    // returns; the colour of c is ignored.
    case Blend::Erase:
        for (int i = 0; i < 4; ++i)
            p[i] *= 1.0f - a;
        break;
    }
}

// x and y place the top left corner of src and may be negative, since plot drops texels outside
// this canvas's clip.
void Canvas::draw(const Canvas& src, int x, int y, float alpha, Blend mode) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) {
            const Rgba c = src.get(sx, sy);
            if (c.a <= 0.0f)
                continue;
            plot(x + sx, y + sy, c, alpha, mode);
        }
}

// Blurs with three rounds of a horizontal and a vertical box average, which comes close to a
// Gaussian. Radius 8 gives r = 4, a window of 9 texels and a reach of 12 over the three rounds.
// Averaging colour already multiplied by alpha keeps transparent texels from tinting their
// neighbours.
void Canvas::blur(const Box& box, int radius) {
    const Box b = clipped(box);
    if (radius <= 0 || b.w == 0 || b.h == 0)
        return;
    const int r = std::max(1, radius / 2);
    std::vector<float> line;
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? b.w : b.h, lines = horizontal ? b.h : b.w;
        line.resize(static_cast<size_t>(n) * 4);
        for (int l = 0; l < lines; ++l) {
            auto texel = [&](int i) -> float* { return horizontal ? at(b.x + i, b.y + l) : at(b.x + l, b.y + i); };
            // The line is copied first because results are written in place while the running sum
            // still needs the original values.
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 4; ++c)
                    line[static_cast<size_t>(i) * 4 + static_cast<size_t>(c)] = texel(i)[c];
            // A running sum over the window, the edge texels repeated.
            float sum[4] = {0, 0, 0, 0};
            // Indices are held inside the box, so texels outside it never flow in.
            auto sample = [&](int i, int c) {
                const int k = std::min(n - 1, std::max(0, i));
                return line[static_cast<size_t>(k) * 4 + static_cast<size_t>(c)];
            };
            for (int j = -r; j <= r; ++j)
                for (int c = 0; c < 4; ++c)
                    sum[c] += sample(j, c);
            const float norm = 1.0f / static_cast<float>(2 * r + 1);
            for (int i = 0; i < n; ++i) {
                for (int c = 0; c < 4; ++c) {
                    texel(i)[c] = sum[c] * norm;
                    // Moves the window on to i + 1: the texel entering on the right is added, the
                    // leftmost one dropped.
                    sum[c] += sample(i + r + 1, c) - sample(i - r, c);
                }
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

void Canvas::clear(const Box& box) {
    const Box b = clipped(box);
    for (int y = b.y; y < b.bottom(); ++y)
        for (int x = b.x; x < b.right(); ++x)
            for (int c = 0; c < 4; ++c)
                at(x, y)[c] = 0.0f;
}

// Works on the whole canvas whatever the clip. With an odd width the middle column stays: at width
// 5, columns 0 and 1 swap with 4 and 3.
void Canvas::mirror() {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_ / 2; ++x)
            for (int c = 0; c < 4; ++c)
                std::swap(at(x, y)[c], at(w_ - 1 - x, y)[c]);
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float* p = at(x, y);
            uint8_t* o = &out[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
            const float a = clamp01(p[3]);
            const int a8 = static_cast<int>(a * 255.0f + 0.5f);
            // Alpha that rounds to 0 gives an all-zero texel, which also keeps the division below
            // away from zero.
            if (a8 == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<uint8_t>(clamp01(p[c] / a) * 255.0f + 0.5f);
            o[3] = static_cast<uint8_t>(a8);
        }
    return out;
}

// An estimate, negative inside, that is exact for circles: with both radii 10 and a point 15 away,
// 1.5 * 0.5 / 0.15 = 5. At the centre k1 vanishes, so the smaller radius is returned, negated.
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float px = (x - cx), py = (y - cy);
    const float k0 = len2d(px / rx, py / ry);
    const float k1 = len2d(px / (rx * rx), py / (ry * ry));
    if (k1 <= 1e-6f)
        return -std::min(rx, ry);
    return k0 * (k0 - 1.0f) / k1;
}

// hw and hh are half sizes that include the rounding r. With hw 10, hh 6, r 2 and a point 13 to
// the right of the centre, qx = 5 and qy = -4, giving 5 + 0 - 2 = 3.
float sdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return len2d(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sdCapsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    const float len2 = bax * bax + bay * bay;
    // h is the nearest position along the segment; when both ends coincide it stays 0 and the
    // shape is a circle.
    const float h = len2 > 0.0f ? clamp01((pax * bax + pay * bay) / len2) : 0.0f;
    return len2d(pax - bax * h, pay - bay * h) - r;
}

// v holds x, y pairs, and the last point joins the first. The smallest squared edge distance is
// kept, so one square root at the end is enough.
float sdPolygon(float x, float y, const std::vector<float>& v) {
    const size_t n = v.size() / 2;
    if (n < 3)
        return 1e9f;
    float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const float ix = v[2 * i], iy = v[2 * i + 1], jx = v[2 * j], jy = v[2 * j + 1];
        const float ex = jx - ix, ey = jy - iy, wx = x - ix, wy = y - iy;
        const float len2 = ex * ex + ey * ey;
        const float h = len2 > 0.0f ? clamp01((wx * ex + wy * ey) / len2) : 0.0f;
        const float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        // The sign flips for each edge crossed by a ray going right from the point, so an odd
        // count means inside. Pairing >= with < counts a vertex shared by two edges only once.
        const bool c1 = y >= iy, c2 = y<jy, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

// Rounds outwards before adding the margin: x from 2.3 to 7.1 with margin 1 gives a left edge of 1
// and a width of 8.
Box polygonBox(const std::vector<float>& xy, int margin) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        x0 = std::min(x0, xy[i]);
        x1 = std::max(x1, xy[i]);
        y0 = std::min(y0, xy[i + 1]);
        y1 = std::max(y1, xy[i + 1]);
    }
    const int bx = static_cast<int>(std::floor(x0)) - margin, by = static_cast<int>(std::floor(y0)) - margin;
    return Box{bx, by, static_cast<int>(std::ceil(x1)) + margin - bx, static_cast<int>(std::ceil(y1)) + margin - by};
}

Box circleBox(float cx, float cy, float r, int margin) {
    const int x0 = static_cast<int>(std::floor(cx - r)) - margin, y0 = static_cast<int>(std::floor(cy - r)) - margin;
    const int x1 = static_cast<int>(std::ceil(cx + r)) + margin, y1 = static_cast<int>(std::ceil(cy + r)) + margin;
    return Box{x0, y0, x1 - x0, y1 - y0};
}

std::vector<float> mirrored(const std::vector<float>& half, float axis) {
    std::vector<float> out = half;
    // Walks the half backwards so the outline continues in order: (10,0), (4,5) about axis 10 adds
    // (16,5), (10,0). A point on the axis appears twice, and sdPolygon copes with the zero-length
    // edge.
    for (size_t i = half.size(); i >= 2; i -= 2) {
        out.push_back(2.0f * axis - half[i - 2]);
        out.push_back(half[i - 1]);
    }
    return out;
}

Rgba linear(float x, float y, float x0, float y0, float x1, float y1, const Rgba& c0, const Rgba& c1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // Projects the point onto the line between the two ends; beyond them the end colours continue,
    // and coinciding ends give c0.
    const float t = len2 > 0.0f ? clamp01(((x - x0) * dx + (y - y0) * dy) / len2) : 0.0f;
    return mix(c0, c1, t);
}

Rgba ramp(float t, const std::vector<Rgba>& stops) {
    if (stops.empty())
        return Rgba{};
    if (stops.size() == 1)
        return stops[0];
    const float f = clamp01(t) * static_cast<float>(stops.size() - 1);
    // Stops are evenly spaced: with three, t = 0.75 gives f = 1.5, halfway between stops 1 and 2.
    // The limit keeps i + 1 valid at t = 1, where the weight becomes 1.
    const size_t i = std::min(stops.size() - 2, static_cast<size_t>(f));
    return mix(stops[i], stops[i + 1], f - static_cast<float>(i));
}

} // namespace pic
