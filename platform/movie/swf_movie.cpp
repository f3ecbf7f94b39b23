/*
 * Reads a movie held in memory into a Movie. readMovie checks the signature and declared length,
 * unpacks a compressed body and hands it to a MovieReader, which walks the tags in file order.
 * Definitions add shapes and bitmaps and enter their ids in a dictionary that later fills and
 * placements look up, so a picture must be defined before it is used. Placements and removals
 * append commands, and ShowFrame closes a run of them into a frame. Malformed input ends in an
 * exception that readMovie turns into a false result and an empty movie.
 */
#include "platform/movie/swf_movie.h"

#include "platform/movie/swf_reader.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>
#include <unordered_map>

namespace plat {
namespace swf {

namespace {

using namespace detail;

// The first five bits give the width of the four numbers that follow, 0 to 31 bits each. Running
// out of data is not reported here; callers test bad() afterwards.
Rect readRect(Reader& r) {
    r.align();
    const uint32_t n = r.ub(5);
    Rect rc;
    rc.xMin = r.sb(n);
    rc.xMax = r.sb(n);
    rc.yMin = r.sb(n);
    rc.yMax = r.sb(n);
    r.align();
    return rc;
}

// The a, d pair and the b, c pair are each optional behind a flag bit, and a missing pair keeps
// its identity default. The translation is present in every matrix, each part with its own bit
// width.
Matrix readMatrix(Reader& r) {
    r.align();
    Matrix m;
    if (r.ub(1)) {
        const uint32_t n = r.ub(5);
        m.a = r.fb(n);
        m.d = r.fb(n);
    }
    if (r.ub(1)) {
        const uint32_t n = r.ub(5);
        m.b = r.fb(n);
        m.c = r.fb(n);
    }
    const uint32_t n = r.ub(5);
    m.tx = r.sb(n);
    m.ty = r.sb(n);
    r.align();
    return m;
}

// The flag for the added terms comes first, but the multipliers come first in the data, so the two
// reads cannot be swapped. Missing terms keep the defaults that change nothing.
ColourTransform readColourTransformWithAlpha(Reader& r) {
    r.align();
    ColourTransform t;
    const bool hasAdd = r.ub(1) != 0;
    const bool hasMul = r.ub(1) != 0;
    const uint32_t n = r.ub(4);
    if (hasMul)
        for (int32_t& v : t.mul)
            v = r.sb(n);
    if (hasAdd)
        for (int32_t& v : t.add)
            v = r.sb(n);
    r.align();
    return t;
}




class MovieReader {
public:
    explicit MovieReader(Movie& m) : movie_(m) {}

    void read(const uint8_t* body, size_t size);

private:
    // What an id stands for: kind says whether index points into the movie's shapes or its
    // bitmaps. An index stays valid while those vectors grow, where a pointer would not.
    struct Character {
        enum Kind { Shape, Bitmap } kind;
        int32_t index;
    };

    // The set drops repeats, while the vector keeps the notes in the order they first came up.
    void note(const std::string& text) {
        if (noted_.insert(text).second)
            movie_.notes.push_back(text);
    }
    void skipped(uint32_t code) {
        std::string text = tagLabel(code) + " skipped";
        if (code == 12 || code == 59 || code == 82)
            text += " (actions are not run)";
        note(text);
    }
    // Null for an id not defined so far; callers then leave the content out and note it.
    const Character* character(uint16_t id) const {
        const auto it = characters_.find(id);
        return it == characters_.end() ? nullptr : &it->second;
    }
    // Only tests whether the id is free: the caller enters it once the character is stored. The
    // first definition of an id wins and later ones are dropped with a note.
    bool define(uint16_t id, uint32_t code) {
        if (characters_.count(id)) {
            note(tagLabel(code) + " with the id of an earlier character skipped");
            return false;
        }
        return true;
    }

    void readShape(Reader& r, int version, uint32_t code);
    void readStyles(Reader& r, int version, Shape& shape, uint32_t& fillBits, uint32_t& lineBits);
    void readBitmap(Reader& r, int version, uint32_t code);
    void readPlace(Reader& r);
    void readRemove(Reader& r);
    void endFrame();
    // The shape that shows a bitmap placed by itself: a rectangle of its size
    // filled with it.
    int32_t bitmapShape(int32_t bitmap);

    Movie& movie_;
    std::unordered_map<uint16_t, Character> characters_;
    std::unordered_map<int32_t, int32_t> bitmapShapes_; // bitmap index to the shape that shows it
    std::set<std::string> noted_;
    // A set, so that placing at the same depth again does not raise the count.
    std::set<uint16_t> depths_;
    // Decoded size of the bitmaps kept so far, four bytes a texel; what it leaves of the cap is
    // the budget for the next one.
    size_t bitmapBytes_ = 0;
    // Index of the first command that belongs to no frame yet.
    uint32_t frameStart_ = 0;
};

// Makes the shape on the first placement of a bitmap and returns the same index from then on, so
// repeated placements do not add shapes.
int32_t MovieReader::bitmapShape(int32_t bitmap) {
    const auto made = bitmapShapes_.find(bitmap);
    if (made != bitmapShapes_.end())
        return made->second;
    const Bitmap& b = movie_.bitmaps[static_cast<size_t>(bitmap)];
    const double w = static_cast<double>(b.width) * twipsPerPixel;
    const double h = static_cast<double>(b.height) * twipsPerPixel;
    Shape s;
    s.bounds = Rect{0, static_cast<int32_t>(w), 0, static_cast<int32_t>(h)};
    Fill f;
    f.kind = FillKind::Bitmap;
    f.bitmap = bitmap;
    // One bitmap pixel covers 20 twips, so a 10 by 4 bitmap gets bounds of 200 by 80 and is shown
    // at its own size.
    f.matrix.a = f.matrix.d = twipsPerPixel;
    const double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
    // The modulo joins the last corner to the first, which closes the outline.
    for (int i = 0; i < 4; ++i) {
        Edge e;
        e.x0 = xs[i];
        e.y0 = ys[i];
        e.x1 = xs[(i + 1) % 4];
        e.y1 = ys[(i + 1) % 4];
        f.edges.push_back(e);
    }
    s.fills.push_back(std::move(f));
    movie_.shapes.push_back(std::move(s));
    const auto index = static_cast<int32_t>(movie_.shapes.size() - 1);
    bitmapShapes_[bitmap] = index;
    return index;
}

// Appends one group of fills to the shape and reports the bit widths of the style numbers that
// follow it. Earlier fills stay, since edges already read belong to them.
void MovieReader::readStyles(Reader& r, int version, Shape& shape, uint32_t& fillBits, uint32_t& lineBits) {
    const bool alpha = version >= 3;
    uint32_t fills = r.u8();
    // From version 2 on, a count byte of 255 means that the real count follows in 16 bits; in
    // version 1 it is simply 255.
    if (fills == 0xFF && version >= 2)
        fills = r.u16();
    // Each style is read before the next is counted: a declared count larger
    // than the bytes behind it runs into the end of the tag.
    for (uint32_t i = 0; i < fills && !r.bad(); ++i) {
        Fill f;
        const uint8_t type = r.u8();
        if (type == 0x00) {
            f.kind = FillKind::Solid;
            f.colour = readColour(r, alpha);
        } else if (type == 0x10 || type == 0x12 || type == 0x13) {
            // Nothing of a gradient is kept, but its matrix and stops must be read through to find
            // where the next style starts.
            readMatrix(r);
            const uint32_t stops = r.u8() & 0x0Fu;
            for (uint32_t k = 0; k < stops; ++k) {
                r.u8();
                readColour(r, alpha);
            }
            if (type == 0x13)
                r.u16();
            note("gradient fills are not drawn");
        } else if (type >= 0x40 && type <= 0x43) {
            const uint16_t id = r.u16();
            f.matrix = readMatrix(r);
            f.repeat = type == 0x40 || type == 0x42;
            const Character* c = character(id);
            // The id must name a bitmap, not just any character. Otherwise the fill keeps the kind
            // None and is passed over in drawing; 0xFFFF gets no note.
            if (c && c->kind == Character::Bitmap) {
                f.kind = FillKind::Bitmap;
                f.bitmap = c->index;
            } else if (id != 0xFFFF) {
                note("bitmap fills of pictures this control does not read are not drawn");
            }
        } else {
            // The length of an unknown style is unknown too, so nothing after it could be located.
            fail("a shape has a fill style of unknown kind " + std::to_string(type));
        }
        // Fills that are not drawn are stored as well: edges name fills by position, and leaving
        // one out would shift the numbers after it.
        shape.fills.push_back(std::move(f));
    }
    uint32_t lines = r.u8();
    if (lines == 0xFF && version >= 2)
        lines = r.u16();
    // Widths and colours of lines are read only to reach the bit widths behind them.
    for (uint32_t i = 0; i < lines && !r.bad(); ++i) {
        r.u16();
        readColour(r, alpha);
    }
    if (lines > 0)
        note("lines (shape outlines) are not drawn");
    fillBits = r.ub(4);
    lineBits = r.ub(4);
}

// Follows the pen through the shape's records and gives each edge to the fills on its two sides.
// Edges can be stored without regard to direction because a fill's inside is decided by an odd
// count of edges.
void MovieReader::readShape(Reader& r, int version, uint32_t code) {
    const uint16_t id = r.u16();
    Shape shape;
    shape.bounds = readRect(r);
    uint32_t fillBits = 0, lineBits = 0;
    readStyles(r, version, shape, fillBits, lineBits);
    size_t groupBase = 0, groupCount = shape.fills.size();
    // A style number of the current group (1 up) as an index in the shape's fills; -1 for none.
    auto global = [&](uint32_t n) -> int64_t {
        // With three fills in earlier groups and two in the current one, groupBase is 3: style 2
        // is index 4, while 0 and anything above 2 give -1.
        return n >= 1 && n <= groupCount ? static_cast<int64_t>(groupBase + n - 1) : -1;
    };
    int64_t fill0 = -1, fill1 = -1;
    int64_t x = 0, y = 0; // pen, twips; wide enough for any sum of 32-bit steps
    // An edge between two different fills is stored twice, once for each, so that each fill has a
    // closed outline of its own. With fill0 = 2 and fill1 = -1 only fill 2 gets it.
    auto addEdge = [&](const Edge& e) {
        if (fill0 == fill1)
            return; // the same fill on both sides, or none: no boundary
        if (fill0 >= 0)
            shape.fills[static_cast<size_t>(fill0)].edges.push_back(e);
        if (fill1 >= 0)
            shape.fills[static_cast<size_t>(fill1)].edges.push_back(e);
    };
    for (;;) {
        if (r.bad())
            fail(tagLabel(code) + " is cut short");
        // A first bit of 0 marks a change of pen or styles, or with all five flags clear the end;
        // a 1 marks an edge.
        if (r.ub(1) == 0) {
            const uint32_t flags = r.ub(5);
            if (r.bad())
                fail(tagLabel(code) + " is cut short");
            if (flags == 0)
                break; // end of shape
            // A move gives an absolute position, unlike the steps of edges, which add to the pen.
            if (flags & 1u) {
                const uint32_t n = r.ub(5);
                x = r.sb(n);
                y = r.sb(n);
            }
            uint32_t f0 = 0, f1 = 0;
            const bool has0 = (flags & 2u) != 0, has1 = (flags & 4u) != 0;
            // The style numbers are kept raw until the new styles have been read. They are stored
            // with the old bit widths, which readStyles overwrites, but they count in the new
            // group.
            if (has0)
                f0 = r.ub(fillBits);
            if (has1)
                f1 = r.ub(fillBits);
            if (flags & 8u)
                r.ub(lineBits);
            if (flags & 16u) {
                // New styles replace the old ones for the rest of the shape,
                // including the numbers of this very record.
                groupBase = shape.fills.size();
                readStyles(r, version, shape, fillBits, lineBits);
                groupCount = shape.fills.size() - groupBase;
                // A side this record does not name would still point at a fill of the old group,
                // so it is emptied.
                if (!has0)
                    fill0 = -1;
                if (!has1)
                    fill1 = -1;
            }
            if (has0)
                fill0 = global(f0);
            if (has1)
                fill1 = global(f1);
            continue;
        }
        Edge e;
        e.x0 = static_cast<double>(x);
        e.y0 = static_cast<double>(y);
        const bool straight = r.ub(1) != 0;
        // Four bits plus two: a step has 2 to 17 bits.
        const uint32_t n = r.ub(4) + 2;
        if (straight) {
            int64_t dx = 0, dy = 0;
            // A set bit means both steps are given; otherwise the next bit chooses a vertical line
            // (1) or a horizontal one (0).
            if (r.ub(1)) {
                dx = r.sb(n);
                dy = r.sb(n);
            } else if (r.ub(1)) {
                dy = r.sb(n);
            } else {
                dx = r.sb(n);
            }
            x += dx;
            y += dy;
        } else {
            // The control point is relative to the pen and the end point to the control point.
            // From x = 100 with cdx = 10 and adx = 20, the control lies at 110 and the end at 130.
            const int64_t cdx = r.sb(n), cdy = r.sb(n), adx = r.sb(n), ady = r.sb(n);
            e.curve = true;
            e.cx = static_cast<double>(x + cdx);
            e.cy = static_cast<double>(y + cdy);
            x += cdx + adx;
            y += cdy + ady;
        }
        e.x1 = static_cast<double>(x);
        e.y1 = static_cast<double>(y);
        // Tested before the edge is stored, so that no edge is built from bits that were not
        // there.
        if (r.bad())
            fail(tagLabel(code) + " is cut short");
        addEdge(e);
    }
    // The id is tested only after the whole tag has been read, so a repeated id does not hide
    // damage in its tag.
    if (!define(id, code))
        return;
    movie_.shapes.push_back(std::move(shape));
    characters_[id] = Character{Character::Shape, static_cast<int32_t>(movie_.shapes.size() - 1)};
}

void MovieReader::readBitmap(Reader& r, int version, uint32_t code) {
    const uint16_t id = r.u16();
    // Passes on what is left of the cap for all bitmaps. The min keeps the unsigned subtraction
    // from wrapping.
    Bitmap b = readLosslessBitmap(r, version, code, maxBitmapBytes - std::min(bitmapBytes_, maxBitmapBytes));
    if (!define(id, code))
        return;
    bitmapBytes_ += b.texels.size() * 4u;
    movie_.bitmaps.push_back(std::move(b));
    characters_[id] = Character{Character::Bitmap, static_cast<int32_t>(movie_.bitmaps.size() - 1)};
}

// The optional fields follow one another in a fixed order, so each one that is flagged has to be
// read, even if unused, to reach the next.
void MovieReader::readPlace(Reader& r) {
    const uint8_t flags = r.u8();
    Command c;
    c.kind = Command::Place;
    c.depth = r.u16();
    c.move = (flags & 0x01u) != 0;
    c.hasShape = (flags & 0x02u) != 0;
    if (c.hasShape) {
        const uint16_t id = r.u16();
        if (const Character* ch = character(id)) {
            // Commands refer to shapes only, so a bitmap placed directly is wrapped in one.
            if (ch->kind == Character::Shape)
                c.shape = ch->index;
            else
                c.shape = bitmapShape(ch->index);
        } else {
            // The command is still recorded, with hasShape set and shape at -1, so the timeline
            // keeps the change at this depth.
            note("placed characters this control does not read are not drawn");
        }
    }
    if (flags & 0x04u) {
        c.hasMatrix = true;
        c.matrix = readMatrix(r);
    }
    if (flags & 0x08u) {
        c.hasColour = true;
        c.colour = readColourTransformWithAlpha(r);
    }
    if (flags & 0x10u)
        r.u16(); // ratio (morph shapes)
    if (flags & 0x20u)
        r.skipString(); // instance name
    if (flags & 0x40u) {
        r.u16(); // clip depth
        c.isMask = true;
        note("clipping layers (masks) are not applied");
    }
    // Clip actions (0x80) follow; actions are not run.
    if (r.bad())
        fail("PlaceObject2 is cut short");
    if (c.hasShape)
        depths_.insert(c.depth);
    movie_.commands.push_back(c);
}

void MovieReader::readRemove(Reader& r) {
    Command c;
    c.kind = Command::Remove;
    c.depth = r.u16();
    if (r.bad())
        fail("RemoveObject2 is cut short");
    movie_.commands.push_back(c);
}

// Takes the commands added since the last frame. If 5 were there and 3 came, first is 5 and count
// 3; two ShowFrame tags in a row give an empty frame.
void MovieReader::endFrame() {
    Frame f;
    f.first = frameStart_;
    f.count = static_cast<uint32_t>(movie_.commands.size()) - frameStart_;
    movie_.frames.push_back(f);
    frameStart_ = static_cast<uint32_t>(movie_.commands.size());
}

// Reads the header fields and then goes from tag to tag until the End tag. Running out of data
// before it is an error.
void MovieReader::read(const uint8_t* body, size_t size) {
    Reader r(body, size);
    movie_.frame = readRect(r);
    movie_.frameRate = r.u16();
    movie_.declaredFrames = r.u16();
    if (r.bad())
        fail("the movie's header is cut short");
    if (movie_.frame.xMax <= movie_.frame.xMin || movie_.frame.yMax <= movie_.frame.yMin)
        fail("the movie's frame has no size");
    if (movie_.frameRate == 0)
        fail("the movie's frame rate is 0");

    bool ended = false;
    while (!ended) {
        if (r.left() < 2)
            fail("the movie ends without its End tag");
        const uint16_t header = r.u16();
        // The upper ten bits are the code and the lower six the length: 0x0702 is code 28 with 2
        // bytes. A length of 0x3F says that the real one follows in 32 bits.
        const uint32_t code = header >> 6;
        size_t length = header & 0x3Fu;
        if (length == 0x3F) {
            if (r.left() < 4)
                fail(tagLabel(code) + " has a long header that is cut short");
            length = r.u32();
        }
        if (length > r.left())
            fail(tagLabel(code) + " is longer than what is left of the movie (" + std::to_string(length) +
                 " bytes, " + std::to_string(r.left()) + " left)");
        // Each tag gets a reader over its own bytes, and the outer one moves past them at once. A
        // tag therefore cannot read into the next, and bytes it leaves unread do no harm.
        Reader tag(r.here(), length);
        r.skip(length);
        switch (code) {
        case 0:
            ended = true;
            break;
        case 1:
            endFrame();
            break;
        case 2:
            readShape(tag, 1, code);
            break;
        case 22:
            readShape(tag, 2, code);
            break;
        case 32:
            readShape(tag, 3, code);
            break;
        case 20:
            readBitmap(tag, 1, code);
            break;
        case 36:
            readBitmap(tag, 2, code);
            break;
        case 26:
            readPlace(tag);
            break;
        case 28:
            readRemove(tag);
            break;
        case 9:
            movie_.background = readColour(tag, false);
            if (tag.bad())
                fail("SetBackgroundColor is cut short");
            movie_.hasBackground = true;
            break;
        default:
            skipped(code);
            break;
        }
    }
    // Changes after the last ShowFrame make a last frame; so does a movie of
    // no ShowFrame at all.
    if (frameStart_ < movie_.commands.size() || movie_.frames.empty())
        endFrame();
    movie_.depthsUsed = depths_.size();
}

} // namespace

// The inner translation goes through the outer matrix before the outer one is added: an outer
// scale of 2 with tx = 5 and an inner tx = 10 give 25.
Matrix multiply(const Matrix& o, const Matrix& i) {
    Matrix m;
    m.a = o.a * i.a + o.c * i.b;
    m.b = o.b * i.a + o.d * i.b;
    m.c = o.a * i.c + o.c * i.d;
    m.d = o.b * i.c + o.d * i.d;
    m.tx = o.a * i.tx + o.c * i.ty + o.tx;
    m.ty = o.b * i.tx + o.d * i.ty + o.ty;
    return m;
}

// Leaves out unchanged on failure. The result is built apart, so out may be the same object as m.
bool invert(const Matrix& m, Matrix& out) {
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || det == 0.0)
        return false;
    Matrix r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    // A determinant close to zero passes the first test but can still make the quotients overflow.
    if (!std::isfinite(r.a) || !std::isfinite(r.b) || !std::isfinite(r.c) || !std::isfinite(r.d) ||
        !std::isfinite(r.tx) || !std::isfinite(r.ty))
        return false;
    out = r;
    return true;
}

bool ColourTransform::identity() const {
    for (int i = 0; i < 4; ++i)
        if (mul[i] != 256 || add[i] != 0)
            return false;
    return true;
}

uint32_t ColourTransform::apply(uint32_t argb) const {
    // The channels are put in the order of mul and add, with alpha last. Red 200 with mul 128 and
    // add 10 becomes 100 + 10 = 110.
    const uint32_t in[4] = {(argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu, argb >> 24};
    uint32_t out[4];
    for (int i = 0; i < 4; ++i) {
        // 64-bit: the terms are any 32-bit numbers a file gives.
        const int64_t v = static_cast<int64_t>(in[i]) * mul[i] / 256 + add[i];
        out[i] = static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255));
    }
    return out[3] << 24 | out[0] << 16 | out[1] << 8 | out[2];
}


// Checks run from cheap to costly: signature and sizes first, then unpacking, then the tags. out
// is emptied at the start and again by refuse, so no part of a failed movie remains.
bool readMovie(const void* data, size_t size, Movie& out, std::string* why) {
    out = Movie{};
    auto refuse = [&](const std::string& text) {
        out = Movie{};
        if (why)
            *why = text;
        return false;
    };
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 8)
        return refuse("the file is too short to be a movie");
    if (bytes[1] != 'W' || bytes[2] != 'S' || (bytes[0] != 'F' && bytes[0] != 'C' && bytes[0] != 'Z'))
        return refuse("not a Flash movie (no FWS or CWS signature)");
    if (bytes[0] == 'Z')
        return refuse("LZMA-compressed movies (ZWS) are not read");
    if (size > maxMovieBytes)
        return refuse("the file is larger than " + std::to_string(maxMovieBytes >> 20) + " MiB");
    out.version = bytes[3];
    out.compressed = bytes[0] == 'C';
    const uint32_t declared = static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
                              static_cast<uint32_t>(bytes[6]) << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    // The declared length counts the 8 header bytes; a smaller value would wrap in the subtraction
    // below.
    if (declared < 8)
        return refuse("the movie's declared length is shorter than its header");
    const size_t bodySize = declared - 8u;
    std::vector<uint8_t> inflated;
    const uint8_t* body = bytes + 8;
    if (out.compressed) {
        // Only compressed movies need this test, as an uncompressed one cannot declare more than
        // the size checked above.
        if (declared > maxMovieBytes)
            return refuse("the movie is larger than " + std::to_string(maxMovieBytes >> 20) + " MiB");
        if (!inflateFits(size - 8, bodySize))
            return refuse("the file is cut short (its declared length cannot fit in its compressed data)");
        inflated.resize(bodySize);
        if (!inflateExactly(bytes + 8, size - 8, inflated.data(), bodySize))
            return refuse("the compressed movie is broken or cut short");
        body = inflated.data();
    } else if (declared > size) {
        // Bytes beyond the declared length are allowed and not looked at.
        return refuse("the file is cut short (" + std::to_string(size) + " bytes of " + std::to_string(declared) +
                      ")");
    }
    try {
        MovieReader reader(out);
        reader.read(body, bodySize);
    } catch (const Malformed& m) {
        return refuse(m.why);
    } catch (const std::bad_alloc&) {
        return refuse("out of memory");
    }
    return true;
}

} // namespace swf
} // namespace plat
