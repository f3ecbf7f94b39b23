// The gaming state on the OpenGL back end: the play field, drawn into its
// render target, reaches the screen upright at x 176.
#include "engine/CgxDX9.h"
#include "game/world/effects/CeffectObject.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"
#include "tests/world/world_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A heads-up display that draws nothing and shows the play field at once,
// so that the screen beside the field keeps the scene's black.
struct FieldOnlyHud : IstgUI {
    bool shown = false;
    bool draw() override { return true; }
    bool update() override {
        if (!shown)
            CgameWorld::instance().postCommand(introEnd, 0);
        shown = true;
        return true;
    }
    int32_t onEvent(int32_t, uintptr_t, int32_t, int32_t) override { return 1; }
};
IstgUI* makeFieldOnlyHud() { return new FieldOnlyHud(); }

class WorldOnOpenGl : public tbxtest::WorldTest {
protected:
    WorldOnOpenGl() : WorldTest({tbxtest::Graphics::OpenGl}) {}
    uint32_t pixel(int x, int y) const { return record().lastFrame()[static_cast<size_t>(y * 800 + x)] | 0xFF000000u; }
};

} // namespace

TEST_F(WorldOnOpenGl, ThePlayFieldIsShownUprightAtX176) {
    ASSERT_EQ(gpu->backend(), plat::GpuBackend::OpenGL) << "no OpenGL context on this display";
    record().setCaptureFrames(true);
    // A red square near the top of the field, a blue one near its bottom.
    tbxtest::writeFile("red.png", tbxtest::makePng(std::vector<uint32_t>(16 * 16, 0xFFFF0000u), 16, 16));
    tbxtest::writeFile("blue.png", tbxtest::makePng(std::vector<uint32_t>(16 * 16, 0xFF0000FFu), 16, 16));
    spriteDraw("red.ini", "red.png", 16, 16);
    spriteDraw("blue.ini", "blue.png", 16, 16);
    world->hudFactory = &makeFieldOnlyHud;
    enterGaming();
    world->createDraw(50, "red.ini");
    world->createDraw(51, "blue.ini");
    world->addEffect(new CeffectObject(40.0, 40.0, -1, 50, 0));
    world->addEffect(new CeffectObject(400.0, 560.0, -1, 51, 0));
    frames(60); // the field is opaque
    ASSERT_EQ(record().lastFrameWidth(), 800u);
    // The effects are drawn at double size around their position.
    EXPECT_EQ(pixel(176 + 40, 40), 0xFFFF0000u);
    EXPECT_EQ(pixel(176 + 400, 560), 0xFF0000FFu);
    // The rest of the field is its white clear; left and right of it the
    // screen's black.
    EXPECT_EQ(pixel(176 + 224, 300), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(176 + 40, 560), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(176, 5), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(623, 595), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(175, 300), 0xFF000000u);
    EXPECT_EQ(pixel(624, 300), 0xFF000000u);
}
