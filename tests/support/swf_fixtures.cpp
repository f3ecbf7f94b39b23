/*
 * Builds small movies in memory, writes movie bytes to disk and counts what a test wants to check
 * in texels or log lines. Shapes are defined in a movie first, then placed by character id, and
 * showFrame() closes each frame.
 */
#include "tests/support/swf_fixtures.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tbxtest {

// Callers give pixels; the shape and its bounds are stored in twips, 20 to a pixel, so a width of
// 10 becomes 200.
void defineRect(swfFormat::movie& m, uint16_t id, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    using swfFormat::twips;
    swfFormat::shape s;
    s.fills.push_back(swfFormat::fillStyle::solid(argb));
    s.rectangle(x * twips, y * twips, w * twips, h * twips, 1);
    m.defineShape(id, s, 3, x * twips, (x + w) * twips, y * twips, (y + h) * twips);
}

swfFormat::movie slantedEdgeMovie() {
    swfFormat::movie m(20, 20, 0x0C00);
    swfFormat::shape tilted;
    tilted.fills.push_back(swfFormat::fillStyle::solid(0xFF000000u));
    tilted.moveTo(0, 0);
    tilted.setFills(0, 1);
    // In twips: 400 is the full 20 pixel side, and 130 is 6.5 pixels, which gives the edge its
    // slant.
    tilted.lineTo(400, 130);
    tilted.lineTo(0, 400);
    tilted.lineTo(0, 0);
    m.defineShape(1, tilted, 3, 0, 400, 0, 400);
    swfFormat::placement put;
    put.character = 1;
    m.place(put);
    m.showFrame();
    return m;
}

int partialAlphaCount(const std::vector<uint32_t>& texels) {
    int n = 0;
    for (uint32_t t : texels)
        n += (t >> 24) != 0 && (t >> 24) != 255;
    return n;
}

void RecordingSite::fsCommand(const std::string&, const std::string&) { ADD_FAILURE() << "no actions are run"; }

int RecordingSite::count(const std::string& text) const {
    int n = 0;
    for (const std::string& l : lines)
        n += l.find(text) != std::string::npos;
    return n;
}

swfFormat::movie steppingMovie(int32_t frames, uint16_t rate) {
    swfFormat::movie m(100, 50, rate);
    defineRect(m, 1, 0, 0, 10, 10, 0xFFFF0000u);
    for (int32_t f = 0; f < frames; ++f) {
        swfFormat::placement p;
        p.depth = 1;
        // Frame 0 places character 1; later frames move what is already at depth 1, with -1 for no
        // new character. Frame 3 puts it at 30 pixels.
        p.move = f > 0;
        p.character = f == 0 ? 1 : -1;
        p.m = swfFormat::matrix::translate(f * 10 * swfFormat::twips, 0);
        m.place(p);
        m.showFrame();
    }
    return m;
}

// name must be relative, since the working directory is put in front of it.
std::string writeMovieFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    writeFile(name, bytes);
    char cwd[4096];
    return std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + name;
}

} // namespace tbxtest
