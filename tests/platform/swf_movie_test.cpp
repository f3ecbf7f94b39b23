// Movie files read and drawn by the movie control's reader and rasterizer:
// both file forms, every way a file can be cut short or lie about itself,
// fills, curves, bitmaps, colour transforms and the display list.
#include "platform/movie/movie_control.h"
#include "platform/movie/swf_movie.h"
#include "platform/movie/swf_raster.h"
#include "tests/support/swf_fixtures.h"
#include "tools/swfFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using swfFormat::twips;
using tbxtest::MoviePicture;

using Site = tbxtest::RecordingSite;

// A control showing the movie (from bytes) at frame, drawn into a picture.
struct Shown {
    // The control holds on to the site's address, so site is declared first, and the destructor
    // deletes the control while site still exists.
    Site site;
    plat::MovieControl* control = plat::MovieControl::create(&site);
    MoviePicture picture;

    // Loads the bytes, sets size and quality, then draws the frame, so a test can read pixels
    // straight after construction. site.lines.back() is evaluated just when loading fails and
    // counts on a line having been logged by then.
    Shown(const std::vector<uint8_t>& file, int32_t w, int32_t h, int32_t frame = 0,
          const char* quality = "High")
        : picture(w, h) {
        EXPECT_TRUE(control->setMovieData(file.data(), file.size(), "test.swf")) << site.lines.back();
        control->setObjectRects(w, h);
        control->setQuality(quality);
        show(frame);
    }
    ~Shown() { delete control; }
    // Clearing before each draw keeps pixels of the frame shown before from passing for this
    // one's.
    void show(int32_t frame) {
        EXPECT_TRUE(control->gotoFrame(frame));
        picture.clear();
        EXPECT_TRUE(control->draw(picture.canvas()));
    }
    uint32_t at(int32_t x, int32_t y) const { return picture.at(x, y); }
};

// x and y are whole pixels and become twips, twentieths of a pixel, so 5 turns into 100. Callers
// change the returned placement when they need a colour transform, a mask or another matrix.
swfFormat::placement put(uint16_t depth, int32_t character, int32_t x = 0, int32_t y = 0) {
    swfFormat::placement p;
    p.depth = depth;
    p.character = character;
    p.m = swfFormat::matrix::translate(x * twips, y * twips);
    return p;
}

// A circle of radius r pixels about (cx, cy) from eight quadratic curves.
swfFormat::shape circle(double cx, double cy, double r, uint32_t argb) {
    swfFormat::shape s;
    s.fills.push_back(swfFormat::fillStyle::solid(argb));
    // k is the distance from the centre to the control points. The tangents at both ends of a 45
    // degree arc meet at r / cos(22.5 degrees), so a radius of 16 gives about 17.32.
    const double pi = 3.14159265358979323846, k = r / std::cos(pi / 8);
    auto tw = [](double v) { return static_cast<int32_t>(std::lround(v * twips)); };
    s.moveTo(tw(cx + r), tw(cy));
    // Fill numbers count from 1, and 0 means no fill. The path goes round in one direction, so the
    // inside stays on the same side of it and one setting serves all eight curves.
    s.setFills(0, 1);
    for (int i = 1; i <= 8; ++i) {
        // a is the angle where this arc ends and m the angle halfway along it, where the control
        // point lies. The last arc ends at 2 pi, which rounds to the starting twip, so the outline
        // closes.
        const double a = i * pi / 4, m = a - pi / 8;
        s.curveTo(tw(cx + k * std::cos(m)), tw(cy + k * std::sin(m)), tw(cx + r * std::cos(a)),
                  tw(cy + r * std::sin(a)));
    }
    return s;
}

// Red follows the column and green the row, so shifted or swapped sampling changes the colours. In
// the 8 by 6 picture used here, column 7 gives 280, which leaves 24 in red; the carry falls on
// alpha bits that are already set. Rows stop at 200 and do not spill into red.
std::vector<uint32_t> pattern(int32_t w, int32_t h) {
    std::vector<uint32_t> t;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            t.push_back(0xFF000000u | static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 40) << 8 | 0x55u);
    return t;
}

// A movie of every kind of picture the control draws.
swfFormat::movie everything() {
    swfFormat::movie m(64, 48, 0x0C00);
    m.defineShape(1, circle(20, 20, 14, 0xFF20A0E0u), 3, 0, 40 * twips, 0, 40 * twips);
    std::vector<uint32_t> t = pattern(8, 6);
    t[3] = 0x80FF0000u; // one half-transparent texel
    // Tag version 2 is the bitmap form that carries alpha, which the half-transparent texel at
    // column 3 of the top row needs. Format 5 stores four bytes for each pixel.
    m.defineBits(2, 8, 6, t, 2, 5);
    swfFormat::shape b;
    // The matrix leads from texels to twips, so a scale of 2.0 * twips makes a texel two pixels
    // wide. The 8 by 6 bitmap thus covers 16 by 12 pixels of the 30 pixel square, and as it does
    // not repeat, its edge texels fill the rest.
    b.fills.push_back(swfFormat::fillStyle::bitmapFill(2, swfFormat::matrix::rotate(0.4, 2.0 * twips, 0, 0), false));
    b.rectangle(-10 * twips, -10 * twips, 30 * twips, 30 * twips, 1);
    m.defineShape(3, b, 3, -10 * twips, 20 * twips, -10 * twips, 20 * twips);
    tbxtest::defineRect(m, 4, 0, 0, 20, 8, 0xFFFFFF00u);
    m.place(put(1, 1));
    // Moved to (36, 16), the turned bitmap's square spans x 26 to 56. The circle reaches x 34, so
    // the two overlap and the picture includes blending over drawn pixels.
    m.place(put(2, 3, 36, 16));
    swfFormat::placement faded = put(3, 4, 10, 36);
    faded.colour = swfFormat::cxform::alpha(0.5);
    m.place(faded);
    m.showFrame();
    return m;
}

// Counts pixels with any alpha at all. A cleared pixel is 0x00FFFFFF, so its colour bits say
// nothing about whether something was drawn there.
int drawnPixels(const MoviePicture& p) {
    int n = 0;
    for (uint32_t t : p.texels)
        n += (t >> 24) != 0;
    return n;
}

} // namespace

TEST(SwfMovie, PlainAndCompressedFormsDrawTheSamePixels) {
    const swfFormat::movie m = everything();
    Shown plain(m.file(false), 64, 48), packed(m.file(true), 64, 48);
    EXPECT_FALSE(plain.control->movie().compressed);
    EXPECT_TRUE(packed.control->movie().compressed);
    // Two blank pictures would also compare equal, so a floor is set first. The circle alone
    // covers about 616 pixels (pi * 14 * 14), and the bitmap square adds more.
    EXPECT_GT(drawnPixels(plain.picture), 600);
    EXPECT_EQ(plain.picture.texels, packed.picture.texels);
}

TEST(SwfMovie, EveryCutShortFormIsRefused) {
    const swfFormat::movie m = everything();
    const std::vector<uint8_t> body = m.body();
    plat::swf::Movie out;
    for (const bool compressed : {false, true}) {
        const std::vector<uint8_t> file = m.file(compressed);
        // This good read also fills out, so the first refusal below has to empty it again for the
        // check on frames to hold.
        ASSERT_TRUE(plat::swf::readMovie(file.data(), file.size(), out));
        // The file cut anywhere.
        for (size_t n = 0; n < file.size(); ++n) {
            std::string why;
            const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
            EXPECT_FALSE(plat::swf::readMovie(cut.data(), cut.size(), out, &why)) << n;
            EXPECT_FALSE(why.empty());
            EXPECT_TRUE(out.frames.empty());
        }
        // The body cut anywhere behind a header that tells the cut length:
        // the tags themselves are cut short.
        for (size_t n = 0; n < body.size(); ++n) {
            const std::vector<uint8_t> part(body.begin(), body.begin() + static_cast<long>(n));
            swfFormat::bitWriter w;
            w.u8(compressed ? 'C' : 'F');
            w.u8('W');
            w.u8('S');
            w.u8(8);
            // The length counts the eight header bytes and the body before compression, so both
            // forms tell the same number for the same cut. With the length right, the refusal has
            // to come from reading the body.
            w.u32(static_cast<uint32_t>(part.size() + 8));
            w.raw(compressed ? swfFormat::zlibCompress(part) : part);
            EXPECT_FALSE(plat::swf::readMovie(w.bytes.data(), w.bytes.size(), out)) << n;
        }
    }
}

TEST(SwfMovie, MalformedMoviesAreRefusedWithAReason) {
    // Takes the form letter and the length as given, so a case can make the header disagree with
    // the bytes behind it.
    auto header = [](char form, uint32_t length, const std::vector<uint8_t>& rest) {
        swfFormat::bitWriter w;
        w.u8(static_cast<uint8_t>(form));
        w.u8('W');
        w.u8('S');
        w.u8(8);
        w.u32(length);
        w.raw(rest);
        return w.bytes;
    };
    // Puts one tag body into an otherwise good movie, so that a refusal comes down to that tag.
    auto withTag = [](uint32_t code, const std::vector<uint8_t>& body) {
        swfFormat::movie m(10, 10, 0x0C00);
        m.tag(code, body, true);
        m.showFrame();
        return m.file(false);
    };
    // Writes the id, format, size and compressed pixels of a lossless bitmap. The pixel count is
    // not checked against w and h, which lets a case give too few. Format 3 would also need a byte
    // for its palette size, so this helper does not suit it.
    auto bitmapTag = [](uint8_t format, uint32_t w, uint32_t h, const std::vector<uint8_t>& pixels) {
        swfFormat::bitWriter b;
        b.u16(1);
        b.u8(format);
        b.u16(w);
        b.u16(h);
        b.raw(swfFormat::zlibCompress(pixels));
        return b.bytes;
    };
    std::vector<uint8_t> noRate = swfFormat::movie(10, 10, 0).file(false);
    // Equal top and bottom leave the frame with its width but no height.
    swfFormat::movie flat(10, 10, 0x0C00);
    flat.yMax = flat.yMin;
    // The second false leaves out the End tag, so bytes added at the end are read as the next tag.
    std::vector<uint8_t> longTag = swfFormat::movie(10, 10, 0x0C00).file(false, false);
    // The first two bytes make 0x0FFF, low byte first. The upper ten bits give tag 63, and the
    // lower six, all set, say that a four-byte length follows: 0x7FFFFFFF.
    for (uint8_t b : {0xFFu, 0x0Fu, 0xFFu, 0xFFu, 0xFFu, 0x7Fu}) // tag 63, long header, 2^31 - 1 bytes
        longTag.push_back(b);
    // Takes the added bytes into the length in the header. Just its lowest byte is set, which is
    // enough while the file stays under 256 bytes.
    longTag[4] = static_cast<uint8_t>(longTag.size());
    std::vector<uint8_t> shortLong = swfFormat::movie(10, 10, 0x0C00).file(false, false);
    // 0x007F is tag 1 with all six length bits set, so four length bytes should follow, but there
    // is one, 0x10.
    shortLong.push_back(0x7F); // a long header with its length missing
    shortLong.push_back(0x00);
    shortLong.push_back(0x10);
    shortLong[4] = static_cast<uint8_t>(shortLong.size());
    swfFormat::shape badFill;
    badFill.fills.push_back(swfFormat::fillStyle::solid(0xFF000000u));
    badFill.fills[0].type = 0x99;
    swfFormat::movie badFillMovie(10, 10, 0x0C00);
    badFillMovie.defineShape(1, badFill, 3, 0, 20, 0, 20);
    // A shape whose records run out inside its tag.
    swfFormat::shape cutShape = circle(5, 5, 4, 0xFF000000u);
    swfFormat::bitWriter cutShapeBody;
    cutShapeBody.u16(1);
    swfFormat::writeRect(cutShapeBody, 0, 200, 0, 200);
    cutShape.write(cutShapeBody, 3);
    // The tag is built from the shortened body, so its own length is right and the reader runs out
    // in the middle of the shape records, not at the end of the file.
    cutShapeBody.bytes.resize(cutShapeBody.bytes.size() - 3);
    const std::vector<uint8_t> cutPlace = {0x06, 0x01, 0x00, 0x01}; // character and matrix flagged, id cut short
    // Deflate expands at most about 1032 to 1, so these few bytes cannot give the 60 MB claimed
    // below. The 65 MB case brings 70000 bytes, which at that rate could give about 72 MB, so
    // there it is the cap that has to refuse.
    const std::vector<uint8_t> tinyZlib = swfFormat::zlibCompress(std::vector<uint8_t>(16, 0));

    // why is a piece of the expected reason, so a row also proves which check refused the file.
    // The sizes are picked to reach one check: 9000 by 1 comes with its full 36000 bytes, leaving
    // just the width to refuse, while 4 by 4 needs 64 bytes and gets 60.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* why;
    } cases[] = {
        {"a picture", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "no FWS or CWS signature"},
        {"too short", {'F', 'W', 'S', 8}, "too short"},
        {"LZMA", header('Z', 100, std::vector<uint8_t>(20, 0)), "LZMA"},
        {"a length shorter than the header", header('F', 4, std::vector<uint8_t>(20, 0)), "shorter than its header"},
        {"a longer length than the file", header('F', 1000, std::vector<uint8_t>(20, 0)), "cut short"},
        {"a compressed length beyond what its data can give", header('C', 60u << 20, tinyZlib), "cannot fit"},
        {"a compressed length beyond the cap", header('C', 65u << 20, std::vector<uint8_t>(70000, 0)), "larger than"},
        {"a broken compressed stream", header('C', 100, std::vector<uint8_t>(50, 0xAB)), "broken or cut short"},
        {"frame rate 0", noRate, "frame rate is 0"},
        {"a frame of no size", flat.file(false), "frame has no size"},
        {"a tag longer than the file", longTag, "longer than what is left"},
        {"a long tag header cut short", shortLong, "long header that is cut short"},
        {"no End tag", swfFormat::movie(10, 10, 0x0C00).file(false, false), "without its End tag"},
        {"a fill of unknown kind", badFillMovie.file(false), "unknown kind"},
        {"a shape cut short", withTag(32, cutShapeBody.bytes), "DefineShape3 is cut short"},
        {"PlaceObject2 cut short", withTag(26, cutPlace), "PlaceObject2 is cut short"},
        {"RemoveObject2 cut short", withTag(28, {0x01}), "RemoveObject2 is cut short"},
        {"a bitmap too large for its data", withTag(36, bitmapTag(5, 8192, 8192, {1, 2, 3})), "cannot fit"},
        {"a bitmap too wide", withTag(36, bitmapTag(5, 9000, 1, std::vector<uint8_t>(36000, 0))), "out of range"},
        {"a bitmap of no size", withTag(20, bitmapTag(5, 0, 4, {})), "out of range"},
        {"an unknown bitmap format", withTag(20, bitmapTag(7, 2, 2, std::vector<uint8_t>(16, 0))), "unknown bitmap"},
        {"15-bit pixels with alpha", withTag(36, bitmapTag(4, 2, 2, std::vector<uint8_t>(8, 0))), "15-bit"},
        {"fewer pixels than the size", withTag(20, bitmapTag(5, 4, 4, std::vector<uint8_t>(60, 0))),
         "broken or short"},
        {"a bitmap tag cut short", withTag(20, {1, 0, 5, 4}), "DefineBitsLossless is cut short"},
    };
    for (const auto& c : cases) {
        plat::swf::Movie out;
        std::string why;
        EXPECT_FALSE(plat::swf::readMovie(c.file.data(), c.file.size(), out, &why)) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        EXPECT_TRUE(out.shapes.empty() && out.frames.empty()) << c.name;
    }
}

TEST(SwfMovie, OpaqueFillsDrawWithFullAlphaAndLeaveTheRestAlone) {
    swfFormat::movie m(100, 50, 0x0C00);
    tbxtest::defineRect(m, 1, 10, 5, 20, 10, 0xFF3366CCu);
    m.place(put(1, 1));
    m.showFrame();
    // The rectangle's edges lie on whole pixels, so smoothing has nothing to blend and the three
    // qualities must agree exactly.
    for (const char* quality : {"Low", "Medium", "High"}) {
        Shown s(m.file(false), 100, 50, 0, quality);
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 100; ++x) {
                // The right and bottom edges are outside: x 10 with width 20 covers columns 10 to
                // 29.
                const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
                ASSERT_EQ(s.at(x, y), inside ? 0xFF3366CCu : 0x00FFFFFFu) << quality << " " << x << "," << y;
            }
    }
    // The frame is scaled to fill the picture; a canvas smaller than the
    // picture rectangle is clipped.
    Shown big(m.file(false), 200, 100);
    // At twice the size the rectangle covers x 20 to 59 and y 10 to 29. The four points are its
    // first and last pixels and the neighbours just beyond its left and right edges.
    EXPECT_EQ(big.at(20, 10), 0xFF3366CCu);
    EXPECT_EQ(big.at(59, 29), 0xFF3366CCu);
    EXPECT_EQ(big.at(60, 29), 0x00FFFFFFu);
    EXPECT_EQ(big.at(19, 10), 0x00FFFFFFu);
    // The control still has its 200 by 100 rectangle, so this canvas receives the top left corner
    // of that picture. Were the frame scaled to 25 by 12 instead, the rectangle would end near x 7
    // and (24, 11) would be blank.
    MoviePicture small(25, 12);
    EXPECT_TRUE(big.control->draw(small.canvas()));
    EXPECT_EQ(small.at(24, 11), 0xFF3366CCu);
    EXPECT_EQ(small.at(19, 11), 0x00FFFFFFu);
}

TEST(SwfMovie, CurvedEdgesAreFlattenedSmoothly) {
    swfFormat::movie m(64, 48, 0x0C00);
    m.defineShape(1, circle(32, 24, 16, 0xFF00FF00u), 3, 16 * twips, 48 * twips, 8 * twips, 40 * twips);
    m.place(put(1, 1));
    m.showFrame();
    // About 804 pixels, so the 2 percent allowed below is some 16 pixels. That leaves room for
    // flattening and sampling but not for a circle drawn as a coarse polygon.
    const double area = 3.14159265358979 * 16 * 16;
    for (const char* quality : {"Low", "High"}) {
        Shown s(m.file(true), 64, 48, 0, quality);
        double covered = 0;
        int partial = 0;
        for (uint32_t t : s.picture.texels) {
            // Adds up alpha as a share of a pixel, so a half-covered edge pixel counts as a half.
            // The colour must stay pure green at any alpha: coverage goes into alpha and does not
            // darken the colour.
            covered += (t >> 24) / 255.0;
            partial += (t >> 24) != 0 && (t >> 24) != 255;
            if (t >> 24) {
                EXPECT_EQ(t & 0x00FFFFFFu, 0x00FF00u);
            }
        }
        EXPECT_NEAR(covered, area, area * 0.02) << quality;
        EXPECT_EQ(s.at(32, 24), 0xFF00FF00u);
        // The circle's top is at y 24 - 16 = 8, so this is the first row above it.
        EXPECT_EQ(s.at(32, 7), 0x00FFFFFFu);
        EXPECT_EQ(s.at(19, 11), 0x00FFFFFFu); // outside, near the bounding box's corner
        if (std::string(quality) == "Low")
            EXPECT_EQ(partial, 0) << "hard edges";
        else
            EXPECT_GT(partial, 40) << "smooth edges";
    }
}

TEST(SwfMovie, AColourTransformsAlphaFadesABitmap) {
    swfFormat::movie m(40, 20, 0x0C00);
    m.defineBits(1, 4, 4, std::vector<uint32_t>(16, 0xFF40C080u), 1, 5);
    tbxtest::defineRect(m, 2, 0, 0, 40, 10, 0xFF000000u); // black under the top half
    m.place(put(1, 2));
    const struct {
        int32_t x, y;
        // The bitmap's own alpha is full in each case, so whatever shows through comes from this
        // transform.
        swfFormat::cxform colour;
    } placed[] = {
        {0, 10, swfFormat::cxform::alpha(0.5)},  // over nothing
        {0, 0, swfFormat::cxform::alpha(0.5)},   // over black
        {10, 10, swfFormat::cxform::alpha(0.0)}, // gone
        {20, 10, [] {
             swfFormat::cxform c;
             // Red is 0x40, or 64, and 64 + 300 must stop at 255 instead of wrapping. With blue
             // multiplied by 0 and green left alone, 0xFF40C080 becomes 0xFFFFC000.
             c.add[0] = 300; // red beyond full
             c.mul[2] = 0;   // no blue
             return c;
         }()},
    };
    // Depth 1 holds the black rectangle, so the bitmaps start at 2 and are drawn over it.
    uint16_t depth = 2;
    for (const auto& p : placed) {
        swfFormat::placement b = put(depth++, 1, p.x, p.y);
        b.colour = p.colour;
        m.place(b);
    }
    m.showFrame();
    Shown s(m.file(false), 40, 20);
    EXPECT_EQ(s.at(1, 11), 0x7F40C080u); // 255 * 128 / 256
    // Over opaque black the result is opaque and the colours are halved: 0x40, 0xC0 and 0x80
    // become 0x20, 0x60 and 0x40. Over nothing, as in the line before, the colour stays whole and
    // alpha carries the fade.
    EXPECT_EQ(s.at(1, 1), 0xFF206040u);
    EXPECT_EQ(s.at(11, 11), 0x00FFFFFFu);
    EXPECT_EQ(s.at(21, 11), 0xFFFFC000u);
    EXPECT_EQ(s.at(30, 1), 0xFF000000u);
}

TEST(SwfMovie, LosslessBitmapsOfEveryFormDecodeToTheirTexels) {
    // Five wide: palette and 15-bit rows are padded to four bytes.
    const std::vector<uint32_t> opaque = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u,
                                          0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFF00u, 0xFF000000u, 0xFFFFFFFFu};
    std::vector<uint32_t> alpha = opaque;
    // In this form SWF stores colours already multiplied by alpha. Channels of 0 and 255 survive
    // that exactly: 255 at alpha 128 is stored as 128 and scales back to 255.
    alpha[1] = 0x80FFFFFFu;
    alpha[2] = 0x00000000u;
    alpha[6] = 0x80000000u;
    // A palette row of 5 bytes is padded to 8 and a 15-bit row of 10 to 12, so the second row
    // shows whether the padding is skipped. Channels of 0 or 255 also fit five bits without loss.
    // There is no row for version 2 with format 4, since the reader refuses 15-bit pixels with
    // alpha.
    const struct {
        int tagVersion, format;
        const std::vector<uint32_t>& texels;
    } cases[] = {{1, 3, opaque}, {1, 4, opaque}, {1, 5, opaque}, {2, 3, alpha}, {2, 5, alpha}};
    for (const auto& c : cases) {
        swfFormat::movie m(20, 10, 0x0C00);
        m.defineBits(1, 5, 2, c.texels, c.tagVersion, c.format);
        m.place(put(1, 1, 3, 4)); // a bitmap placed by itself shows 1:1
        m.showFrame();
        Shown s(m.file(true), 20, 10);
        const auto& bitmaps = s.control->movie().bitmaps;
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0].texels, c.texels) << c.tagVersion << "/" << c.format;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                const uint32_t t = c.texels[static_cast<size_t>(y) * 5 + x];
                // A texel of alpha 0 must leave the cleared pixel as it was, not write its own
                // zeros there. Other texels land on an empty pixel and so keep their colour and
                // alpha.
                const uint32_t expected = (t >> 24) == 0 ? 0x00FFFFFFu : t;
                EXPECT_EQ(s.at(3 + x, 4 + y), expected) << c.tagVersion << "/" << c.format << " " << x << "," << y;
            }
        // The first pixel to the right of the bitmap, at x 3 + 5.
        EXPECT_EQ(s.at(8, 4), 0x00FFFFFFu);
    }
}

TEST(SwfMovie, BitmapFillsRepeatOrExtendTheirEdges) {
    const std::vector<uint32_t> texels = {0xFF110000u, 0xFF220000u, 0xFF330000u, 0xFF440000u}; // 2 by 2
    for (const bool repeat : {true, false}) {
        swfFormat::movie m(6, 2, 0x0C00);
        m.defineBits(1, 2, 2, texels, 1, 5);
        swfFormat::shape s;
        // A scale of twips makes one texel one pixel, so the 2 texel bitmap runs out after two of
        // the six columns.
        s.fills.push_back(swfFormat::fillStyle::bitmapFill(1, swfFormat::matrix::scale(twips, twips), repeat));
        s.rectangle(0, 0, 6 * twips, 2 * twips, 1);
        m.defineShape(2, s, 2, 0, 6 * twips, 0, 2 * twips);
        m.place(put(1, 2));
        m.showFrame();
        Shown shown(m.file(false), 6, 2);
        // Six pixels to a row, two rows. Repeating takes the column modulo 2; extending holds the
        // last column from x 1 onwards. The rows match the bitmap's height, so just the horizontal
        // direction is tried.
        const std::vector<uint32_t> tiled = {0xFF110000u, 0xFF220000u, 0xFF110000u, 0xFF220000u, 0xFF110000u,
                                             0xFF220000u, 0xFF330000u, 0xFF440000u, 0xFF330000u, 0xFF440000u,
                                             0xFF330000u, 0xFF440000u};
        const std::vector<uint32_t> extended = {0xFF110000u, 0xFF220000u, 0xFF220000u, 0xFF220000u,
                                                0xFF220000u, 0xFF220000u, 0xFF330000u, 0xFF440000u,
                                                0xFF440000u, 0xFF440000u, 0xFF440000u, 0xFF440000u};
        EXPECT_EQ(shown.picture.texels, repeat ? tiled : extended);
    }
}

TEST(SwfMovie, TheDisplayListPlacesMovesReplacesAndRemovesByDepth) {
    swfFormat::movie m(40, 10, 0x0C00);
    tbxtest::defineRect(m, 1, 0, 0, 10, 10, 0xFFFF0000u);
    tbxtest::defineRect(m, 2, 0, 0, 10, 10, 0xFF0000FFu);
    tbxtest::defineRect(m, 3, 0, 0, 10, 10, 0xFF00FF00u);
    m.place(put(2, 2, 5)); // placed first, but deeper: drawn over depth 1
    m.place(put(1, 1, 0));
    m.showFrame();
    swfFormat::placement move;
    move.depth = 1;
    // A move without a character changes what already sits at that depth: red goes from x 0 to x
    // 20.
    move.move = true;
    move.m = swfFormat::matrix::translate(20 * twips, 0);
    m.place(move);
    m.showFrame();
    swfFormat::placement replace;
    replace.depth = 2;
    // With both move and a character, the object at the depth is swapped. Blue stood at x 5 to 15,
    // so green must show at x 7 and not at x 2, where it would appear if the matrix were lost.
    replace.move = true;
    replace.character = 3; // keeps its matrix
    m.place(replace);
    m.showFrame();
    m.remove(1);
    m.remove(9); // nothing there
    m.showFrame();
    m.showFrame(); // nothing changes

    // The colour at x 2, 7, 22 and 32 in each frame.
    const uint32_t none = 0x00FFFFFFu, red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;
    const std::vector<uint32_t> expected[] = {
        {red, blue, none, none},
        {none, blue, red, none},
        {none, green, red, none},
        {none, green, none, none},
        {none, green, none, none},
    };
    Shown s(m.file(false), 40, 10);
    // Stops the test on a wrong count, as the frame numbers below index the five rows of expected.
    ASSERT_EQ(s.control->frameCount(), 5);
    // Goes forwards, then back from 4 to 1 and 0, which fails if later changes stay in the list.
    // The jump from 0 to 3 must still apply the move and the replacement of the frames between.
    for (const int32_t frame : {0, 1, 2, 3, 4, 1, 0, 3}) {
        s.show(frame);
        EXPECT_EQ((std::vector<uint32_t>{s.at(2, 5), s.at(7, 5), s.at(22, 5), s.at(32, 5)}), expected[frame])
            << frame;
    }
}

TEST(SwfMovie, NewStyleGroupsNumberTheirOwnFills) {
    swfFormat::movie m(30, 10, 0x0C00);
    swfFormat::shape s;
    s.fills.push_back(swfFormat::fillStyle::solid(0xFFFF0000u));
    s.rectangle(0, 0, 10 * twips, 10 * twips, 1);
    // The new list takes the place of the old one, so numbers start again at 1. Were the lists
    // joined, 2 would mean green and 1 still red, and the last two rectangles would have the wrong
    // colours.
    s.newStyles({swfFormat::fillStyle::solid(0xFF00FF00u), swfFormat::fillStyle::solid(0xFF0000FFu)});
    s.rectangle(10 * twips, 0, 10 * twips, 10 * twips, 2);
    s.rectangle(20 * twips, 0, 10 * twips, 10 * twips, 1);
    m.defineShape(1, s, 2, 0, 30 * twips, 0, 10 * twips);
    m.place(put(1, 1));
    m.showFrame();
    Shown shown(m.file(false), 30, 10);
    EXPECT_EQ(shown.at(5, 5), 0xFFFF0000u);
    EXPECT_EQ(shown.at(15, 5), 0xFF0000FFu);
    EXPECT_EQ(shown.at(25, 5), 0xFF00FF00u);
}

TEST(SwfMovie, WhatIsNotShownIsNamedOnceInTheLog) {
    swfFormat::movie m(30, 10, 0x0C00);
    m.background(0x123456);
    m.tag(69, {0, 0, 0, 0}); // FileAttributes
    swfFormat::shape g;
    g.fills.push_back(swfFormat::fillStyle::gradient(0xFFFF0000u, 0xFF0000FFu));
    g.lineColours.push_back(0xFF00FF00u);
    g.rectangle(0, 0, 10 * twips, 10 * twips, 1);
    g.setLine(1);
    g.lineTo(5 * twips, 5 * twips);
    m.defineShape(1, g, 3, 0, 10 * twips, 0, 10 * twips);
    tbxtest::defineRect(m, 2, 10, 0, 10, 10, 0xFF00FF00u);
    m.place(put(1, 1));
    swfFormat::placement mask = put(2, 2);
    // A clip depth turns the placement into a mask for the depths up to 5. It comes last in the
    // tag, so the reader has to step over the ratio and the name to find it.
    mask.clipDepth = 5;
    mask.name = "mask";
    mask.ratio = 7;
    m.place(mask);
    // Both tags come in two frames, so a count of 1 below shows that the second occurrence is not
    // logged again.
    for (int i = 0; i < 2; ++i) {
        m.tag(12, {0x07, 0x00}); // DoAction: play
        m.tag(999, {1, 2, 3});
        m.showFrame();
    }
    Shown s(m.file(false), 30, 10);
    EXPECT_TRUE(s.control->movie().hasBackground);
    // The file gives three colour bytes and the reader adds full alpha. The colour is kept in the
    // movie but not painted, as the pixel count at the end shows.
    EXPECT_EQ(s.control->movie().background, 0xFF123456u);
    EXPECT_EQ(s.site.count("info::Flash::movie \"test.swf\": DoAction skipped (actions are not run)\n"), 1);
    EXPECT_EQ(s.site.count("tag 999 skipped"), 1);
    EXPECT_EQ(s.site.count("FileAttributes skipped"), 1);
    EXPECT_EQ(s.site.count("gradient fills are not drawn"), 1);
    EXPECT_EQ(s.site.count("lines (shape outlines) are not drawn"), 1);
    EXPECT_EQ(s.site.count("masks"), 1);
    // Skipped content is no failure, so nothing may be logged as an error.
    EXPECT_EQ(s.site.count("ERROR"), 0);
    // No background, no gradient, no line, no mask: nothing at all.
    EXPECT_EQ(drawnPixels(s.picture), 0);
}

TEST(SwfMovie, NumbersFromTheFileCannotLeadOutsideThePicture) {
    // Matrices at the ends of their ranges, a shape far away, a bitmap fill
    // whose matrix has no inverse: nothing is drawn outside the canvas.
    swfFormat::movie m(20, 20, 0x0C00);
    // Reaches five pixels past the 20 by 20 frame on each side, so even unscaled it would need
    // clipping.
    tbxtest::defineRect(m, 1, -5, -5, 30, 30, 0xFFFFFFFFu);
    m.defineBits(2, 2, 2, std::vector<uint32_t>(4, 0xFF00FF00u), 1, 5);
    swfFormat::shape flat;
    // Drawing a bitmap fill means going from a pixel back to a texel, and a scale of 0 offers no
    // way back.
    flat.fills.push_back(swfFormat::fillStyle::bitmapFill(2, swfFormat::matrix::scale(0.0, 0.0), true));
    flat.rectangle(0, 0, 20 * twips, 20 * twips, 1);
    m.defineShape(3, flat, 3, 0, 20 * twips, 0, 20 * twips);
    // SWF keeps scales in 16.16 fixed point, where 16383 is 1073676288. Multiplied by a corner 500
    // twips out, that is far beyond 32 bits, so the arithmetic must not wrap back into the
    // picture.
    const swfFormat::matrix extremes[] = {
        swfFormat::matrix::scale(16383.0, 16383.0),
        swfFormat::matrix::scale(-16383.0, 0.00002, -1073741823, 1073741823),
        swfFormat::matrix::rotate(1.0, 16000.0, 0, 0),
    };
    uint16_t depth = 1;
    for (const auto& x : extremes) {
        swfFormat::placement p = put(depth++, 1);
        p.m = x;
        m.place(p);
    }
    m.place(put(depth, 3));
    m.showFrame();
    // A canvas inside a larger buffer: the guard texels around it stay.
    std::vector<uint32_t> buffer(30 * 30, 0xDEADBEEFu);
    // Starts at row 5, column 5 of a 30 by 30 buffer, which leaves five guard texels on every
    // side. The last number is the row stride in texels: stepping by the width of 20 instead would
    // start the second row in the right-hand guard and be caught.
    plat::swf::Canvas inner{buffer.data() + 5 * 30 + 5, 20, 20, 30};
    Site site;
    plat::MovieControl* c = plat::MovieControl::create(&site);
    const std::vector<uint8_t> file = m.file(false);
    ASSERT_TRUE(c->setMovieData(file.data(), file.size(), "far.swf"));
    c->setObjectRects(20, 20);
    EXPECT_TRUE(c->draw(inner));
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            if (x < 5 || x >= 25 || y < 5 || y >= 25) {
                // Just the guard is compared. What the extreme matrices draw inside the canvas is
                // left open.
                ASSERT_EQ(buffer[static_cast<size_t>(y) * 30 + x], 0xDEADBEEFu) << x << "," << y;
            }
    delete c;
}
