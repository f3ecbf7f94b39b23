/*
 * Checks the table that maps action numbers to key codes, then the pressed and held answers read
 * through it. The fixture starts a device on scripted input and hands its input object to the app,
 * where the action reads find it. Scripted key changes reach those reads only after a poll, so
 * each test sets keys, calls frame() and then asks.
 */
#include "engine/CinputDI.h"
#include "engine/VorloDevice.h"
#include "game/app/CgameApp.h"
#include "game/world/resources/keyMap.h"
#include "platform/input_keys.h"
#include "platform/scripted_input.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"

#include <gtest/gtest.h>

#include <vector>

TEST(KeyMap, ActionsAndTheirKeys) {
    // Indexed by action number. An action added without a value here would be expected to have key
    // 0.
    const int32_t expected[gameActionCount] = {0x2C, 0x2D, 0x01, 0xC8, 0xD0, 0xCB, 0xCD, 0x2C, 0x2D, 0x2E, 0x2A, 0x21};
    for (int32_t a = 0; a < gameActionCount; ++a)
        EXPECT_EQ(keyMap[a], expected[a]) << "action " << a;
    EXPECT_EQ(keyMap[actShot], keyMap[actConfirm]);
    EXPECT_EQ(keyMap[actBomb], keyMap[actCancel]);
    EXPECT_EQ(keyMap[actSkipStage], 0x21);
}

namespace {

class KeyMapReads : public tbxtest::GameTest {
protected:
    void SetUp() override {
        device = harness.startDevice();
        CgameApp::instance()->input = device->input;
    }
    // One frame's poll, then the answers for the actions asked.
    void frame() { device->input->update(); }

    plat::ScriptedInput& source = harness.input;
    VorloDevice* device = nullptr;
};

} // namespace

TEST_F(KeyMapReads, HoldingZ) {
    // Polls count from 0: the press shows in the second frame and the release in the sixth, so Z
    // is held for frames 1 to 4 but pressed only in frame 1.
    source.keyAt(1, plat::DIK_Z, true);
    source.keyAt(5, plat::DIK_Z, false);
    std::vector<int> pressed, down, confirm;
    for (int i = 0; i < 7; ++i) {
        frame();
        pressed.push_back(isKeyPressed(actShot));
        down.push_back(isKeyDown(actShot));
        confirm.push_back(isKeyPressed(actConfirm));
    }
    EXPECT_EQ(pressed, (std::vector<int>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(down, (std::vector<int>{0, 1, 1, 1, 1, 0, 0}));
    // Every caller in the frame gets the same answer.
    EXPECT_EQ(confirm, pressed);
}

TEST_F(KeyMapReads, OnePressServesEveryActionOfItsKey) {
    source.setKey(plat::DIK_X, true);
    frame();
    EXPECT_TRUE(isKeyPressed(actCancel));
    EXPECT_TRUE(isKeyPressed(actBomb));
    EXPECT_TRUE(isKeyPressed(actBomb)); // asking again changes nothing
    EXPECT_FALSE(isKeyPressed(actConfirm));
    EXPECT_FALSE(isKeyDown(actSlow));
    source.setKey(plat::DIK_LSHIFT, true);
    source.setKey(plat::DIK_LEFT, true);
    // X is still held from the frame before, so its actions stay down but no longer count as
    // pressed.
    frame();
    EXPECT_FALSE(isKeyPressed(actCancel));
    EXPECT_TRUE(isKeyDown(actBomb));
    EXPECT_TRUE(isKeyDown(actSlow));
    EXPECT_TRUE(isKeyDown(actLeft));
    EXPECT_FALSE(isKeyDown(actRight));
}

TEST_F(KeyMapReads, ActionsOutsideTheTableReadNothing) {
    // With every key held, a bad action number that reached any key would read as true.
    for (int i = 0; i < 256; ++i)
        source.keys[i] = 0x80;
    frame();
    EXPECT_TRUE(isKeyDown(actSkipStage));
    // 12 is the first number past the table, and 0x2C is a valid key code but no action.
    for (int32_t bad : {-1, 12, 0x2C, INT32_MAX, INT32_MIN}) {
        EXPECT_FALSE(isKeyPressed(bad)) << bad;
        EXPECT_FALSE(isKeyDown(bad)) << bad;
    }
    // The keys are still held, so the false answer comes from the missing input alone.
    CgameApp::instance()->input = nullptr;
    EXPECT_FALSE(isKeyDown(actShot));
}
