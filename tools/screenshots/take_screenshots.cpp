// Takes the game's screenshots from its real window on an X server (run by
// tools/screenshots.sh under Xvfb): the logo, the title with its menu, the
// ship select, stage 1 in play and the stage 2 boss with its bar.
//
// The real program runs frame by frame on the real frame loop, on a
// steppable clock (frames follow each other at once, and every run is the
// same), with its keys scripted: the pilot of whole-game runs
// (tests/support/game_pilot.h) walks it from the logo through the title menu
// and the ship select into play, where a seeded bot flies the ship, kept
// invincible. Each picture is read back from the X server, from the window
// as it shows, and written as a PNG file of at most 256 colours.
//
// Which frames, whatever the stages hold:
//  - logo: the movie's 90th frame (it is at its full by then);
//  - title: the first frame the title menu stands open;
//  - ship select: the first frame the chosen ship stands selected;
//  - stage 1: the busiest frame of play (enemies and bullets) before the
//    stage's boss appears, with no dialogue open; then the skip-stage key;
//  - stage 2 boss: the frame with the most bullets in the boss's first
//    --boss-seconds while it is well inside the play field.
//
//   take_screenshots OUTPUT_FOLDER (made when missing) [--ship N] [--seed N] [--boss-seconds S]
//
// It runs in the game's content folder (or a folder linking its entries).
#include "engine/CosWin32.h"
#include "game/app/CgameApp.h"
#include "game/frontend/menus/CselectMenu.h"
#include "game/frontend/menus/CtitleMenu.h"
#include "game/frontend/screens/CselectUI.h"
#include "game/frontend/screens/CtitleUI.h"
#include "game/frontend/states/CgameStateSelectChar.h"
#include "game/frontend/states/CgameStateTitle.h"
#include "game/world/presentation/CdialogBox.h"
#include "game/world/CgameWorld.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/ui/IstgUI.h"
#include "platform/gpu_record.h"
#include "platform/scripted_input.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/game_pilot.h"
#include "tools/screenshots/screen_picture.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The window's picture as the X server holds it, ARGB; empty if it cannot
// be read.
std::vector<uint32_t> grabWindow(int& width, int& height) {
    std::vector<uint32_t> out;
    SDL_Window* w = plat::sdlWindow(plat::mainWindow());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11)
        return out;
    // Everything drawn has reached the server before it is read.
    glFinish();
    XSync(info.info.x11.display, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a))
        return out;
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image)
        return out;
    width = a.width;
    height = a.height;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const uint32_t r = static_cast<uint32_t>((p & image->red_mask) * 255 / image->red_mask);
            const uint32_t g = static_cast<uint32_t>((p & image->green_mask) * 255 / image->green_mask);
            const uint32_t b = static_cast<uint32_t>((p & image->blue_mask) * 255 / image->blue_mask);
            out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                0xFF000000u | r << 16 | g << 8 | b;
        }
    XDestroyImage(image);
    return out;
}

struct Shot {
    explicit Shot(const char* n) : name(n) {}
    const char* name;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    int32_t frame = -1; // the frame of the frame loop it was taken in
    std::string what;
    bool grab(int32_t at, std::string description) {
        int w = 0, h = 0;
        std::vector<uint32_t> p = grabWindow(w, h);
        if (p.empty())
            return false;
        pixels.swap(p);
        width = w;
        height = h;
        frame = at;
        what = std::move(description);
        return true;
    }
};

struct Options {
    std::string out;
    int32_t ship = 0;
    uint32_t seed = 1;
    double bossSeconds = 10.0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
        if (a == "--ship")
            o.ship = atoi(next());
        else if (a == "--seed")
            o.seed = static_cast<uint32_t>(strtoul(next(), nullptr, 10));
        else if (a == "--boss-seconds")
            o.bossSeconds = atof(next());
        else if (!a.empty() && a[0] != '-' && o.out.empty())
            o.out = a;
        else
            return false;
    }
    return !o.out.empty() && o.ship >= 0 && o.ship <= 2 && o.bossSeconds > 0.0;
}

bool bossWellInside(const CgameWorld& w) {
    const CenemyObject* b = w.boss;
    return b && w.enemies.contains(b) && b->x > 48.0 && b->x < 400.0 && b->y > 60.0 && b->y < 320.0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: take_screenshots OUTPUT_FOLDER [--ship 0-2] [--seed N] [--boss-seconds S]\n");
        return 2;
    }
    if (!getenv("DISPLAY")) {
        std::fprintf(stderr, "take_screenshots: no X server (DISPLAY is not set); run it under xvfb-run\n");
        return 1;
    }
    // The game's own window on the X server, drawn by OpenGL; the game's
    // sound stays silent.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    tbxtest::PilotedStart run;
    if (!run.start()) {
        std::fprintf(stderr, "take_screenshots: no window or no OpenGL\n");
        return 1;
    }
    CgameApp* app = run.app;
    CosWin32* os = run.os;
    tbxtest::GamePilot pilot(run.input, o.ship, o.seed);
    CgameWorld& world = CgameWorld::instance();

    Shot logo("logo"), title("title"), select("ship_select"), stage1("stage1"), boss("stage2_boss");
    int32_t logoFrames = 0, bossFrames = 0;
    size_t stage1Best = 0, bossBest = 0;
    bool stage1Done = false;
    const int32_t bossWindow = static_cast<int32_t>(o.bossSeconds * 62.5);
    // The longest a run may take: the front end, then ten minutes of play.
    const int32_t limit = 2000 + 10 * 60 * 63;
    os->startLoop();
    int32_t f = 0;
    for (; f < limit; ++f) {
        pilot.step(*app);
        if (!os->frame())
            break;
        switch (tbxtest::pilotScreen(*app)) {
        case tbxtest::PilotScreen::Logo:
            if (++logoFrames == 90)
                logo.grab(f, "the movie's frame 90");
            break;
        case tbxtest::PilotScreen::Title:
            if (title.frame < 0) {
                auto* ui = static_cast<CtitleUI*>(static_cast<CgameStateTitle*>(app->currentState)->ui);
                if (ui && ui->menu && ui->menu->getState() == menuShown)
                    title.grab(f, "the menu open");
            }
            break;
        case tbxtest::PilotScreen::ShipSelect:
            if (select.frame < 0) {
                auto* ui = static_cast<CselectUI*>(static_cast<CgameStateSelectChar*>(app->currentState)->ui);
                if (ui && ui->menu && ui->menu->getState() == menuShown && ui->targetShip == -1 &&
                    ui->currentShip == o.ship)
                    select.grab(f, "ship " + std::to_string(o.ship) + " selected");
            }
            break;
        case tbxtest::PilotScreen::Play: {
            const tbxtest::LiveObjects n = tbxtest::liveObjects(world);
            const bool calm = world.hud && !world.hud->isIntroRunning() && !world.play.held && !world.play.clearing &&
                              !(world.dialogBox && world.dialogBox->active) && world.play.betweenCountdown == 0;
            if (world.play.stage == 1 && !stage1Done) {
                if (world.boss || world.play.frame > 150 * 63) {
                    stage1Done = true; // the boss is the next picture's
                    pilot.skipStage();
                } else if (calm && n.enemies > 0) {
                    const size_t busy = n.enemies * 8 + n.bullets();
                    if (busy > stage1Best && stage1.grab(f, std::to_string(n.enemies) + " enemies, " +
                                                                std::to_string(n.bullets()) + " bullets"))
                        stage1Best = busy;
                }
            } else if (world.play.stage == 2 && bossFrames < bossWindow && calm && bossWellInside(world)) {
                ++bossFrames;
                if (n.bullets() > bossBest &&
                    boss.grab(f, std::to_string(n.bullets()) + " bullets, the boss at " + std::to_string(world.boss->hp) +
                                     " of " + std::to_string(world.boss->maxHp) + " hit points"))
                    bossBest = n.bullets();
            }
            break;
        }
        default:
            break;
        }
        if (bossFrames >= bossWindow || world.play.stage > 2 || (boss.frame >= 0 && !world.boss))
            break;
    }
    os->endLoop();
    plat::setClock(nullptr);

    std::error_code made;
    std::filesystem::create_directories(o.out, made);
    int missing = 0;
    for (Shot* s : {&logo, &title, &select, &stage1, &boss}) {
        if (s->frame < 0) {
            std::fprintf(stderr, "take_screenshots: no picture of %s was taken\n", s->name);
            ++missing;
            continue;
        }
        const std::string file = o.out + "/" + s->name + ".png";
        const size_t bytes = tbxtools::writeScreenPicture(file, s->pixels, s->width, s->height);
        if (bytes == 0) {
            std::fprintf(stderr, "take_screenshots: %s cannot be written\n", file.c_str());
            ++missing;
            continue;
        }
        std::printf("%-24s frame %6d  %4dx%d  %6zu bytes  (%s)\n", file.c_str(), s->frame, s->width, s->height,
                    bytes, s->what.c_str());
    }
    app->shutdown();
    return missing ? 1 : 0;
}
