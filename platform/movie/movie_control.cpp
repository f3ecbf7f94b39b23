/*
 * Loads a movie into memory and turns elapsed time into a shown frame. Playing rests on an anchor,
 * a frame and the timer value at which it was shown: service works out the frame due from it, and
 * seek applies the frames' commands to the display list, which draw then paints. Those commands
 * are changes to the list, so frames passed over on the way forward must still be applied in
 * order.
 */
#include "platform/movie/movie_control.h"

#include "platform/timer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// Milliseconds of 8.8 fixed-point frames: one frame lasts 256000 / rate ms.
constexpr uint64_t kMsFrameUnits = 256000;

// Reads a whole regular file of at most the movie cap.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a file";
    } else if (static_cast<uint64_t>(st.st_size) > swf::maxMovieBytes) {
        why = "the file is larger than " + std::to_string(swf::maxMovieBytes >> 20) + " MiB";
    } else {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 means the file ended before the size fstat gave; got then stays short
            // and the load fails.
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ok = got == out.size();
        if (!ok)
            why = "the file could not be read whole";
    }
    close(fd);
    return ok;
}

std::string line(const char* kind, const std::string& text) { return std::string(kind) + "::Flash::" + text + "\n"; }

} // namespace

MovieFaults& movieFaults() {
    static MovieFaults faults;
    return faults;
}

MovieControl* MovieControl::create(MovieSite* site) {
    if (movieFaults().create || !site)
        return nullptr;
    return new MovieControl(site);
}

void MovieControl::dropMovie() {
    // Noted before the flag is cleared, so that the site is told to redraw only when a movie was
    // there.
    const bool shown = loaded_;
    movie_ = swf::Movie{};
    loaded_ = false;
    displayList_.clear();
    current_ = -1;
    playing_ = false;
    if (shown)
        site_->invalidate();
}

void MovieControl::setMovie(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readWholeFile(path, bytes, why)) {
        dropMovie();
        site_->log(line("ERROR", "cannot read the movie \"" + path + "\": " + why));
        return;
    }
    setMovieData(bytes.data(), bytes.size(), path);
}

bool MovieControl::setMovieData(const void* data, size_t size, const std::string& name) {
    dropMovie();
    std::string why;
    if (!swf::readMovie(data, size, movie_, &why)) {
        site_->log(line("ERROR", "the movie \"" + name + "\" cannot be played: " + why));
        return false;
    }
    loaded_ = true;
    char summary[160];
    std::snprintf(summary, sizeof summary, "%d frames at %.2f a second, %d by %d twips", frameCount(),
                  movie_.frameRate / 256.0, movie_.frame.xMax - movie_.frame.xMin,
                  movie_.frame.yMax - movie_.frame.yMin);
    site_->log(line("info", "movie \"" + name + "\": " + summary));
    for (const std::string& n : movie_.notes)
        site_->log(line("info", "movie \"" + name + "\": " + n));
    displayList_.reserve(movie_.depthsUsed);
    // dropMovie left current_ at -1, so this applies frame 0 instead of returning early.
    seek(0);
    site_->invalidate();
    return true;
}

bool MovieControl::play() {
    if (!loaded_)
        return false;
    // Calling play on a movie already playing keeps the anchor, so repeated calls do not hold the
    // timeline back.
    if (!playing_) {
        playing_ = true;
        anchorFrame_ = current_;
        anchorMs_ = timeGetTime();
    }
    return true;
}

// playing_ is left as it is: a playing movie goes on from the new frame, a stopped one stays on
// it.
bool MovieControl::gotoFrame(int32_t frame) {
    if (!loaded_ || frame < 0 || frame >= frameCount())
        return false;
    seek(frame);
    anchorFrame_ = frame;
    anchorMs_ = timeGetTime();
    return true;
}

void MovieControl::setLoop(bool loop) {
    if (loop == loop_)
        return;
    // Time already passed is settled under the old rule first, so a non-looping movie that has run
    // out stops instead of wrapping round.
    service();
    // Laps already made must leave the anchor before looping ends. With 10 frames and 23 reached,
    // frame 3 is shown; with the old anchor, service would see 23 >= 10, jump to frame 9 and stop.
    if (playing_)
        reanchor(timeGetTime());
    loop_ = loop;
}

bool MovieControl::setQuality(const std::string& name) {
    int32_t samples = 0;
    if (name == "Low")
        samples = 1;
    else if (name == "Medium")
        samples = 2;
    else if (name == "High")
        samples = 4;
    else
        return false;
    if (samples != raster_.rowSamples()) {
        raster_.setRowSamples(samples);
        site_->invalidate();
    }
    return true;
}

void MovieControl::setObjectRects(int32_t width, int32_t height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    site_->invalidate();
}

// frameRate is in 1/256 frames a second: at 12 a second it is 3072, and 1000 ms give 1000 * 3072 /
// 256000 = 12 frames. At that rate the product outgrows 32 bits after about 23 minutes, hence the
// 64-bit casts.
uint64_t MovieControl::framesSinceAnchor(uint32_t now) const {
    const uint32_t elapsed = now - anchorMs_; // the timer wraps: differences stay right
    return static_cast<uint64_t>(anchorFrame_) + static_cast<uint64_t>(elapsed) * movie_.frameRate / kMsFrameUnits;
}

void MovieControl::reanchor(uint32_t now) {
    // The anchor moves to the start of the frame shown, so that the pace
    // goes on unbroken.
    const uint64_t reached = framesSinceAnchor(now);
    const uint64_t shown = reached % static_cast<uint64_t>(frameCount());
    const uint64_t passed = reached - static_cast<uint64_t>(anchorFrame_);
    // Rounded up to the first millisecond at which the frame counts as reached: at rate 3072 a
    // frame lasts 83.3 ms, and 84 gives 1 while 83 gives 0. This is never more than the time
    // elapsed, so the anchor does not pass now.
    const uint64_t ms = (passed * kMsFrameUnits + movie_.frameRate - 1) / movie_.frameRate;
    anchorMs_ += static_cast<uint32_t>(ms);
    anchorFrame_ = static_cast<int32_t>(shown);
}

void MovieControl::service() {
    if (!loaded_ || !playing_)
        return;
    const uint64_t reached = framesSinceAnchor(timeGetTime());
    const auto count = static_cast<uint64_t>(frameCount());
    uint64_t target = reached;
    // With 10 frames and 12 reached, looping shows frame 2; otherwise frame 9 stays and playing
    // ends.
    if (reached >= count) {
        if (loop_) {
            target = reached % count;
        } else {
            target = count - 1;
            playing_ = false;
        }
    }
    seek(static_cast<int32_t>(target));
}

bool MovieControl::isPlaying() {
    service();
    return playing_;
}

void MovieControl::seek(int32_t frame) {
    if (frame == current_)
        return;
    bool changed = false;
    if (frame < current_) {
        // Back (or round to the start): the display list is built again.
        changed = !displayList_.empty();
        displayList_.clear();
        current_ = -1;
    }
    // applyFrame must stand left of the ||: the other way round, a change already seen would skip
    // the call and lose that frame's commands.
    while (current_ < frame)
        changed = applyFrame(++current_) || changed;
    if (changed)
        site_->invalidate();
}

bool MovieControl::applyFrame(int32_t frame) {
    const swf::Frame& f = movie_.frames[static_cast<size_t>(frame)];
    bool changed = false;
    for (uint32_t i = 0; i < f.count; ++i) {
        const swf::Command& c = movie_.commands[static_cast<size_t>(f.first) + i];
        // Finds the entry at this depth or the place where one belongs, which keeps the list in
        // ascending depth with one entry per depth.
        auto at = std::lower_bound(displayList_.begin(), displayList_.end(), c.depth,
                                   [](const Entry& e, uint16_t d) { return e.depth < d; });
        const bool occupied = at != displayList_.end() && at->depth == c.depth;
        if (c.kind == swf::Command::Remove) {
            if (occupied) {
                displayList_.erase(at);
                changed = true;
            }
            continue;
        }
        // A placement replaces the whole entry, so a matrix or colour it does not give falls back
        // to the default; a move changes only what the command gives.
        if (!c.move) {
            if (!c.hasShape)
                continue;
            Entry e;
            e.depth = c.depth;
            e.shape = c.shape;
            e.isMask = c.isMask;
            e.hasColour = c.hasColour;
            if (c.hasMatrix)
                e.matrix = c.matrix;
            if (c.hasColour)
                e.colour = c.colour;
            if (occupied)
                *at = e;
            else
                displayList_.insert(at, e);
            changed = true;
            continue;
        }
        if (!occupied)
            continue; // nothing to move
        if (c.hasShape) {
            at->shape = c.shape;
            at->isMask = c.isMask;
        }
        if (c.hasMatrix)
            at->matrix = c.matrix;
        if (c.hasColour) {
            at->hasColour = true;
            at->colour = c.colour;
        }
        changed = true;
    }
    return changed;
}

bool MovieControl::draw(const swf::Canvas& canvas) {
    if (!canvas.bits)
        return false;
    if (!loaded_ || width_ <= 0 || height_ <= 0)
        return true;
    // The movie's frame scaled to fill the picture rectangle; what falls
    // outside the canvas is clipped.
    swf::Canvas clip = canvas;
    clip.width = std::min(canvas.width, width_);
    clip.height = std::min(canvas.height, height_);
    const swf::Rect& r = movie_.frame;
    swf::Matrix stage;
    stage.a = static_cast<double>(width_) / (static_cast<double>(r.xMax) - r.xMin);
    stage.d = static_cast<double>(height_) / (static_cast<double>(r.yMax) - r.yMin);
    // The offset brings the frame's corner to the picture's origin. With xMin 100, xMax 11100 and
    // width_ 550, a is 0.05 and tx is -5, so x = 100 lands on 0 and 11100 on 550.
    stage.tx = -static_cast<double>(r.xMin) * stage.a;
    stage.ty = -static_cast<double>(r.yMin) * stage.d;
    // Ascending depth means that later entries are painted over earlier ones.
    for (const Entry& e : displayList_) {
        if (e.isMask || e.shape < 0 || static_cast<size_t>(e.shape) >= movie_.shapes.size())
            continue;
        raster_.drawShape(movie_, movie_.shapes[static_cast<size_t>(e.shape)], swf::multiply(stage, e.matrix),
                          e.hasColour ? &e.colour : nullptr, clip);
    }
    return true;
}

} // namespace plat
