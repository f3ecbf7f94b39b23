#pragma once
// The movie control: our stand-in for the desktop's Flash control, drawn
// windowless into a picture in memory. It reads a movie file (swf_movie.h),
// plays its timeline at the movie's frame rate on the platform's
// millisecond timer (platform/timer.h, so a test's steppable clock drives
// it), keeps the display list of the frame it shows, and draws that frame
// (swf_raster.h) scaled to fill the picture rectangle it was given. Its
// window mode is transparent: it paints no background, only what the movie
// draws.
//
// The control has no thread and no timer of its own: service() brings the
// timeline up to the clock (isPlaying() does so too), the way the desktop's
// control steps when its window messages are dispatched. Whenever the shown
// picture changes it tells its site (invalidate). A movie that cannot be
// read is reported to the site as one log line; the control then has no
// movie and is not playing.
//
// Not done: actions are never run (so no FSCommand ever arrives), and what
// swf_movie.h does not read is not drawn.
#include "platform/movie/swf_movie.h"
#include "platform/movie/swf_raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// What the control calls back: its host.
class MovieSite {
public:
    virtual ~MovieSite() = default;
    // The control's picture has changed: draw it again when convenient.
    virtual void invalidate() = 0;
    // One log line of the control ("ERROR::Flash::..." or "info::Flash::...", ending in a newline).
    virtual void log(const std::string& line) = 0;
    // A movie's FSCommand; this control runs no actions, so it never calls this.
    virtual void fsCommand(const std::string& command, const std::string& args) = 0;
};

// Faults the tests can make happen: while set, controls cannot be made.
struct MovieFaults {
    bool create = false;
};
MovieFaults& movieFaults();

class MovieControl {
public:
    // A control reporting to site (which must outlive it); null if one
    // cannot be made.
    static MovieControl* create(MovieSite* site);
    ~MovieControl() = default;
    MovieControl(const MovieControl&) = delete;
    MovieControl& operator=(const MovieControl&) = delete;

    // Reads the movie file (the previous movie is dropped first); on
    // failure logs why and keeps no movie. The new movie stands on its
    // first frame, not playing.
    void setMovie(const std::string& path);
    // The same from bytes in memory; name only labels the log line.
    bool setMovieData(const void* data, size_t size, const std::string& name);
    bool hasMovie() const { return loaded_; }
    const swf::Movie& movie() const { return movie_; }

    // Plays on from the frame shown; false without a movie.
    bool play();
    // Shows frame (0 is the first) and plays on from it at the movie's own
    // pace; false without a movie or for a frame it does not have.
    bool gotoFrame(int32_t frame);
    // A movie that loops starts again after its last frame; one that does
    // not stops on its last frame, which stays drawn. Can change at any time.
    void setLoop(bool loop);
    bool loop() const { return loop_; }
    // "Low" (hard edges), "Medium" or "High" (the default, smoothest); any
    // other name is refused and the quality kept.
    bool setQuality(const std::string& name);
    // The picture rectangle (0, 0, width, height): the movie's frame is
    // scaled to fill it.
    void setObjectRects(int32_t width, int32_t height);

    // Brings the timeline up to the clock.
    void service();
    bool isPlaying();
    int32_t currentFrame() const { return current_; }
    int32_t frameCount() const { return static_cast<int32_t>(movie_.frames.size()); }

    // Draws the frame shown over what the canvas holds, scaled to the
    // picture rectangle and clipped to the canvas. True unless the canvas
    // has no pixels.
    bool draw(const swf::Canvas& canvas);

private:
    struct Entry {
        uint16_t depth = 0;
        int32_t shape = -1;
        bool isMask = false;
        bool hasColour = false;
        swf::Matrix matrix;
        swf::ColourTransform colour;
    };

    explicit MovieControl(MovieSite* site) : site_(site) {}
    void dropMovie();
    // Shows frame (0 to frames - 1), stepping the display list there;
    // invalidates if what shows changed.
    void seek(int32_t frame);
    bool applyFrame(int32_t frame);
    // The frame reached after the time since the anchor, before looping or stopping.
    uint64_t framesSinceAnchor(uint32_t now) const;
    void reanchor(uint32_t now);

    MovieSite* site_;
    swf::Movie movie_;
    bool loaded_ = false;
    std::vector<Entry> displayList_; // ascending depth
    int32_t current_ = -1;           // the frame the display list stands on
    bool playing_ = false;
    bool loop_ = true;
    uint32_t anchorMs_ = 0;     // when anchorFrame_ was shown
    int32_t anchorFrame_ = 0;
    int32_t width_ = 0, height_ = 0;
    swf::Rasterizer raster_;
};

} // namespace plat
