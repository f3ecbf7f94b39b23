#pragma once
// Writes Flash movies (".swf"), plain ("FWS") or zlib-compressed ("CWS"):
// shapes with solid and bitmap fills and straight and curved edges
// (DefineShape, 2, 3), lossless bitmaps (DefineBitsLossless and
// DefineBitsLossless2 with 8-bit palette, 15-bit or 32-bit pixels),
// PlaceObject2 with matrix, colour transform, name and clip depth,
// RemoveObject2, SetBackgroundColor, ShowFrame and any raw tag. Lengths are
// in twips (twenty to the pixel); colours are ARGB. Bit fields are written
// as narrow as their values allow. Used by tests and by the tool that makes
// the game's logo movie.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace swfFormat {

constexpr int32_t twips = 20; // per pixel

// Bytes and most-significant-first bit fields.
class bitWriter {
public:
    std::vector<uint8_t> bytes;

    void align() { bit_ = 0; }
    void u8(uint32_t v) {
        align();
        bytes.push_back(static_cast<uint8_t>(v));
    }
    void u16(uint32_t v) {
        u8(v & 0xFFu);
        u8((v >> 8) & 0xFFu);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFFu);
        u16(v >> 16);
    }
    void raw(const std::vector<uint8_t>& b) {
        align();
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    void ub(uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (bit_ == 0)
                bytes.push_back(0);
            if ((v >> i) & 1u)
                bytes.back() |= static_cast<uint8_t>(0x80u >> bit_);
            bit_ = (bit_ + 1) & 7;
        }
    }
    void sb(int32_t v, int n) { ub(static_cast<uint32_t>(v) & (n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u), n); }

private:
    int bit_ = 0;
};

// Bits a signed field needs to hold every value given (at least 1).
inline int signedBits(std::initializer_list<int64_t> values) {
    int n = 1;
    for (int64_t v : values) {
        int need = 1;
        while (need < 32 && (v < -(int64_t(1) << (need - 1)) || v >= (int64_t(1) << (need - 1))))
            ++need;
        n = std::max(n, need);
    }
    return n;
}

// x' = sx x + r1 y + tx, y' = r0 x + sy y + ty; scales and rotations in 16.16.
struct matrix {
    double sx = 1, sy = 1, r0 = 0, r1 = 0;
    int32_t tx = 0, ty = 0; // twips

    static matrix translate(int32_t x, int32_t y) {
        matrix m;
        m.tx = x;
        m.ty = y;
        return m;
    }
    static matrix scale(double sx, double sy, int32_t x = 0, int32_t y = 0) {
        matrix m = translate(x, y);
        m.sx = sx;
        m.sy = sy;
        return m;
    }
    // Turns by angle (radians, clockwise on the screen) and scales by s about the origin, then moves.
    static matrix rotate(double angle, double s, int32_t x, int32_t y) {
        matrix m = translate(x, y);
        m.sx = m.sy = std::cos(angle) * s;
        m.r0 = std::sin(angle) * s;
        m.r1 = -std::sin(angle) * s;
        return m;
    }
};

inline int64_t fixed16(double v) { return std::llround(v * 65536.0); }

inline void writeRect(bitWriter& w, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    w.align();
    const int n = signedBits({xMin, xMax, yMin, yMax});
    w.ub(static_cast<uint32_t>(n), 5);
    w.sb(xMin, n);
    w.sb(xMax, n);
    w.sb(yMin, n);
    w.sb(yMax, n);
    w.align();
}

// Matrix fields have at most 31 bits.
inline int matrixBits(std::initializer_list<int64_t> values) {
    const int n = signedBits(values);
    if (n > 31)
        throw std::runtime_error("a matrix value beyond what a matrix record can hold");
    return n;
}

inline void writeMatrix(bitWriter& w, const matrix& m) {
    w.align();
    const bool scaled = m.sx != 1.0 || m.sy != 1.0;
    w.ub(scaled ? 1 : 0, 1);
    if (scaled) {
        const int64_t a = fixed16(m.sx), d = fixed16(m.sy);
        const int n = matrixBits({a, d});
        w.ub(static_cast<uint32_t>(n), 5);
        w.sb(static_cast<int32_t>(a), n);
        w.sb(static_cast<int32_t>(d), n);
    }
    const bool rotated = m.r0 != 0.0 || m.r1 != 0.0;
    w.ub(rotated ? 1 : 0, 1);
    if (rotated) {
        const int64_t b = fixed16(m.r0), c = fixed16(m.r1);
        const int n = matrixBits({b, c});
        w.ub(static_cast<uint32_t>(n), 5);
        w.sb(static_cast<int32_t>(b), n);
        w.sb(static_cast<int32_t>(c), n);
    }
    const int n = m.tx == 0 && m.ty == 0 ? 0 : matrixBits({m.tx, m.ty});
    w.ub(static_cast<uint32_t>(n), 5);
    w.sb(m.tx, n);
    w.sb(m.ty, n);
    w.align();
}

// channel' = channel * mul / 256 + add; red, green, blue, alpha.
struct cxform {
    int32_t mul[4] = {256, 256, 256, 256};
    int32_t add[4] = {0, 0, 0, 0};

    static cxform alpha(double a) {
        cxform c;
        c.mul[3] = static_cast<int32_t>(std::lround(std::clamp(a, 0.0, 1.0) * 256.0));
        return c;
    }
};

inline void writeCxformWithAlpha(bitWriter& w, const cxform& c) {
    w.align();
    bool hasMul = false, hasAdd = false;
    for (int i = 0; i < 4; ++i) {
        hasMul = hasMul || c.mul[i] != 256;
        hasAdd = hasAdd || c.add[i] != 0;
    }
    int n = 1;
    for (int i = 0; i < 4; ++i)
        n = std::max({n, hasMul ? signedBits({c.mul[i]}) : 1, hasAdd ? signedBits({c.add[i]}) : 1});
    w.ub(hasAdd ? 1 : 0, 1);
    w.ub(hasMul ? 1 : 0, 1);
    w.ub(static_cast<uint32_t>(n), 4);
    if (hasMul)
        for (int32_t v : c.mul)
            w.sb(v, n);
    if (hasAdd)
        for (int32_t v : c.add)
            w.sb(v, n);
    w.align();
}

inline void writeColour(bitWriter& w, uint32_t argb, bool alpha) {
    w.u8((argb >> 16) & 0xFFu);
    w.u8((argb >> 8) & 0xFFu);
    w.u8(argb & 0xFFu);
    if (alpha)
        w.u8(argb >> 24);
}

struct fillStyle {
    uint8_t type = 0x00; // 0x00 solid; 0x40 to 0x43 bitmap; 0x10 linear gradient (written with two stops)
    uint32_t colour = 0xFF000000u;
    uint16_t bitmap = 0;
    matrix m;

    static fillStyle solid(uint32_t argb) {
        fillStyle f;
        f.colour = argb;
        return f;
    }
    // A bitmap fill: m maps bitmap pixels to shape twips (scale 20 shows it 1:1).
    static fillStyle bitmapFill(uint16_t id, const matrix& m, bool repeat) {
        fillStyle f;
        f.type = repeat ? 0x42 : 0x43;
        f.bitmap = id;
        f.m = m;
        return f;
    }
    static fillStyle gradient(uint32_t from, uint32_t to) {
        fillStyle f;
        f.type = 0x10;
        f.colour = from;
        f.bitmap = 0;
        f.m = matrix::scale(1.0, 1.0);
        f.gradientEnd = to;
        return f;
    }
    uint32_t gradientEnd = 0;
};

inline void writeFillStyles(bitWriter& w, const std::vector<fillStyle>& fills, int version) {
    if (fills.size() >= 0xFF && version >= 2) {
        w.u8(0xFF);
        w.u16(static_cast<uint32_t>(fills.size()));
    } else {
        w.u8(static_cast<uint32_t>(fills.size()));
    }
    for (const fillStyle& f : fills) {
        w.u8(f.type);
        if (f.type == 0x00) {
            writeColour(w, f.colour, version >= 3);
        } else if (f.type == 0x10) {
            writeMatrix(w, f.m);
            w.u8(2);
            w.u8(0);
            writeColour(w, f.colour, version >= 3);
            w.u8(255);
            writeColour(w, f.gradientEnd, version >= 3);
        } else {
            w.u16(f.bitmap);
            writeMatrix(w, f.m);
        }
    }
}

// A shape: its fill styles and its outline as records. Coordinates are
// absolute twips; fill numbers count from 1 (0 is none) in the current
// style group.
class shape {
public:
    std::vector<fillStyle> fills;
    std::vector<uint32_t> lineColours; // line styles (width 20 twips); the control does not draw them

    void moveTo(int32_t x, int32_t y) {
        op o;
        o.kind = op::move;
        o.x = x;
        o.y = y;
        ops_.push_back(o);
        penX_ = x;
        penY_ = y;
    }
    // Sets the fills on the left (fill0) and right (fill1) of the edges that
    // follow; -1 leaves one as it is.
    void setFills(int32_t fill0, int32_t fill1) {
        op o;
        o.kind = op::style;
        o.f0 = fill0;
        o.f1 = fill1;
        ops_.push_back(o);
    }
    void setLine(int32_t line) {
        op o;
        o.kind = op::style;
        o.lineStyle = line;
        ops_.push_back(o);
    }
    void lineTo(int32_t x, int32_t y) {
        op o;
        o.kind = op::edge;
        o.x = x - penX_;
        o.y = y - penY_;
        ops_.push_back(o);
        penX_ = x;
        penY_ = y;
    }
    void curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
        op o;
        o.kind = op::curve;
        o.cx = cx - penX_;
        o.cy = cy - penY_;
        o.x = x - cx;
        o.y = y - cy;
        ops_.push_back(o);
        penX_ = x;
        penY_ = y;
    }
    // Starts a new style group: later fill numbers count in these fills.
    void newStyles(const std::vector<fillStyle>& group) {
        op o;
        o.kind = op::styles;
        o.group = groups_.size();
        groups_.push_back(group);
        ops_.push_back(o);
    }
    // A rectangle filled (on its right) with fill number fill.
    void rectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t fill) {
        moveTo(x, y);
        setFills(0, fill);
        lineTo(x + w, y);
        lineTo(x + w, y + h);
        lineTo(x, y + h);
        lineTo(x, y);
    }

    // SHAPEWITHSTYLE in the form of DefineShape version (1 to 3).
    void write(bitWriter& w, int version) const {
        writeStyles(w, fills, version);
        int fillBits = bitsFor(fills.size()), lineBits = bitsFor(lineColours.size());
        for (const op& o : ops_) {
            switch (o.kind) {
            case op::move: {
                w.ub(0, 1);
                w.ub(1, 5);
                const int n = signedBits({o.x, o.y});
                w.ub(static_cast<uint32_t>(n), 5);
                w.sb(o.x, n);
                w.sb(o.y, n);
                break;
            }
            case op::style: {
                const uint32_t flags = (o.lineStyle >= 0 ? 8u : 0u) | (o.f1 >= 0 ? 4u : 0u) | (o.f0 >= 0 ? 2u : 0u);
                if (flags == 0)
                    break; // would read as the end of the shape
                w.ub(0, 1);
                w.ub(flags, 5);
                if (o.f0 >= 0)
                    w.ub(static_cast<uint32_t>(o.f0), fillBits);
                if (o.f1 >= 0)
                    w.ub(static_cast<uint32_t>(o.f1), fillBits);
                if (o.lineStyle >= 0)
                    w.ub(static_cast<uint32_t>(o.lineStyle), lineBits);
                break;
            }
            case op::styles: {
                const std::vector<fillStyle>& g = groups_[o.group];
                w.ub(0, 1);
                w.ub(16, 5);
                std::vector<uint32_t> none;
                writeStylesOnly(w, g, none, version);
                fillBits = bitsFor(g.size());
                lineBits = 0;
                w.ub(static_cast<uint32_t>(fillBits), 4);
                w.ub(static_cast<uint32_t>(lineBits), 4);
                break;
            }
            case op::edge: {
                w.ub(1, 1);
                w.ub(1, 1);
                const int n = edgeBits({o.x, o.y});
                w.ub(static_cast<uint32_t>(n - 2), 4);
                if (o.x != 0 && o.y != 0) {
                    w.ub(1, 1);
                    w.sb(o.x, n);
                    w.sb(o.y, n);
                } else if (o.x == 0) {
                    w.ub(0, 1);
                    w.ub(1, 1);
                    w.sb(o.y, n);
                } else {
                    w.ub(0, 1);
                    w.ub(0, 1);
                    w.sb(o.x, n);
                }
                break;
            }
            case op::curve: {
                w.ub(1, 1);
                w.ub(0, 1);
                const int n = edgeBits({o.cx, o.cy, o.x, o.y});
                w.ub(static_cast<uint32_t>(n - 2), 4);
                w.sb(o.cx, n);
                w.sb(o.cy, n);
                w.sb(o.x, n);
                w.sb(o.y, n);
                break;
            }
            }
        }
        w.ub(0, 6); // end of shape
        w.align();
    }

    static int bitsFor(size_t count) {
        int n = 0;
        while (n < 16 && (size_t(1) << n) <= count)
            ++n;
        return n;
    }

private:
    // Edge steps have 2 to 17 bits.
    static int edgeBits(std::initializer_list<int64_t> steps) {
        const int n = std::max(2, signedBits(steps));
        if (n > 17)
            throw std::runtime_error("an edge longer than an edge record can hold");
        return n;
    }

    struct op {
        enum kind_t { move, style, styles, edge, curve } kind = move;
        int32_t x = 0, y = 0, cx = 0, cy = 0;
        int32_t f0 = -1, f1 = -1, lineStyle = -1;
        size_t group = 0;
    };

    void writeStylesOnly(bitWriter& w, const std::vector<fillStyle>& f, const std::vector<uint32_t>& lines,
                         int version) const {
        writeFillStyles(w, f, version);
        w.u8(static_cast<uint32_t>(lines.size()));
        for (uint32_t c : lines) {
            w.u16(static_cast<uint32_t>(twips));
            writeColour(w, c, version >= 3);
        }
    }
    void writeStyles(bitWriter& w, const std::vector<fillStyle>& f, int version) const {
        writeStylesOnly(w, f, lineColours, version);
        w.ub(static_cast<uint32_t>(bitsFor(f.size())), 4);
        w.ub(static_cast<uint32_t>(bitsFor(lineColours.size())), 4);
    }

    std::vector<op> ops_;
    std::vector<std::vector<fillStyle>> groups_;
    int32_t penX_ = 0, penY_ = 0;
};

// One PlaceObject2.
struct placement {
    uint16_t depth = 1;
    int32_t character = -1; // -1: none (a move of what is there)
    bool move = false;
    std::optional<matrix> m;
    std::optional<cxform> colour;
    std::optional<uint16_t> ratio;
    std::string name;        // written when not empty
    int32_t clipDepth = -1;  // written when 0 or more
};

inline std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
        throw std::runtime_error("zlib cannot compress");
    out.resize(size);
    return out;
}

class movie {
public:
    // A stage of width by height pixels at frameRate (8.8 fixed point: 0x1800 is 24 a second).
    movie(int32_t widthPx, int32_t heightPx, uint16_t frameRate, uint8_t fileVersion = 8)
        : xMax(widthPx * twips), yMax(heightPx * twips), rate(frameRate), version(fileVersion) {}

    int32_t xMin = 0, xMax, yMin = 0, yMax;
    uint16_t rate;
    uint8_t version;
    // The frame count written in the header: the ShowFrames written unless set.
    std::optional<uint16_t> declaredFrames;
    int32_t frames = 0;

    void tag(uint32_t code, const std::vector<uint8_t>& body, bool longHeader = false) {
        bitWriter w;
        if (body.size() < 0x3F && !longHeader) {
            w.u16((code << 6) | static_cast<uint32_t>(body.size()));
        } else {
            w.u16((code << 6) | 0x3Fu);
            w.u32(static_cast<uint32_t>(body.size()));
        }
        w.raw(body);
        tags_.insert(tags_.end(), w.bytes.begin(), w.bytes.end());
    }

    void background(uint32_t rgb) {
        bitWriter w;
        writeColour(w, rgb, false);
        tag(9, w.bytes);
    }

    // DefineShape (version 1), DefineShape2 (2) or DefineShape3 (3, colours with alpha).
    void defineShape(uint16_t id, const shape& s, int shapeVersion, int32_t bx0, int32_t bx1, int32_t by0,
                     int32_t by1) {
        bitWriter w;
        w.u16(id);
        writeRect(w, bx0, bx1, by0, by1);
        s.write(w, shapeVersion);
        tag(shapeVersion == 1 ? 2u : shapeVersion == 2 ? 22u : 32u, w.bytes, true);
    }

    // DefineBitsLossless (tagVersion 1) or DefineBitsLossless2 (2) of straight
    // ARGB texels, in format 3 (8-bit palette; at most 256 colours), 4 (15-bit,
    // DefineBitsLossless only) or 5 (32-bit).
    void defineBits(uint16_t id, int32_t w, int32_t h, const std::vector<uint32_t>& texels, int tagVersion,
                    int format) {
        std::vector<uint8_t> pixels;
        auto premultiplied = [&](uint32_t c, int shift) {
            const uint32_t a = c >> 24, v = (c >> shift) & 0xFFu;
            return tagVersion == 2 ? static_cast<uint8_t>((v * a + 127u) / 255u) : static_cast<uint8_t>(v);
        };
        std::map<uint32_t, uint32_t> palette;
        if (format == 3) {
            std::vector<uint32_t> order;
            for (uint32_t c : texels)
                if (palette.emplace(c, static_cast<uint32_t>(order.size())).second)
                    order.push_back(c);
            if (order.size() > 256)
                throw std::runtime_error("more than 256 colours for a palette bitmap");
            for (uint32_t c : order) {
                pixels.push_back(premultiplied(c, 16));
                pixels.push_back(premultiplied(c, 8));
                pixels.push_back(premultiplied(c, 0));
                if (tagVersion == 2)
                    pixels.push_back(static_cast<uint8_t>(c >> 24));
            }
            const int32_t row = (w + 3) & ~3;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < row; ++x)
                    pixels.push_back(x < w ? static_cast<uint8_t>(palette[texels[size_t(y) * size_t(w) + size_t(x)]])
                                           : 0);
        } else if (format == 4) {
            const int32_t row = (w * 2 + 3) & ~3;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < row / 2; ++x) {
                    const uint32_t c = x < w ? texels[size_t(y) * size_t(w) + size_t(x)] : 0;
                    const uint32_t v = ((c >> 19) & 31u) << 10 | ((c >> 11) & 31u) << 5 | ((c >> 3) & 31u);
                    pixels.push_back(static_cast<uint8_t>(v >> 8));
                    pixels.push_back(static_cast<uint8_t>(v));
                }
        } else {
            for (uint32_t c : texels) {
                pixels.push_back(tagVersion == 2 ? static_cast<uint8_t>(c >> 24) : 0xFF);
                pixels.push_back(premultiplied(c, 16));
                pixels.push_back(premultiplied(c, 8));
                pixels.push_back(premultiplied(c, 0));
            }
        }
        bitWriter b;
        b.u16(id);
        b.u8(static_cast<uint32_t>(format));
        b.u16(static_cast<uint32_t>(w));
        b.u16(static_cast<uint32_t>(h));
        if (format == 3)
            b.u8(static_cast<uint32_t>(palette.size() - 1));
        b.raw(zlibCompress(pixels));
        tag(tagVersion == 1 ? 20u : 36u, b.bytes, true);
    }

    void place(const placement& p) {
        bitWriter w;
        const uint32_t flags = (p.move ? 0x01u : 0u) | (p.character >= 0 ? 0x02u : 0u) | (p.m ? 0x04u : 0u) |
                               (p.colour ? 0x08u : 0u) | (p.ratio ? 0x10u : 0u) | (!p.name.empty() ? 0x20u : 0u) |
                               (p.clipDepth >= 0 ? 0x40u : 0u);
        w.u8(flags);
        w.u16(p.depth);
        if (p.character >= 0)
            w.u16(static_cast<uint32_t>(p.character));
        if (p.m)
            writeMatrix(w, *p.m);
        if (p.colour)
            writeCxformWithAlpha(w, *p.colour);
        if (p.ratio)
            w.u16(*p.ratio);
        if (!p.name.empty()) {
            for (char c : p.name)
                w.u8(static_cast<uint8_t>(c));
            w.u8(0);
        }
        if (p.clipDepth >= 0)
            w.u16(static_cast<uint32_t>(p.clipDepth));
        tag(26, w.bytes);
    }

    void remove(uint16_t depth) {
        bitWriter w;
        w.u16(depth);
        tag(28, w.bytes);
    }

    void showFrame() {
        tag(1, {});
        ++frames;
    }

    // The body after the 8-byte file header: frame, rate, count, tags, End.
    std::vector<uint8_t> body(bool withEnd = true) const {
        bitWriter w;
        writeRect(w, xMin, xMax, yMin, yMax);
        w.u16(rate);
        w.u16(declaredFrames ? *declaredFrames : static_cast<uint32_t>(frames));
        w.raw(tags_);
        if (withEnd)
            w.u16(0);
        return w.bytes;
    }

    // The whole file, plain or compressed.
    std::vector<uint8_t> file(bool compressed, bool withEnd = true) const {
        const std::vector<uint8_t> b = body(withEnd);
        bitWriter w;
        w.u8(compressed ? 'C' : 'F');
        w.u8('W');
        w.u8('S');
        w.u8(version);
        w.u32(static_cast<uint32_t>(b.size() + 8));
        w.raw(compressed ? zlibCompress(b) : b);
        return w.bytes;
    }

private:
    std::vector<uint8_t> tags_;
};

} // namespace swfFormat
