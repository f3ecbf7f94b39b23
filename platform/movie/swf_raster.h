#pragma once
// Draws the shapes of a movie into a 32-bit picture: each fill of a shape is
// scan-converted with the even-odd rule from its edges (curves flattened to
// lines finer than a quarter pixel), with 1, 2 or 4 samples per pixel row,
// and laid over what the picture holds ("over" with straight alpha): where
// an opaque fill covers a pixel the pixel becomes that colour with alpha
// 0xFF; where a pixel was transparent a faded fill leaves its own colour
// with its own alpha. Solid fills take the colour transform once, bitmap
// fills texel by texel (nearest texel; clipped fills extend their edge
// texels, repeating ones tile).
//
// Numbers from a file can be anything: coordinates that are not finite are
// dropped and all others are clamped before they meet an integer.
#include "platform/movie/swf_movie.h"

#include <cstdint>
#include <vector>

namespace plat {
namespace swf {

// A picture to draw into: ARGB texels (bytes blue, green, red, alpha), rows
// top-down, pitch texels from one row to the next.
struct Canvas {
    uint32_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

class Rasterizer {
public:
    // Samples per pixel row: 1 draws hard edges (a pixel is in or out by its
    // centre), 2 and 4 smooth them. Other numbers are ignored.
    void setRowSamples(int32_t samples);
    int32_t rowSamples() const { return samples_; }

    // Draws a shape of movie through toPixels (the shape's twips to canvas
    // pixels), with the colour transform if there is one.
    void drawShape(const Movie& movie, const Shape& shape, const Matrix& toPixels, const ColourTransform* colour,
                   const Canvas& canvas);

private:
    struct Segment {
        double x0, y0, x1, y1; // y0 < y1
    };

    void addLine(double x0, double y0, double x1, double y1);
    void addEdge(const Edge& e, const Matrix& m);
    void fill(const Movie& movie, const Fill& f, const Matrix& toPixels, const ColourTransform* colour,
              const Canvas& canvas);

    int32_t samples_ = 4;
    double columns_ = 0.0, rows_ = 0.0; // the picture being drawn
    std::vector<Segment> segments_;
    std::vector<uint32_t> active_;
    std::vector<double> crossings_;
    std::vector<float> cover_; // this row's coverage of the pixels ends fall in
    std::vector<float> carry_; // coverage that starts at a pixel and runs on to the right
};

} // namespace swf
} // namespace plat
