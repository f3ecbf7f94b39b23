#pragma once
// Small movies for the movie control's tests, written with tools/swfFormat.h,
// a picture to draw them into and a site that keeps what the control tells
// it. Sizes and positions are in pixels.
#include "platform/movie/movie_control.h"
#include "platform/movie/swf_raster.h"
#include "tools/swfFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbxtest {

// Defines shape id: one solid rectangle (x, y, w, h) in the colour (ARGB),
// as DefineShape3 (colours with alpha).
void defineRect(swfFormat::movie& m, uint16_t id, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb);

// A movie of frames frames at rate (8.8 fixed point) on a 100 by 50 stage:
// a 10 by 10 square (0xFFFF0000) at depth 1 that starts at (0, 0) and
// moves 10 pixels right each frame.
swfFormat::movie steppingMovie(int32_t frames, uint16_t rate);

// A movie of one frame on a 20 by 20 stage, covered by a black triangle
// whose long edge runs at a slant: drawn smooth, that edge leaves texels of
// partial alpha; drawn hard, none.
swfFormat::movie slantedEdgeMovie();
// The texels of partial alpha (neither 0 nor 255).
int partialAlphaCount(const std::vector<uint32_t>& texels);

// Writes a movie file into the working directory; the result is its full path.
std::string writeMovieFile(const std::string& name, const std::vector<uint8_t>& bytes);

// A picture the control draws into, cleared to white with alpha 0.
struct MoviePicture {
    MoviePicture(int32_t w, int32_t h) : width(w), height(h), texels(static_cast<size_t>(w) * h, 0x00FFFFFFu) {}
    plat::swf::Canvas canvas() { return plat::swf::Canvas{texels.data(), width, height, width}; }
    uint32_t at(int32_t x, int32_t y) const { return texels[static_cast<size_t>(y) * width + x]; }
    void clear() { texels.assign(texels.size(), 0x00FFFFFFu); }

    int32_t width, height;
    std::vector<uint32_t> texels;
};

// A site that counts the control's invalidations and keeps its log lines;
// an action it is asked to run fails the test.
struct RecordingSite : plat::MovieSite {
    int invalidations = 0;
    std::vector<std::string> lines;
    void invalidate() override { ++invalidations; }
    void log(const std::string& line) override { lines.push_back(line); }
    void fsCommand(const std::string&, const std::string&) override;
    // The lines that hold the text.
    int count(const std::string& text) const;
};

} // namespace tbxtest
