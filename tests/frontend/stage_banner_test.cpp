// The stage banner in the game: the world runs it and the heads-up display
// builds the stage name when it starts to hide.
#include "game/frontend/CgamingUI.h"
#include "game/script/CscriptTimeline.h"
#include "game/world/CgameWorld.h"
#include "game/world/presentation/CstageTitle.h"
#include "game/world/resources/CuiTextures.h"
#include "tests/support/front_game.h"

#include <gtest/gtest.h>

namespace {

class StageBanner : public tbxtest::GameFrontTest {
protected:
    void SetUp() override {
        GameFrontTest::SetUp();
        tbxtest::linkContent({"LuaScript"}); // the world runs no stage script here
        CuiTextures::instance()->loadBasic();
        CuiTextures::instance()->loadStage(1);
    }
    void TearDown() override { CuiTextures::instance()->releaseStage(); }
};

} // namespace

// In the world: the script's showStageTitle starts it, the world updates it
// in every running frame and draws it into the play field, and the display
// builds the stage name when the banner starts to hide.
TEST_F(StageBanner, TheWorldRunsTheBannerAndTheDisplayShowsTheStageName) {
    CgameWorld& world = CgameWorld::instance();
    world.hud = nullptr;
    enterState(3);
    auto* hud = dynamic_cast<CgamingUI*>(world.hud);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(world.stageTitle, nullptr);
    world.timeline.addCommand(2, cmdShowStageTitle, "", 1, 0, 0, 0, 0, 0, 0, 0);
    frame(); // tick 2: started after the banner's update of this frame
    ASSERT_EQ(world.stageTitle->state, titleAppearing);
    frames(246);
    EXPECT_EQ(hud->stageName[0], nullptr);
    frame();
    ASSERT_NE(hud->stageName[0], nullptr);
    EXPECT_EQ(world.stageTitle->state, titleDisappearing);
    // A retry of the stage hides the name and builds a new, idle banner.
    world.postCommand(retryFade, 50);
    frame();
    EXPECT_EQ(hud->stageName[0], nullptr);
    EXPECT_EQ(world.stageTitle->state, titleIdle);
}
