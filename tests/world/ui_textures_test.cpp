// The UI texture table on the graphics driver's recording back end.
#include "engine/CgxDX9.h"
#include "engine/VorloDevice.h"
#include "game/app/CgameApp.h"
#include "game/world/resources/resourceHooks.h"
#include "game/world/resources/CuiTextures.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct UiTextures : tbxtest::GameTest {
    void SetUp() override {
        device = harness.startDevice();
        gx = CgxDX9::current();
        ASSERT_NE(gx, nullptr);
        table = CuiTextures::instance();
        // Each picture of its own width, so that a slot tells what it holds.
        const char* const names[] = {"ui_basic.png",   "ui_titleBk.png", "ui_char0.png",
                                     "ui_char1.png",   "ui_char2.png",   "ui_char0bg.png",
                                     "ui_char1bg.png", "ui_char2bg.png", "ui_stage1.png",
                                     "ui_stage2.png"};
        // Widths double from 2, so the ten pictures run from 2 to 1024 pixels and no two can be
        // confused: ui_stage1.png is 512 wide and ui_stage2.png 1024.
        int w = 2;
        for (const char* n : names) {
            tbxtest::writeFile(n, tbxtest::makePng(tbxtest::testPattern(w, 2), w, 2));
            widths[n] = w;
            w *= 2;
        }
    }
    // Asks the driver through the slot's handle; the slot is not range-checked here and must lie
    // inside the table.
    int32_t width(int32_t slot) { return gx->textureWidth(table->textures[slot]); }
    // Fills slots 0 to 7 and leaves slot 8, the stage picture, alone.
    void loadLikeTheLogo() {
        table->loadBasic();
        table->loadTitleBk();
        for (int32_t ship = 0; ship < 3; ++ship) {
            table->loadChar(ship);
            table->loadCharBg(ship);
        }
    }

    VorloDevice* device = nullptr;
    CgxDX9* gx = nullptr;
    CuiTextures* table = nullptr;
    std::map<std::string, int32_t> widths;
};

} // namespace

TEST_F(UiTextures, EachSlotLoadsItsPictureOnce) {
    loadLikeTheLogo();
    // Listed in slot order: the basic picture, the title background, then three ship pictures and
    // their three backgrounds, so ship 2 sits in slots 4 and 7.
    const char* const names[] = {"ui_basic.png", "ui_titleBk.png", "ui_char0.png",   "ui_char1.png",
                                 "ui_char2.png", "ui_char0bg.png", "ui_char1bg.png", "ui_char2bg.png"};
    for (int32_t slot = 0; slot < 8; ++slot)
        EXPECT_EQ(width(slot), widths[names[slot]]) << slot;
    EXPECT_EQ(table->textures[8], 0u);
    EXPECT_EQ(gx->liveTextures, 8);
    // Loading again changes nothing.
    const gxTexture basic = table->textures[0];
    loadLikeTheLogo();
    // An unchanged handle shows that the slot was not overwritten; the unchanged live count shows
    // that no second texture was made and lost.
    EXPECT_EQ(table->textures[0], basic);
    EXPECT_EQ(gx->liveTextures, 8);
    EXPECT_EQ(table->texture(0), basic);
}

TEST_F(UiTextures, TheStagePictureIsReplacedOnlyAfterItsRelease) {
    table->loadStage(1);
    EXPECT_EQ(width(8), widths["ui_stage1.png"]);
    table->loadStage(2);
    // The filled slot makes the second load do nothing: the width stays 512 and does not become
    // 1024.
    EXPECT_EQ(width(8), widths["ui_stage1.png"]);
    table->releaseStage();
    EXPECT_EQ(table->textures[8], 0u);
    EXPECT_EQ(gx->liveTextures, 0);
    table->loadStage(2);
    EXPECT_EQ(width(8), widths["ui_stage2.png"]);
    // A stage without a picture leaves the slot empty; a later call tries again.
    table->releaseStage();
    tbxtest::LogCapture log;
    table->loadStage(7);
    EXPECT_EQ(table->textures[8], 0u);
    EXPECT_TRUE(log.contains("ui_stage7.png"));
    tbxtest::writeFile("ui_stage7.png", tbxtest::makePng(tbxtest::testPattern(4, 4), 4, 4));
    table->loadStage(7);
    EXPECT_NE(table->textures[8], 0u);
}

TEST_F(UiTextures, ReleaseAllFreesEachTextureOnce) {
    loadLikeTheLogo();
    table->loadStage(1);
    EXPECT_EQ(gx->liveTextures, 9);
    table->releaseAll();
    EXPECT_EQ(gx->liveTextures, 0);
    for (gxTexture t : table->textures)
        EXPECT_EQ(t, 0u);
    // The first call zeroed the slots, so a second one finds no handle to free and the live count
    // cannot fall below 0.
    table->releaseAll();
    EXPECT_EQ(gx->liveTextures, 0);
}

TEST_F(UiTextures, IndicesOutsideTheTableDoNothing) {
    // Valid ships are 0 to 2. Unchecked, ship 3 would land on slot 5 as a ship picture, and ship
    // -1 on slot 1.
    for (int32_t ship : {-1, 3, 100, INT32_MIN}) {
        table->loadChar(ship);
        table->loadCharBg(ship);
    }
    EXPECT_EQ(gx->liveTextures, 0);
    // Slot 0 is filled first, so the zeros below do not come merely from an empty table.
    table->loadBasic();
    EXPECT_EQ(table->texture(-1), 0u);
    EXPECT_EQ(table->texture(CuiTextures::slots), 0u);
    EXPECT_NE(table->texture(0), 0u);
}

TEST_F(UiTextures, ShutdownFreesTheTableBeforeTheGraphicsDriverGoes) {
    loadLikeTheLogo();
    CgameApp* app = CgameApp::instance();
    attachResources(*app); // as the game does before its init
    app->device = device;
    // Eight textures are live here. The driver logs its remaining count as it goes, so 0 appears
    // only if the table was emptied before that.
    tbxtest::LogCapture log;
    app->shutdown();
    EXPECT_TRUE(log.contains("info::GX::DX9::texture left is 0,no leak")) << log.joined();
    for (gxTexture t : table->textures)
        EXPECT_EQ(t, 0u);
}
