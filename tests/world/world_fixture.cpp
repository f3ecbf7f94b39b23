/*
 * Starts the game for a world test and writes the small picture and sprite files it needs. SetUp
 * sets up the stage before the app starts, then keeps the driver, the recording device and the
 * world for the tests, and stops at once if either of the first two is null. Entering play is a
 * separate step, so a test can prepare its files and draws first.
 */
#include "tests/world/world_fixture.h"

#include "engine/CgxDX9.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "tests/support/stand_in_gaming.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <string>

namespace tbxtest {

void WorldTest::picture(const std::string& name, int w, int h) {
    writeFile(name, makePng(testPattern(w, h), w, h));
}

void WorldTest::spriteDraw(const std::string& file, const std::string& pic, int w, int h, int clips) {
    std::string text = "[global]\nani=0\ntexture=" + pic + "\nstateNum=" + std::to_string(clips) + "\n";
    // Clip c starts at x = 2 * w * c, so 16-wide clips lie at 0, 32 and 64; only clip 0 gets a
    // rectangle, from -8 to 8.
    for (int c = 0; c < clips; ++c) {
        const std::string ws = std::to_string(w), hs = std::to_string(h);
        text += "[state" + std::to_string(c) + "]\nx=" + std::to_string(2 * w * c) + "\ny=0\nwidth=" + ws +
                "\nheight=" + hs + "\nhotPointX=" + std::to_string(w / 2) + "\nhotPointY=" + std::to_string(h / 2) +
                "\nframe=2\nfps=10\nloop=1\n";
        if (c == 0)
            text += "rectNum=1\nrect0x1=" + std::to_string(-w / 2) + "\nrect0x2=" + std::to_string(w / 2) +
                    "\nrect0y1=" + std::to_string(-h / 2) + "\nrect0y2=" + std::to_string(h / 2) + "\n";
    }
    writeFile(file, text);
    // Without this, a file written twice under one name could be read from the cache with its old
    // text.
    plat::profileCacheClear();
}

void WorldTest::SetUp() {
    setUpStage(*CgameApp::instance());
    app = harness.startApp();
    gx = harness.gx();
    ASSERT_NE(gx, nullptr);
    gpu = harness.gpu();
    ASSERT_NE(gpu, nullptr);
    record().setRecordVertices(true);
    world = &CgameWorld::instance();
}

void WorldTest::enterGaming() {
    app->requestState(0, 3);
    frame();
}


} // namespace tbxtest
