// The stage-title banner: the diagonals of tiles that grow in, the pictures
// that fade with them, the 90 shown frames and the stage-name event, the hide
// in which every tile shrinks alike, what it draws, and the banner in the
// real world's frame.
#include "engine/Csprite.h"
#include "game/script/CscriptTimeline.h"
#include "game/world/presentation/CstageTitle.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/CuiTextures.h"
#include "tests/support/front_fixture.h"
#include "tests/support/stand_in_gaming.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using tbxtest::alphaOf;
using tbxtest::countQuadsAt;

// A display that counts the stage-name events.
struct StageNameCounter : IstgUI {
    int shows = 0;
    bool draw() override { return true; }
    bool update() override { return true; }
    int32_t onEvent(int32_t code, uintptr_t, int32_t, int32_t) override {
        shows += code == hudStageNameShow;
        return 1;
    }
};

class StageTitle : public tbxtest::FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        tbxtest::linkContent({"LuaScript"}); // the world runs no stage script here
        CuiTextures::instance()->loadBasic();
        CuiTextures::instance()->loadStage(1);
        banner = std::make_unique<CstageTitle>(1, &counter);
        onUpdate = [this] { banner->update(); };
        onRender = [this] { banner->draw(); };
    }
    void TearDown() override {
        banner.reset();
        CuiTextures::instance()->releaseStage();
    }
    int visibleTiles() const {
        int n = 0;
        for (const titleTile& t : banner->tiles)
            n += t.visible;
        return n;
    }
    // The update after which the banner reaches the state.
    int untilState(int32_t state, int most) {
        for (int f = 1; f <= most; ++f) {
            frame();
            if (banner->state == state)
                return f;
        }
        return -1;
    }

    StageNameCounter counter;
    std::unique_ptr<CstageTitle> banner;
};

} // namespace

TEST_F(StageTitle, TilesGrowInAlongDiagonalsInsideTheBand) {
    banner->start();
    EXPECT_EQ(banner->state, titleAppearing);
    EXPECT_EQ(visibleTiles(), 1);
    frames(3);
    EXPECT_EQ(visibleTiles(), 1);
    frame(); // 4 frames after the start
    EXPECT_TRUE(banner->tile(1, 0).visible);
    EXPECT_TRUE(banner->tile(0, 1).visible);
    EXPECT_EQ(visibleTiles(), 3);
    frames(4); // 8
    EXPECT_TRUE(banner->tile(2, 0).visible && banner->tile(1, 1).visible && banner->tile(0, 2).visible);
    EXPECT_EQ(visibleTiles(), 6);
    // Every later diagonal adds its tiles inside the 28 by 10 band only.
    int expected = 6;
    for (int wave = 3; wave <= 36; ++wave) {
        frames(4);
        int onDiagonal = 0;
        for (int r = 0; r < 10; ++r)
            onDiagonal += wave - r >= 0 && wave - r <= 27;
        expected += onDiagonal;
        ASSERT_EQ(visibleTiles(), expected) << "wave " << wave;
    }
    EXPECT_EQ(expected, 280);
    EXPECT_EQ(banner->wave, 36) << "the last diagonal, tile (27, 9), 144 frames after the start";
    EXPECT_EQ(banner->tile(27, 9).scaleX, 0.15f);
}

TEST_F(StageTitle, ThePicturesFadeInWithTheFinishedTilesAndTheBannerIsCompleteAt157) {
    banner->start();
    frames(13);
    EXPECT_EQ(banner->finished, 0);
    frame(); // tile (0, 0) has grown in 14 frames
    EXPECT_EQ(banner->finished, 1);
    EXPECT_EQ(banner->tile(0, 0).scaleX, 2.0f);
    EXPECT_EQ(alphaOf(banner->pictures[0]), 0);
    int f = 14;
    while (banner->finished < 140) {
        frame();
        ++f;
    }
    EXPECT_EQ(alphaOf(banner->pictures[2]), banner->finished * 255 / 280);
    EXPECT_EQ(untilState(titleShown, 200) + f, 157);
    for (Csprite* p : banner->pictures)
        EXPECT_EQ(alphaOf(p), 255);
    // Complete: every tile 16 by 16 at its place, then the three pictures.
    frame();
    const std::vector<gxQuad> quads = harness.quads();
    ASSERT_EQ(quads.size(), 283u);
    EXPECT_EQ(countQuadsAt(quads, 0.0f, 122.0f, 16.0f, 16.0f), 1);
    EXPECT_EQ(countQuadsAt(quads, 432.0f, 266.0f, 16.0f, 16.0f), 1);
    EXPECT_EQ(countQuadsAt(quads, 16.0f, 122.0f, 16.0f, 16.0f), 1) << "column by column";
    EXPECT_EQ(quads[1].v[0].y, 138.0f);
    EXPECT_EQ(countQuadsAt(quads, 165.0f, 130.0f, 96.0f, 35.0f), 1);
    EXPECT_EQ(countQuadsAt(quads, 155.0f, 170.0f, 117.0f, 61.0f), 1);
    EXPECT_EQ(countQuadsAt(quads, 110.0f, 254.0f, 256.0f, 32.0f), 1);
    EXPECT_EQ(quads[0].v[0].colour >> 24, 200u) << "tiles stay at alpha 200";
}

TEST_F(StageTitle, TheStageNameIsShownOnceAt247AndASecondStartIsIgnored) {
    banner->start();
    frames(100);
    const int32_t wave = banner->wave, finished = banner->finished;
    banner->start();
    EXPECT_EQ(banner->wave, wave);
    EXPECT_EQ(banner->finished, finished);
    frames(146);
    EXPECT_EQ(counter.shows, 0);
    frame(); // 247
    EXPECT_EQ(counter.shows, 1);
    EXPECT_EQ(banner->state, titleDisappearing);
    frames(100);
    EXPECT_EQ(counter.shows, 1);
    EXPECT_EQ(banner->state, titleIdle);
}

TEST_F(StageTitle, InTheHideEveryTileShrinksAlikeAndTheBannerIsGoneIn44Frames) {
    banner->start();
    ASSERT_EQ(untilState(titleDisappearing, 300), 247);
    for (int f = 1; f <= 44; ++f) {
        frame();
        const float scale = banner->tiles[0].scaleX;
        for (const titleTile& t : banner->tiles) {
            ASSERT_EQ(t.scaleX, scale) << f;
            ASSERT_EQ(t.scaleY, scale) << f;
        }
        if (f < 4) {
            EXPECT_EQ(scale, 2.0f);
        }
        EXPECT_EQ(alphaOf(banner->pictures[1]), f <= 42 ? 255 - 6 * f : 3) << f;
        EXPECT_EQ(banner->state, f < 44 ? titleDisappearing : titleIdle) << f;
    }
    // Idle: nothing drawn; a new start runs a whole cycle again.
    frame();
    EXPECT_TRUE(harness.quads().empty());
    banner->start();
    EXPECT_EQ(untilState(titleDisappearing, 300), 247);
    EXPECT_EQ(counter.shows, 2);
}

// In the world: the script's showStageTitle starts it, the world updates it
// in every running frame, and the banner tells the world's display when the
// stage name is to be shown.
TEST_F(StageTitle, TheWorldRunsTheBannerAndTellsItsDisplay) {
    CgameWorld& world = CgameWorld::instance();
    world.hud = nullptr;
    enterState(3);
    auto* display = dynamic_cast<tbxtest::StandInDisplay*>(world.hud);
    ASSERT_NE(display, nullptr);
    ASSERT_NE(world.stageTitle, nullptr);
    EXPECT_EQ(world.stageTitle->display, world.hud);
    world.timeline.addCommand(2, cmdShowStageTitle, "", 1, 0, 0, 0, 0, 0, 0, 0);
    frame(); // tick 2: started after the banner's update of this frame
    ASSERT_EQ(world.stageTitle->state, titleAppearing);
    const auto shows = [display] {
        int n = 0;
        for (const auto& e : display->events)
            n += e.code == hudStageNameShow;
        return n;
    };
    frames(246);
    EXPECT_EQ(shows(), 0);
    frame();
    EXPECT_EQ(shows(), 1);
    EXPECT_EQ(world.stageTitle->state, titleDisappearing);
}
