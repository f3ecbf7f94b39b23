#pragma once
// The windowless movie player: hosts the platform's movie control
// (platform/movie/movie_control.h) and keeps the control's picture in a
// 32-bit top-down bitmap in memory (bytes blue, green, red, alpha: the byte
// order of an ARGB texel, rows width x 4 bytes apart), which the Flash
// sprite copies into a texture. It loads a movie at a given size, sets the
// quality, starts from a frame, loops or not, tells whether the movie still
// plays, notices the end of the movie once and redraws the bitmap when the
// control has reported a change.
//
// States: 0 before a movie is loaded, 1 after a load, 2 once poll has
// noticed the end (a looping movie never gets there; a new load returns to
// 1). The player is dirty from its construction and whenever the control
// reports a change, until a redraw succeeds. A redraw clears the bitmap to
// white with alpha 0, so that what the movie does not draw stays
// transparent, then lets the control draw over it (opaque drawing has alpha
// 0xFF).
//
// Without a control (one could not be made) every operation is harmless:
// the player is not playing and draws nothing.
#include "platform/movie/movie_control.h"
#include "platform/window.h"

#include <cstdint>
#include <string>
#include <vector>

class CflashPlayer;

// The control's site: passes its invalidations, log lines and commands on to
// the player.
class CflashSite : public plat::MovieSite {
public:
    explicit CflashSite(CflashPlayer* owner) : player(owner) {}
    void invalidate() override;
    void log(const std::string& line) override;
    void fsCommand(const std::string& command, const std::string& args) override;

    CflashPlayer* player;
};

class CflashPlayer {
public:
    // Quality names by index.
    static constexpr const char* qualityNames[3] = {"Low", "Medium", "High"};

    // Makes the control; logs when it cannot be made.
    CflashPlayer();
    virtual ~CflashPlayer();
    CflashPlayer(const CflashPlayer&) = delete;
    CflashPlayer& operator=(const CflashPlayer&) = delete;

    // Hooks for a derived player; nothing here. onFSCommand never comes from
    // this control, which runs no actions.
    virtual void onMovieEnd() {}
    virtual void onFSCommand(const std::string& command, const std::string& args);

    // Gives the control the movie and plays it; false (and nothing else
    // changed) only if the control cannot play it, which includes a movie
    // that could not be read. Then makes the width by height bitmap.
    bool load(const std::string& path, int32_t width, int32_t height, plat::HWND window);
    // 0 "Low", 1 "Medium", 2 "High"; any other index is ignored.
    void setQuality(int32_t index);
    // Shows frame (0 is the first) and plays on.
    void gotoFrame(int32_t frame);
    // Loops when value is 1; any other value does not.
    void setLoop(int32_t value);
    // False without a control or a playable movie.
    bool isPlaying();
    // Lets the control's time run; in state 1, a movie no longer playing
    // moves to state 2 and calls onMovieEnd, once.
    void poll();
    // When dirty, draws the bitmap again; true if it did.
    bool redraw();
    // Clears the target's rectangle (0, 0, width, height) to white with
    // alpha 0 and lets the control draw into it; false without a control or
    // target pixels.
    bool drawTo(const plat::swf::Canvas& target);
    // (Re)makes the bitmap at the player's width and height; a size outside
    // 1 to maxSide leaves none.
    void createDib();

    int32_t width() const { return pictureWidth; }
    int32_t height() const { return pictureHeight; }
    // The bitmap's pixels; null before a load.
    uint32_t* bits() { return pixels; }

    static constexpr int32_t maxSide = 8192;

    int32_t state = 0;
    CflashSite* site = nullptr;
    plat::MovieControl* control = nullptr;
    bool dirty = true;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    plat::HWND window = nullptr; // remembered; the bitmap needs no window here
    std::vector<uint32_t> bitmap;
    plat::swf::Canvas canvas; // the bitmap as the control draws into it
    uint32_t* pixels = nullptr;
};
