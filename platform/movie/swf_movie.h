#pragma once
// A Flash movie (".swf") read whole into memory for the movie control: the
// header (frame size, frame rate, frame count), the pictures it defines and
// its timeline as display-list commands frame by frame.
//
// What is read: the plain ("FWS") and zlib-compressed ("CWS") forms; shapes
// (DefineShape, 2 and 3) with solid and bitmap fills and straight and curved
// edges; lossless bitmaps (DefineBitsLossless and DefineBitsLossless2, 8-bit
// palette, 15-bit and 32-bit); PlaceObject2 and RemoveObject2 with matrices
// and colour transforms; ShowFrame; SetBackgroundColor (kept, not painted:
// the control draws transparently). Every other tag is stepped over and
// named once in the movie's notes; actions are never run.
//
// Every length, count and bit field is checked against the bytes that hold
// it, and nothing is allocated from a declared size before that size has
// been checked against the real input or one of the caps below.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
namespace swf {

// Caps on what one movie may hold.
constexpr size_t maxMovieBytes = 64u << 20;  // the file, and the movie once uncompressed
constexpr int32_t maxBitmapSide = 8192;      // pixels
constexpr size_t maxBitmapBytes = 64u << 20; // all bitmaps of a movie, decoded

// Lengths are in twips, twenty to the pixel.
constexpr int32_t twipsPerPixel = 20;

struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
};
// The transform that applies inner first, then outer.
Matrix multiply(const Matrix& outer, const Matrix& inner);
// False for a matrix that has no inverse (or is not finite).
bool invert(const Matrix& m, Matrix& out);

// Colour transform: channel' = channel * mul / 256 + add, clamped to 0..255;
// channels in the order red, green, blue, alpha.
struct ColourTransform {
    int32_t mul[4] = {256, 256, 256, 256};
    int32_t add[4] = {0, 0, 0, 0};
    bool identity() const;
    // Applies the transform to a straight (not premultiplied) ARGB colour.
    uint32_t apply(uint32_t argb) const;
};

// A lossless bitmap: straight ARGB texels, rows top to bottom.
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> texels;
};

// One edge of a shape, in the shape's twips; a curve is a quadratic Bezier
// with control point (cx, cy).
struct Edge {
    double x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;
    bool curve = false;
};

enum class FillKind : uint8_t {
    None,   // a fill the control does not draw (gradients)
    Solid,  // colour
    Bitmap, // bitmap through matrix (bitmap pixels to shape twips)
};

// One fill of a shape with the edges that bound it; the area inside an odd
// number of them is filled.
struct Fill {
    FillKind kind = FillKind::None;
    uint32_t colour = 0; // ARGB, straight
    int32_t bitmap = -1; // index in Movie::bitmaps
    Matrix matrix;
    bool repeat = false; // a repeating bitmap fill (else its edge texels extend)
    std::vector<Edge> edges;
};

struct Shape {
    Rect bounds;
    std::vector<Fill> fills;
};

// A display-list change. Place with hasShape and not move puts a new shape
// at the depth; move changes what is there (and, with hasShape, replaces its
// shape); Remove empties the depth.
struct Command {
    enum Kind : uint8_t { Place, Remove };
    Kind kind = Place;
    uint16_t depth = 0;
    bool move = false;
    bool hasShape = false;
    bool hasMatrix = false;
    bool hasColour = false;
    bool isMask = false; // a clipping layer: kept off the picture
    int32_t shape = -1;  // index in Movie::shapes; -1 for a character this reader has not (or cannot) read
    Matrix matrix;
    ColourTransform colour;
};

// The commands of one frame: Movie::commands[first, first + count).
struct Frame {
    uint32_t first = 0;
    uint32_t count = 0;
};

struct Movie {
    int32_t version = 0;
    bool compressed = false;
    Rect frame;               // the stage, in twips
    uint16_t frameRate = 0;   // frames a second, 8.8 fixed point (0x1800 is 24)
    uint16_t declaredFrames = 0;
    bool hasBackground = false;
    uint32_t background = 0;  // ARGB (opaque); read and not painted
    std::vector<Bitmap> bitmaps;
    std::vector<Shape> shapes;
    std::vector<Command> commands;
    std::vector<Frame> frames; // at least one in a movie that was read
    size_t depthsUsed = 0;     // how many different depths the timeline places at
    std::vector<std::string> notes; // what the file holds and the control does not show, each once
};

// Reads a whole movie file held in memory. On failure the result is false,
// out is empty and why says what is wrong.
bool readMovie(const void* data, size_t size, Movie& out, std::string* why = nullptr);

// The name of a tag code ("DoAction"), or "" for one this reader does not name.
const char* tagName(uint32_t code);

} // namespace swf
} // namespace plat
