// Writes the game's pictures into a content folder:
//   make_pictures <content folder>
// Every picture is drawn here in code (shapes, gradients, shading, glows,
// noise, captions rendered with FreeType), the same bytes on every run. The
// description files that name their rectangles (content/draw/*.ini and the
// background files) are kept in version control beside them. With
// TBX_PICTURE_TIMES set in the environment it prints each group's time.
#include "tools/pictures/pictures.h"
#include "tools/pictures/png_writer.h"
#include "tools/pictures/text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#ifndef TBX_FONT_DIR
#define TBX_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif
#ifndef TBX_FALLBACK_FONT
#define TBX_FALLBACK_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace pic {

void Output::save(const std::string& name, const Canvas& canvas) {
    const std::string path = dir_ + "/" + name;
    if (!writePng(path, canvas.width(), canvas.height(), canvas.rgba8())) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
        ok_ = false;
        return;
    }
    written_.push_back(name);
}

} // namespace pic

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <content folder>\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (!pic::openFonts(TBX_FONT_DIR, TBX_FALLBACK_FONT)) {
        std::fprintf(stderr, "make_pictures: no font to draw the captions with (%s, %s)\n", TBX_FONT_DIR,
                     TBX_FALLBACK_FONT);
        return 1;
    }
    pic::Output out(argv[1]);
    struct Maker {
        const char* name;
        void (*make)(pic::Output&);
    };
    const Maker makers[] = {{"ships", pic::makeShips},     {"sprites", pic::makeSprites},
                            {"enemies", pic::makeEnemies}, {"ui", pic::makeUiBasic},
                            {"screens", pic::makeScreens}, {"portraits", pic::makePortraits},
                            {"stages", pic::makeStages}};
    for (const Maker& m : makers) {
        const auto t0 = std::chrono::steady_clock::now();
        m.make(out);
        if (std::getenv("TBX_PICTURE_TIMES"))
            std::printf("  %-10s %6.0f ms\n", m.name,
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    pic::closeFonts();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("make_pictures: %zu pictures in %.0f ms\n", out.written().size(), ms);
    return out.ok() ? 0 : 1;
}
