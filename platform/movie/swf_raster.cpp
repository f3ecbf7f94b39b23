/*
 * Paints shapes onto a canvas of straight ARGB pixels. drawShape takes the fills in order, later
 * ones over earlier ones; for each, fill chooses a colour or a bitmap, has addEdge and addLine
 * turn the edges into segments, and sweeps the rows from top to bottom. Sample lines cross the
 * segments, pairs of crossings make spans, and spans add up to the coverage that blend applies.
 * The working buffers are members reused from fill to fill, and the coverage ones must be all zero
 * whenever a row begins.
 */
#include "platform/movie/swf_raster.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace plat {
namespace swf {

namespace {

// Pixel coordinates beyond this are clamped: far outside any picture, and
// small enough that differences and products stay finite.
constexpr double kFar = 1.0e9;
// How far a flattened curve may stray from the true one, in pixels.
constexpr double kFlatness = 0.25;
// Bounds the work for one curve. With 64 pieces the flatness still holds for a curve up to 1024
// pixels off its chord, as 1024 / 64² is 0.25.
constexpr int32_t kMaxCurvePieces = 64;

// Clamping lets a NaN through, so callers test with finite first.
double clampFar(double v) { return std::clamp(v, -kFar, kFar); }

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

void apply(const Matrix& m, double x, double y, double& ox, double& oy) {
    ox = m.a * x + m.c * y + m.tx;
    oy = m.b * x + m.d * y + m.ty;
}

// Lays src (straight ARGB) over dst with the coverage given (0 to 1).
inline void blend(uint32_t& dst, uint32_t src, float coverage) {
    // Coverage scales the source's alpha, rounded to nearest: alpha 128 at half coverage gives 64.
    const auto sa = static_cast<uint32_t>(static_cast<float>(src >> 24) * coverage + 0.5f);
    if (sa == 0)
        return;
    if (sa >= 255) {
        dst = src | 0xFF000000u;
        return;
    }
    const uint32_t da = dst >> 24;
    // A fully transparent pixel takes the source colour unmixed; its own hidden colour must not
    // tint the result.
    if (da == 0) {
        dst = sa << 24 | (src & 0x00FFFFFFu);
        return;
    }
    const uint32_t inv = 255u - sa;
    if (da == 255) {
        uint32_t out = 0xFF000000u;
        for (uint32_t shift = 0; shift < 24; shift += 8) {
            const uint32_t s = (src >> shift) & 0xFFu, d = (dst >> shift) & 0xFFu;
            out |= ((s * sa + d * inv + 127u) / 255u) << shift;
        }
        dst = out;
        return;
    }
    // Both are partly transparent, so each colour counts by its share and the sum is divided by
    // the total to stay straight. With sa = da = 128 the weights are 32640 and 16256, and the new
    // alpha is 192. The sums stay below 2^24 and fit 32 bits.
    const uint32_t ws = sa * 255u, wd = da * inv; // weights of source and destination, times 255
    const uint32_t oa = ws + wd;
    uint32_t out = ((oa + 127u) / 255u) << 24;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFFu, d = (dst >> shift) & 0xFFu;
        out |= ((s * ws + d * wd + oa / 2u) / oa) << shift;
    }
    dst = out;
}

// The texel a coordinate falls in: clipped fills extend their edge texels,
// repeating ones tile. Any number, even one that is not finite, gives a
// texel of the bitmap.
inline int32_t texelIndex(double t, int32_t size, bool repeat) {
    if (repeat) {
        if (!std::isfinite(t))
            return 0;
        // Floor also brings negative coordinates into the bitmap: -1 in a width of 10 becomes 9.
        t -= std::floor(t / size) * size;
    }
    // Written as a negation so that NaN, for which each comparison is false, also ends here.
    if (!(t >= 0.0))
        return 0;
    // Also needed when repeating: a tiny negative t can round to exactly size after the wrap.
    if (t >= size)
        return size - 1;
    return static_cast<int32_t>(t);
}

// A colour transform as a table per channel.
struct ChannelTables {
    uint8_t red[256], green[256], blue[256], alpha[256];

    // A channel's result depends on that channel alone, so sending v through all four at once
    // fills the tables in 256 calls. Each texel then costs four lookups.
    explicit ChannelTables(const ColourTransform& t) {
        for (uint32_t v = 0; v < 256; ++v) {
            const uint32_t c = t.apply(v << 24 | v << 16 | v << 8 | v);
            alpha[v] = static_cast<uint8_t>(c >> 24);
            red[v] = static_cast<uint8_t>(c >> 16);
            green[v] = static_cast<uint8_t>(c >> 8);
            blue[v] = static_cast<uint8_t>(c);
        }
    }
    uint32_t apply(uint32_t c) const {
        return static_cast<uint32_t>(alpha[c >> 24]) << 24 | static_cast<uint32_t>(red[(c >> 16) & 0xFFu]) << 16 |
               static_cast<uint32_t>(green[(c >> 8) & 0xFFu]) << 8 | blue[c & 0xFFu];
    }
};

} // namespace

// Any other count is ignored and the previous one stays. With 1, fill covers whole pixels instead
// of parts.
void Rasterizer::setRowSamples(int32_t samples) {
    if (samples == 1 || samples == 2 || samples == 4)
        samples_ = samples;
}

// Stores the line pointing down, so y0 < y1 holds for every segment; the sweep divides by that
// difference. Lines left or right of the picture are kept, because they still count towards inside
// and outside.
void Rasterizer::addLine(double x0, double y0, double x1, double y1) {
    if (y0 == y1)
        return; // a level edge crosses no sample row
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y1 <= 0.0 || y0 >= rows_)
        return; // wholly above or below the picture
    segments_.push_back(Segment{x0, y0, x1, y1});
}

// Uses rows_ and columns_ to drop what cannot show, so fill has to set them first.
void Rasterizer::addEdge(const Edge& e, const Matrix& m) {
    double x0, y0, x1, y1;
    apply(m, e.x0, e.y0, x0, y0);
    apply(m, e.x1, e.y1, x1, y1);
    if (!finite(x0, y0) || !finite(x1, y1))
        return;
    x0 = clampFar(x0);
    y0 = clampFar(y0);
    x1 = clampFar(x1);
    y1 = clampFar(y1);
    if (!e.curve) {
        addLine(x0, y0, x1, y1);
        return;
    }
    double cx, cy;
    apply(m, e.cx, e.cy, cx, cy);
    if (!finite(cx, cy)) {
        addLine(x0, y0, x1, y1);
        return;
    }
    cx = clampFar(cx);
    cy = clampFar(cy);
    // A curve wholly above or below the picture crosses none of its sample
    // rows; one wholly to its left or right crosses them as often as its
    // chord (an odd number of times exactly where the chord does), and where
    // it crosses is clamped to the picture's edge: neither needs its pieces.
    const double minY = std::min({y0, cy, y1}), maxY = std::max({y0, cy, y1});
    const double minX = std::min({x0, cx, x1}), maxX = std::max({x0, cx, x1});
    if (maxY <= 0.0 || minY >= rows_)
        return;
    if (maxX <= 0.0 || minX >= columns_) {
        addLine(x0, y0, x1, y1);
        return;
    }
    // A quadratic strays at most |p0 - 2c + p1| / 4 from its chord; each of
    // n pieces strays a quarter of that over n squared.
    const double dx = x0 - 2.0 * cx + x1, dy = y0 - 2.0 * cy + y1;
    const double stray = std::sqrt(dx * dx + dy * dy) / 4.0;
    int32_t pieces = 1;
    // A stray of 4 pixels needs sqrt(4 / 0.25) = 4 pieces.
    if (stray > kFlatness)
        pieces = static_cast<int32_t>(std::min<double>(kMaxCurvePieces, std::ceil(std::sqrt(stray / kFlatness))));
    double px = x0, py = y0;
    for (int32_t i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1.0 - t;
        // The last piece ends on the exact end point instead of a computed one, so that the next
        // edge joins without a gap that would upset the pairing of crossings.
        const double qx = i == pieces ? x1 : u * u * x0 + 2.0 * u * t * cx + t * t * x1;
        const double qy = i == pieces ? y1 : u * u * y0 + 2.0 * u * t * cy + t * t * y1;
        addLine(px, py, qx, qy);
        px = qx;
        py = qy;
    }
}

void Rasterizer::drawShape(const Movie& movie, const Shape& shape, const Matrix& toPixels,
                           const ColourTransform* colour, const Canvas& canvas) {
    if (!canvas.bits || canvas.width <= 0 || canvas.height <= 0 || canvas.pitch < canvas.width)
        return;
    // An identity transform is treated as none, which saves the tables and a lookup per texel.
    if (colour && colour->identity())
        colour = nullptr;
    for (const Fill& f : shape.fills)
        if (f.kind != FillKind::None && !f.edges.empty())
            fill(movie, f, toPixels, colour, canvas);
}

void Rasterizer::fill(const Movie& movie, const Fill& f, const Matrix& toPixels, const ColourTransform* colour,
                      const Canvas& canvas) {
    // What paints the covered pixels.
    uint32_t solid = 0;
    const Bitmap* bitmap = nullptr;
    Matrix toTexels; // canvas pixels to bitmap texels
    if (f.kind == FillKind::Solid) {
        solid = colour ? colour->apply(f.colour) : f.colour;
        if ((solid >> 24) == 0)
            return;
    } else {
        if (f.bitmap < 0 || static_cast<size_t>(f.bitmap) >= movie.bitmaps.size())
            return;
        bitmap = &movie.bitmaps[static_cast<size_t>(f.bitmap)];
        // With the texel count matching the sides, every index made from texelIndex lies inside
        // the vector.
        if (bitmap->width <= 0 || bitmap->height <= 0 ||
            bitmap->texels.size() != static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height))
            return;
        // The fill's matrix leads from bitmap to shape and toPixels on to the canvas; drawing goes
        // the other way, from pixel to texel. A bitmap squeezed to a line has no inverse and is
        // left out.
        if (!invert(multiply(toPixels, f.matrix), toTexels))
            return;
    }

    segments_.clear();
    columns_ = canvas.width;
    rows_ = canvas.height;
    for (const Edge& e : f.edges)
        addEdge(e, toPixels);
    if (segments_.empty())
        return;
    // Sorted by top, segments can join the sweep through one index that only moves forward.
    std::sort(segments_.begin(), segments_.end(), [](const Segment& a, const Segment& b) { return a.y0 < b.y0; });
    double top = segments_.front().y0, bottom = top;
    for (const Segment& s : segments_)
        bottom = std::max(bottom, s.y1);

    std::optional<ChannelTables> tables;
    if (bitmap && colour)
        tables.emplace(*colour);
    const int32_t width = canvas.width, height = canvas.height;
    // A fill from 2.3 to 4.1 touches rows 2 to 4, so endRow is 5.
    const auto firstRow = static_cast<int32_t>(std::clamp(std::floor(top), 0.0, static_cast<double>(height)));
    const auto endRow = static_cast<int32_t>(std::clamp(std::ceil(bottom), 0.0, static_cast<double>(height)));
    if (firstRow >= endRow)
        return;
    // Longer than a row because a span that reaches the right edge writes at index width. The
    // buffers only grow, and new ones start at zero.
    if (cover_.size() < static_cast<size_t>(width) + 2) {
        cover_.assign(static_cast<size_t>(width) + 2, 0.0f);
        carry_.assign(static_cast<size_t>(width) + 2, 0.0f);
    }
    active_.clear();
    size_t next = 0;
    const float weight = 1.0f / static_cast<float>(samples_);
    const double w = static_cast<double>(width);

    for (int32_t y = firstRow; y < endRow; ++y) {
        int32_t minX = width, maxX = -1; // pixels this row touches
        for (int32_t s = 0; s < samples_; ++s) {
            // Samples lie in the middle of equal slices: for four, at 0.125, 0.375, 0.625 and
            // 0.875 of the row.
            const double sy = y + (s + 0.5) / samples_;
            // A segment counts from its top up to but not including its bottom, so a corner lying
            // exactly on a sample line, where one segment ends and the next begins, is crossed
            // once.
            while (next < segments_.size() && segments_[next].y0 <= sy)
                active_.push_back(static_cast<uint32_t>(next++));
            crossings_.clear();
            for (size_t i = 0; i < active_.size();) {
                const Segment& g = segments_[active_[i]];
                if (g.y1 <= sy) {
                    // The last entry fills the gap and i stays put, so the moved one is tested
                    // next. The order lost here does not matter, as the crossings are sorted.
                    active_[i] = active_.back();
                    active_.pop_back();
                    continue;
                }
                crossings_.push_back(g.x0 + (sy - g.y0) * (g.x1 - g.x0) / (g.y1 - g.y0));
                ++i;
            }
            std::sort(crossings_.begin(), crossings_.end());
            // Between crossings 1 and 2, 3 and 4 and so on the count of edges passed is odd, which
            // is inside. Clamping keeps the pairs intact and shrinks spans outside the picture to
            // nothing.
            for (size_t i = 0; i + 1 < crossings_.size(); i += 2) {
                const double a = std::clamp(crossings_[i], 0.0, w), b = std::clamp(crossings_[i + 1], 0.0, w);
                if (samples_ == 1) {
                    // Pixels whose centres lie in [a, b).
                    const auto pa = static_cast<int32_t>(std::ceil(a - 0.5));
                    // For a = 1.2 and b = 3.6 this gives 1 and 4: pixels 1 to 3, with centres 1.5
                    // to 3.5.
                    const auto pb = static_cast<int32_t>(std::ceil(b - 0.5));
                    if (pa >= pb)
                        continue;
                    carry_[static_cast<size_t>(pa)] += weight;
                    carry_[static_cast<size_t>(pb)] -= weight;
                    minX = std::min(minX, pa);
                    maxX = std::max(maxX, pb - 1);
                    continue;
                }
                if (b <= a)
                    continue;
                const auto ia = static_cast<int32_t>(a), ib = static_cast<int32_t>(b);
                if (ia == ib) {
                    cover_[static_cast<size_t>(ia)] += static_cast<float>(b - a) * weight;
                } else {
                    // Partly covered end pixels go to cover_, while carry_ marks where full
                    // coverage starts and stops. From 1.25 to 3.5, pixel 1 gets 0.75, pixel 2 is
                    // full and pixel 3 gets 0.5, each times weight; a long span costs no more than
                    // a short one.
                    cover_[static_cast<size_t>(ia)] += static_cast<float>(ia + 1 - a) * weight;
                    carry_[static_cast<size_t>(ia) + 1] += weight;
                    carry_[static_cast<size_t>(ib)] -= weight;
                    cover_[static_cast<size_t>(ib)] += static_cast<float>(b - ib) * weight;
                }
                minX = std::min(minX, ia);
                // ib equals width when the span reaches the right edge, which is no pixel of the
                // row.
                maxX = std::max(maxX, std::min(ib, width - 1));
            }
        }
        if (maxX < minX)
            continue;

        uint32_t* row = canvas.bits + static_cast<size_t>(y) * static_cast<size_t>(canvas.pitch);
        const double cy = y + 0.5;
        float run = 0.0f;
        for (int32_t x = minX; x <= maxX; ++x) {
            // The running sum turns the start and stop marks into coverage for each pixel. Both
            // entries are cleared as soon as they are used.
            run += carry_[static_cast<size_t>(x)];
            const float c = std::min(1.0f, cover_[static_cast<size_t>(x)] + run);
            cover_[static_cast<size_t>(x)] = carry_[static_cast<size_t>(x)] = 0.0f;
            // Even an opaque source would round to alpha 0 here, so the texel lookup can be saved;
            // this also drops float residue of the running sum.
            if (c <= 1.0f / 512.0f)
                continue;
            if (!bitmap) {
                blend(row[x], solid, c);
                continue;
            }
            // The texel is looked up at the pixel's centre, with no smoothing between neighbours.
            const double cx = x + 0.5;
            const int32_t u =
                texelIndex(toTexels.a * cx + toTexels.c * cy + toTexels.tx, bitmap->width, f.repeat);
            const int32_t v =
                texelIndex(toTexels.b * cx + toTexels.d * cy + toTexels.ty, bitmap->height, f.repeat);
            uint32_t texel = bitmap->texels[static_cast<size_t>(v) * static_cast<size_t>(bitmap->width) +
                                            static_cast<size_t>(u)];
            if (tables)
                texel = tables->apply(texel);
            blend(row[x], texel, c);
        }
        // What ran past the last pixel touched (to the right edge) is spent.
        for (size_t x = static_cast<size_t>(maxX) + 1; x < cover_.size(); ++x) {
            if (cover_[x] == 0.0f && carry_[x] == 0.0f)
                break;
            cover_[x] = carry_[x] = 0.0f;
        }
    }
}

} // namespace swf
} // namespace plat
