// The game in its gaming state on a real X window drawn by OpenGL: the ship
// enters along the game's own entry move, the scripted keys move it right
// and fire bursts of weapon 0 on the game's own patterns, and the screen is
// written to screenshots/ship_in_play.png in the build folder. The ship's
// pictures and its shot draws are fixtures of this test until the game's
// own land in its content.
#include "engine/CgxDX9.h"
#include "game/app/CgameApp.h"
#include "game/frontend/gameSetup.h"
#include "game/script/CscriptTimeline.h"
#include "game/world/CgameWorld.h"
#include "game/world/ship/CvanshipObject.h"
#include "platform/gpu.h"
#include "platform/gpu_record.h"
#include "platform/input_keys.h"
#include "tests/support/game_harness.h"
#include "tests/support/guards.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A picture of w by h texels, transparent but for the cells given, each
// filled with a colour inside a one-texel border.
std::vector<uint8_t> cells(int w, int h, int cell, const std::vector<std::pair<int, int>>& at, uint32_t colour) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h), 0u);
    for (const auto& c : at)
        for (int y = c.second + 1; y < c.second + cell - 1; ++y)
            for (int x = c.first + 1; x < c.first + cell - 1; ++x)
                px[static_cast<size_t>(y * w + x)] = colour;
    return tbxtest::makePng(px, w, h);
}

void fixtures() {
    namespace fs = std::filesystem;
    // The ship: every clip's frames green, the markers blue and red.
    if (!fs::exists(tbxtest::sourcePath("content/0vanship.png"))) {
        std::vector<std::pair<int, int>> frames;
        for (int y = 0; y < 96; y += 32)
            for (int x = 0; x < 128; x += 32)
                if (!(y == 64 && x >= 64))
                    frames.emplace_back(x, y);
        tbxtest::writeFile("0vanship.png", cells(128, 96, 32, frames, 0xFF20C040u));
    }
    if (!fs::exists(tbxtest::sourcePath("content/particles.png")))
        tbxtest::writeFile("particles.png", cells(128, 128, 32, {{0, 96}}, 0xFFFF8000u));
    // The shots: three clips of a magenta square, 16 by 16.
    if (!fs::exists(tbxtest::sourcePath("content/draw"))) {
        tbxtest::writeFile("0shot.png", cells(64, 16, 16, {{0, 0}, {16, 0}, {32, 0}}, 0xFFE010E0u));
        std::string ini = "[global]\nani=0\ntexture=shot.png\nstateNum=3\n";
        for (int c = 0; c < 3; ++c)
            ini += "[state" + std::to_string(c) + "]\nx=" + std::to_string(16 * c) +
                   "\ny=0\nwidth=16\nheight=16\nhotPointX=8\nhotPointY=8\nframe=1\nfps=10\nloop=1\n"
                   "rectNum=1\nrect0x1=-3\nrect0x2=3\nrect0y1=-7\nrect0y2=7\n";
        tbxtest::writeFile("shot.ini", ini);
    }
}

bool fieldInk(uint32_t argb) { return (argb & 0x00FFFFFFu) != 0x00FFFFFFu; } // the field is cleared to white

} // namespace

TEST(ShipInPlay, TheShipEntersMovesAndFiresOnTheRealWindow) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    tbxtest::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    tbxtest::GameHarness harness({tbxtest::Graphics::OpenGl});
    fixtures();
    tbxtest::linkContent(); // the game's patterns, entry move and particles
    setUpGame(*CgameApp::instance());
    CgameApp* app = harness.startApp();
    plat::GpuDevice* gpu = harness.gpu();
    ASSERT_NE(gpu, nullptr);
    ASSERT_EQ(gpu->backend(), plat::GpuBackend::OpenGL) << "no OpenGL context on this display";
    plat::gpuRecord(*gpu).setCaptureFrames(true);

    // What a stage declares for the ship, at its tick -1.
    CgameWorld& world = CgameWorld::instance();
    const bool ownDraws = std::filesystem::exists("draw/0.ini");
    for (int32_t id = 0; id < 12; ++id) {
        const std::string name = ownDraws ? "draw/" + std::to_string(id) + ".ini" : "shot.ini";
        world.timeline.addCommand(-1, cmdCreateDraw, name.c_str(), id, 0, 0, 0, 0, 0, 0, 0);
    }
    const char* const patterns[] = {"ship_shot0.xml",        "ship_shot1_level0.xml", "ship_shot1_level1.xml",
                                    "ship_shot1_level2.xml", "ship_shot1_level3.xml", "ship_shot2.xml"};
    const int32_t ids[] = {0, 4, 5, 6, 7, 8};
    for (int i = 0; i < 6; ++i)
        world.timeline.addCommand(-1, cmdCreateBp, (std::string("bulletml/") + patterns[i]).c_str(), ids[i], 0, 0,
                                  0, 0, 0, 0, 0);
    world.timeline.addCommand(-1, cmdCreateMove, "move/ship_entry.ini", 0, 0, 0, 0, 0, 0, 0, 0);

    app->requestState(0, 3);
    harness.frame();
    CvanshipObject* ship = world.ship;
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(ship->moveBehavior, nullptr) << harness.log.joined();
    for (int n = 0; n < 200 && !ship->flight.moveStopped; ++n)
        harness.frame();
    ASSERT_TRUE(ship->flight.moveStopped) << "the ship never finished its entry";
    EXPECT_NEAR(ship->y, 500.0, 1.0);
    const double entered = ship->x;

    // Right for 40 frames, firing a burst every 12; up a little at the end.
    harness.hold(plat::DIK_RIGHT, 40);
    for (int f = 0; f < 40; ++f) {
        if (f % 12 == 0)
            harness.press(plat::DIK_Z);
        harness.frame();
    }
    harness.hold(plat::DIK_UP, 10);
    harness.frames(10);
    ship->setInvincible(0); // shown, not blinking, for the picture
    harness.frame();
    EXPECT_NEAR(ship->x, entered + 40 * 2.75, 1e-9);
    EXPECT_GT(world.shots.count(), 3u);
    // No pattern failed to load or to run (the stage's script, linked with
    // the content, declares the same ids again after these: its declarations
    // read nothing, which is logged).
    for (const char* failure : {"cannot be read", "no BulletML pattern", "BulletML runner"})
        EXPECT_FALSE(harness.log.contains(failure)) << failure << "\n" << harness.log.joined();

    const auto& screen = plat::gpuRecord(*gpu).lastFrame();
    ASSERT_EQ(plat::gpuRecord(*gpu).lastFrameWidth(), 800u);
    ASSERT_EQ(screen.size(), 800u * 600u);
    std::vector<uint32_t> opaque(screen.begin(), screen.end());
    for (uint32_t& p : opaque)
        p |= 0xFF000000u;
    const std::string dir = std::string(TBX_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    tbxtest::writeFile(dir + "/ship_in_play.png", tbxtest::makePng(opaque, 800, 600));

    // The ship is drawn at double size around its position, on the field at
    // x 176; its shots are drawn above it.
    const int sx = 176 + static_cast<int>(ship->x), sy = static_cast<int>(ship->y);
    int shipInk = 0, shotInk = 0;
    for (int y = sy - 20; y <= sy + 20; ++y)
        for (int x = sx - 20; x <= sx + 20; ++x)
            shipInk += fieldInk(opaque[static_cast<size_t>(y * 800 + x)]);
    for (int y = 0; y < sy - 60; ++y)
        for (int x = 176; x < 624; ++x)
            shotInk += fieldInk(opaque[static_cast<size_t>(y * 800 + x)]);
    EXPECT_GT(shipInk, 400) << "no ship on the screen near (" << sx << ", " << sy << ")";
    EXPECT_GT(shotInk, 100) << "no shots on the screen above the ship";
}
