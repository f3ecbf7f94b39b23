/*
 * Hosts a movie control and keeps its picture in memory. The control reports back through the
 * site, whose invalidate marks the player dirty; poll gives the control time and notices the end,
 * and redraw paints the bitmap only while dirty. A load comes first: it starts the movie, makes
 * the bitmap and enters state 1, the one state in which poll looks for an end.
 */
#include "engine/CflashPlayer.h"

#include "engine/log.h"

#include <algorithm>

void CflashSite::invalidate() { player->dirty = true; }

void CflashSite::log(const std::string& line) { logPrint("%s", line.c_str()); }

void CflashSite::fsCommand(const std::string& command, const std::string& args) {
    player->onFSCommand(command, args);
}

CflashPlayer::CflashPlayer() {
    site = new CflashSite(this);
    control = plat::MovieControl::create(site);
    if (!control)
        logPrint("ERROR::Flash::the movie control cannot be made\n");
}

CflashPlayer::~CflashPlayer() {
    bitmap.clear();
    pixels = nullptr;
    // The control was given the site when it was made, so the site has to outlive it.
    delete control;
    control = nullptr;
    delete site;
    site = nullptr;
}

void CflashPlayer::onFSCommand(const std::string&, const std::string&) {}

bool CflashPlayer::load(const std::string& path, int32_t w, int32_t h, plat::HWND wnd) {
    if (!control)
        return false;
    control->setMovie(path);
    if (!control->play())
        return false;
    pictureWidth = w;
    pictureHeight = h;
    window = wnd;
    createDib();
    control->setObjectRects(w, h);
    state = 1;
    return true;
}

void CflashPlayer::createDib() {
    bitmap.clear();
    pixels = nullptr;
    // Reset along with the pixels, or the canvas would still describe the old picture when the
    // size is refused below.
    canvas = plat::swf::Canvas{};
    if (pictureWidth < 1 || pictureHeight < 1 || pictureWidth > maxSide || pictureHeight > maxSide)
        return;
    // Every texel starts as the clear colour: white, alpha 0.
    bitmap.assign(static_cast<size_t>(pictureWidth) * static_cast<size_t>(pictureHeight), 0x00FFFFFFu);
    pixels = bitmap.data();
    canvas.bits = pixels;
    canvas.width = pictureWidth;
    canvas.height = pictureHeight;
    // Counted in pixels, not bytes: drawTo steps a 32-bit pointer by it.
    canvas.pitch = pictureWidth;
}

void CflashPlayer::setQuality(int32_t index) {
    if (control && index >= 0 && index < 3)
        control->setQuality(qualityNames[index]);
}

void CflashPlayer::gotoFrame(int32_t frame) {
    if (!control)
        return;
    control->gotoFrame(frame);
    control->play();
}

void CflashPlayer::setLoop(int32_t value) {
    if (control)
        control->setLoop(value == 1);
}

bool CflashPlayer::isPlaying() { return control && control->isPlaying(); }

void CflashPlayer::poll() {
    if (!control)
        return;
    control->service();
    if (state == 1 && !control->isPlaying()) {
        // Set before the hook runs, so that a hook which loads another movie keeps the state 1 of
        // that load.
        state = 2;
        onMovieEnd();
    }
}

bool CflashPlayer::redraw() {
    if (dirty && drawTo(canvas)) {
        dirty = false;
        return true;
    }
    return false;
}

bool CflashPlayer::drawTo(const plat::swf::Canvas& target) {
    if (!control || !target.bits || target.width <= 0 || target.height <= 0 || target.pitch < target.width)
        return false;
    // Only the part that picture and target share is cleared: a 320 by 240 picture in a 256 by 256
    // target clears 256 by 240.
    const int32_t w = std::min(pictureWidth, target.width), h = std::min(pictureHeight, target.height);
    for (int32_t y = 0; y < h; ++y)
        std::fill_n(target.bits + static_cast<size_t>(y) * static_cast<size_t>(target.pitch), std::max(0, w),
                    0x00FFFFFFu);
    return control->draw(target);
}
