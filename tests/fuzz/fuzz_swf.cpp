// Feeds arbitrary bytes to the movie reader and plays what it accepts: the
// movie it reports must hang together, and drawing every kind of frame at
// every quality must stay inside the picture.
#include "platform/movie/movie_control.h"
#include "platform/movie/swf_movie.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Stands in for the movie's host: redraw requests and log lines are dropped, but a command sent to
// the host aborts, so no input may make the movie issue one.
struct QuietSite : plat::MovieSite {
    void invalidate() override {}
    void log(const std::string&) override {}
    void fsCommand(const std::string&, const std::string&) override { abort(); }
};

// The frames must cut the command list into consecutive runs with no gap or overlap, from 0 to its
// end: counts of 2, 0 and 3 need firsts of 0, 2 and 2 and exactly five commands.
void check(const plat::swf::Movie& m) {
    if (m.frames.empty() || m.frameRate == 0)
        abort();
    size_t next = 0;
    for (const plat::swf::Frame& f : m.frames) {
        if (f.first != next || f.first + static_cast<size_t>(f.count) > m.commands.size())
            abort();
        next = f.first + f.count;
    }
    if (next != m.commands.size())
        abort();
    // A shape of -1 passes besides the real indexes; a bitmap fill below has no such exception.
    for (const plat::swf::Command& c : m.commands)
        if (c.shape < -1 || c.shape >= static_cast<int32_t>(m.shapes.size()))
            abort();
    for (const plat::swf::Bitmap& b : m.bitmaps)
        if (b.width <= 0 || b.height <= 0 ||
            b.texels.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height))
            abort();
    for (const plat::swf::Shape& s : m.shapes)
        for (const plat::swf::Fill& f : s.fills)
            if (f.kind == plat::swf::FillKind::Bitmap &&
                (f.bitmap < 0 || f.bitmap >= static_cast<int32_t>(m.bitmaps.size())))
                abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::swf::Movie movie;
    std::string why;
    // A refusal has to give a reason and leave no frames behind.
    if (!plat::swf::readMovie(data, size, movie, &why)) {
        if (why.empty() || !movie.frames.empty())
            abort();
        return 0;
    }
    check(movie);

    QuietSite site;
    plat::MovieControl* control = plat::MovieControl::create(&site);
    // The reader has just accepted these same bytes, so the control must accept them too.
    if (!control->setMovieData(data, size, "fuzz.swf"))
        abort();
    // A picture inside guard texels.
    constexpr int32_t w = 48, h = 32, border = 4, pitch = w + 2 * border;
    std::vector<uint32_t> buffer(static_cast<size_t>(pitch) * (h + 2 * border), 0xDEADBEEFu);
    // The canvas starts at row 4, column 4 of a 56 by 40 buffer, which is texel 4 * 56 + 4 = 228;
    // the pitch of 56 carries each row over the guards at both sides.
    const plat::swf::Canvas canvas{buffer.data() + border * pitch + border, w, h, pitch};
    control->setObjectRects(w, h);
    const int32_t frames = control->frameCount();
    const char* qualities[3] = {"Low", "Medium", "High"};
    int32_t shown = 0;
    // Six frames at most keep a long movie cheap; frames 0 and 3 are drawn at Low, 1 and 4 at
    // Medium, 2 and 5 at High.
    for (int32_t f = 0; f < frames && shown < 6; ++f, ++shown) {
        control->setQuality(qualities[f % 3]);
        control->gotoFrame(f);
        control->draw(canvas);
    }
    // Then a jump to the last frame, past any the loop left out, and one back to the first.
    control->gotoFrame(frames - 1);
    control->draw(canvas);
    control->gotoFrame(0);
    control->draw(canvas);
    for (int32_t y = 0; y < h + 2 * border; ++y)
        for (int32_t x = 0; x < pitch; ++x)
            if ((x < border || x >= border + w || y < border || y >= border + h) &&
                buffer[static_cast<size_t>(y) * pitch + static_cast<size_t>(x)] != 0xDEADBEEFu)
                abort();
    delete control;
    return 0;
}
