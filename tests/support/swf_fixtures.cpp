#include "tests/support/swf_fixtures.h"

#include "tests/support/scratch.h"

#include <unistd.h>

namespace tbxtest {

void defineRect(swfFormat::movie& m, uint16_t id, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    using swfFormat::twips;
    swfFormat::shape s;
    s.fills.push_back(swfFormat::fillStyle::solid(argb));
    s.rectangle(x * twips, y * twips, w * twips, h * twips, 1);
    m.defineShape(id, s, 3, x * twips, (x + w) * twips, y * twips, (y + h) * twips);
}

swfFormat::movie steppingMovie(int32_t frames, uint16_t rate) {
    swfFormat::movie m(100, 50, rate);
    defineRect(m, 1, 0, 0, 10, 10, 0xFFFF0000u);
    for (int32_t f = 0; f < frames; ++f) {
        swfFormat::placement p;
        p.depth = 1;
        p.move = f > 0;
        p.character = f == 0 ? 1 : -1;
        p.m = swfFormat::matrix::translate(f * 10 * swfFormat::twips, 0);
        m.place(p);
        m.showFrame();
    }
    return m;
}

std::string writeMovieFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    writeFile(name, bytes);
    char cwd[4096];
    return std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + name;
}

} // namespace tbxtest
