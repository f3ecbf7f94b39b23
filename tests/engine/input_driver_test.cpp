/*
 * Feeds the input driver raw device state from a scripted source and checks what each poll makes
 * of it: press and release edges, double presses, failed reads, mouse motion, joystick axes and
 * indices out of range. A test writes the raw state into the shared source, sets the game clock
 * and polls once, then queries the driver, whose answers hold until the next poll or setter.
 * Whatever affects how the devices are created has to be set in the source before start(), because
 * the driver is built there. After each test the fixture stops the device and checks that no
 * driver or device is left.
 */
#include "engine/CinputDI.h"
#include "engine/CosWin32.h"
#include "engine/VorloDevice.h"
#include "platform/input_keys.h"
#include "platform/scripted_input.h"
#include "platform/window.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::DIK_F4;
using plat::DIK_X;
using plat::DIK_Z;

namespace {

// down, pressed, released, double press of one record
struct Flags {
    int down, pressed, released, doubleClick;
    bool operator==(const Flags& o) const {
        return down == o.down && pressed == o.pressed && released == o.released && doubleClick == o.doubleClick;
    }
};
// Lets a failed comparison print the record as four digits: a key just pressed, {1, 1, 0, 0},
// shows as {1100}.
std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "{" << f.down << f.pressed << f.released << f.doubleClick << "}";
}

// The device with a headless OS driver and the input driver over scripted
// devices; the game clock is set by hand.
class InputDriver : public tbxtest::GameTest {
protected:
    // Called from the test body and not from a SetUp, so that a test can first open a log capture,
    // hold a key down or change which devices can be had. An ASSERT that fails here leaves only
    // this function, not the test that called it.
    void start() {
        // The window is put away from the screen's origin so that a mouse position relative to the
        // window differs from the raw cursor position.
        device = harness.startDevice(tbxtest::allDrivers, [](deviceConfig& c) {
            c.x = 40.0f;
            c.y = 40.0f;
        });
        input = CinputDI::current();
        ASSERT_NE(input, nullptr);
        ASSERT_EQ(static_cast<Iinput*>(input), device->input);
    }
    void TearDown() override {
        harness.stopDevice();
        EXPECT_EQ(CinputDI::current(), nullptr);
        EXPECT_EQ(plat::diLiveDevices(), 0);
    }
    // One poll at game-clock time t.
    bool poll(float t) {
        // The clock is written directly, so the gap between two presses is exactly the difference
        // of the times a test passes in.
        CosWin32::current()->gameTime = t;
        return input->update();
    }
    Flags key(int32_t code) {
        return Flags{input->isKeyDown(code), input->isKeyPressed(code), input->isKeyReleased(code),
                     input->isKeyDoubleClick(code)};
    }

    // A reference to the harness's own source, not a copy: what a test changes here is what the
    // driver reads at its next poll.
    plat::ScriptedInput& source = harness.input;
    VorloDevice* device = nullptr;
    CinputDI* input = nullptr;
};

} // namespace

TEST_F(InputDriver, CreatedSecondAndReleasedSecond) {
    tbxtest::LogCapture log;
    start();
    const int os = log.find("info::OS::WIN32::begin create OS!");
    const int in = log.find("info::Input::DI::begin create input!");
    ASSERT_GE(os, 0);
    EXPECT_GT(in, os);
    // Each search starts at the line found before and must land further on, so this loop checks
    // the order of the lines as well as their presence.
    int at = in;
    for (const char* line : {"info::Input::DI::create direct input device successful!",
                             "info::Input::DI::create keyboard device successful!",
                             "info::Input::DI::create mouse device successful!",
                             "info::Input::DI::joysticks not found,create joysticks device failed!",
                             "info::Input::DI::input create complete!", "info::vorloDevice::all driver created"}) {
        const int next = log.find(line, at);
        EXPECT_GT(next, at) << line;
        at = next;
    }
    EXPECT_EQ(input->os, device->os);
    EXPECT_EQ(input->hwnd, device->os->getHwnd());
    EXPECT_FALSE(log.contains("create joystick device successful"));

    device->release();
    EXPECT_EQ(device->os, nullptr);
    EXPECT_EQ(device->input, nullptr);
    delete device;
    device = nullptr;
}

TEST_F(InputDriver, HeldKeyIsPressedOnceAndReleasedOnce) {
    // Z is already down at the first poll: that counts as its press.
    source.setKey(DIK_Z, true);
    start();
    std::vector<Flags> z;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(poll(10.0f + i));
        z.push_back(key(DIK_Z));
    }
    source.setKey(DIK_Z, false);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(poll(20.0f + i));
        z.push_back(key(DIK_Z));
    }
    // The first press comes at 10.0, far from the starting press time of 0, so it is not a double
    // press. The release shows in the one poll that first sees the key up, at 20.0.
    const std::vector<Flags> expected = {{1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0},
                                         {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(z, expected);
    // Other keys stay clear.
    EXPECT_EQ(key(DIK_X), (Flags{0, 0, 0, 0}));
}

TEST_F(InputDriver, DoublePressWindowOnTheGameClock) {
    start();
    // A press that completes a double press does not begin another. In the first case 1.10 pairs
    // with 1.00, so 1.20 counts as a new first press although only 0.10 has passed, and 1.30 pairs
    // with that. The second and third cases bracket the window: a gap of 0.18 is a double press,
    // one of 0.19 is not.
    const struct {
        std::vector<float> pressTimes;
        std::vector<int> doubles;
    } cases[] = {
        {{1.00f, 1.10f, 1.20f, 1.30f}, {0, 1, 0, 1}},
        {{1.00f, 1.19f}, {0, 0}},
        {{1.00f, 1.18f}, {0, 1}},
        {{0.10f, 0.50f}, {1, 0}}, // the last press time starts at 0
    };
    // Without the reset a case would inherit the last press time of the one before, such as 1.30
    // ahead of a press at 1.00.
    for (const auto& c : cases) {
        // A fresh record for each case.
        input->keyButtons[DIK_X] = buttonState();
        std::vector<int> doubles;
        for (float t : c.pressTimes) {
            source.setKey(DIK_X, true);
            ASSERT_TRUE(poll(t));
            doubles.push_back(input->isKeyDoubleClick(DIK_X));
            EXPECT_TRUE(input->isKeyPressed(DIK_X));
            source.setKey(DIK_X, false);
            // The key has to be seen up in a poll of its own, or the next press would be a held
            // key and not a new edge.
            ASSERT_TRUE(poll(t + 0.01f));
            EXPECT_FALSE(input->isKeyDoubleClick(DIK_X)); // only in the poll of the press
        }
        EXPECT_EQ(doubles, c.doubles) << "presses from " << c.pressTimes.front();
    }
}

TEST_F(InputDriver, FailedReadLeavesNoPressStanding) {
    start();
    source.setKey(DIK_Z, true);
    ASSERT_TRUE(poll(1.0f));
    ASSERT_TRUE(input->isKeyPressed(DIK_Z));

    // The read and the read after acquiring again both fail: the press of
    // the last poll does not repeat, the key is still known to be down.
    source.failKeyboardReads = 2;
    EXPECT_FALSE(poll(1.1f));
    EXPECT_EQ(key(DIK_Z), (Flags{1, 0, 0, 0}));
    // Nor does a release.
    source.setKey(DIK_Z, false);
    ASSERT_TRUE(poll(1.2f));
    EXPECT_TRUE(input->isKeyReleased(DIK_Z));
    source.failKeyboardReads = 2;
    EXPECT_FALSE(poll(1.3f));
    EXPECT_FALSE(input->isKeyReleased(DIK_Z));

    // The next poll acquires the device again.
    EXPECT_TRUE(poll(1.35f));
    EXPECT_EQ(key(DIK_Z), (Flags{0, 0, 0, 0}));

    // One failed read: the device is acquired again and read in the same poll.
    source.failKeyboardReads = 1;
    source.setKey(DIK_Z, true);
    EXPECT_TRUE(poll(1.4f));
    EXPECT_TRUE(input->isKeyPressed(DIK_Z));
    EXPECT_EQ(source.failKeyboardReads, 0);

    // A mouse that cannot be read does not stop the keys.
    source.failMouseReads = 1000;
    source.setKey(DIK_F4, true);
    source.mouse.rgbButtons[0] = 0x80;
    // The result is false because of the mouse alone, and the keys were still updated. A false
    // poll therefore does not mean that the key records are old.
    EXPECT_FALSE(poll(1.5f));
    EXPECT_TRUE(input->isKeyPressed(DIK_F4));
    EXPECT_FALSE(input->isMouseDown(0));
}

TEST_F(InputDriver, DevicesThatCannotBeAcquiredAtCreate) {
    tbxtest::LogCapture log;
    source.keyboardAvailable = false;
    source.setKey(DIK_Z, true);
    start();
    EXPECT_TRUE(log.contains("info::Input::DI::begin create input!"));
    EXPECT_FALSE(log.contains("create keyboard device successful"));
    EXPECT_FALSE(log.contains("input create complete"));
    // Creation stopped at the keyboard, so the mouse was never made. That is why the polls below
    // fail even after the keyboard has been acquired.
    EXPECT_EQ(input->mouse, nullptr);
    EXPECT_FALSE(poll(1.0f));
    EXPECT_FALSE(input->isKeyDown(DIK_Z));
    // Once the keyboard can be had, the poll acquires it.
    source.keyboardAvailable = true;
    EXPECT_FALSE(poll(1.1f)); // there is still no mouse
    EXPECT_TRUE(input->isKeyPressed(DIK_Z));
}

TEST_F(InputDriver, MouseMotionPositionAndButtons) {
    start();
    source.mouse.lX = 7;
    source.mouse.lY = -2;
    source.mouse.rgbButtons[2] = 0x80;
    source.cursorX = 140;
    source.cursorY = 30;
    ASSERT_TRUE(poll(1.0f));
    EXPECT_FLOAT_EQ(input->getMouseDelta().x, 7.0f);
    EXPECT_FLOAT_EQ(input->getMouseDelta().y, -2.0f);
    // The window stands at (40, 40).
    EXPECT_FLOAT_EQ(input->getMousePos().x, 100.0f);
    // The position is the cursor less the window's corner: 140 - 40 = 100 and 30 - 40 = -10. A
    // cursor above or left of the window gives a negative value, which is not clamped.
    EXPECT_FLOAT_EQ(input->getMousePos().y, -10.0f);
    EXPECT_TRUE(input->isMousePressed(2));
    EXPECT_FALSE(input->isMouseDown(0));
    // Motion counts for one poll, so with none added the delta falls back to 0, while the button,
    // still held, stays down without a second press.
    ASSERT_TRUE(poll(1.1f));
    EXPECT_FLOAT_EQ(input->getMouseDelta().x, 0.0f);
    EXPECT_TRUE(input->isMouseDown(2));
    EXPECT_FALSE(input->isMousePressed(2));
    // The setters overwrite the stored values until the next poll.
    input->setMousePos(5.0f, 6.0f);
    input->setMouseDelta(1.0f, 2.0f);
    EXPECT_FLOAT_EQ(input->getMousePos().y, 6.0f);
    EXPECT_FLOAT_EQ(input->getMouseDelta().x, 1.0f);
}

TEST_F(InputDriver, JoystickAxesAndButtons) {
    tbxtest::LogCapture log;
    source.joystickAttached = true;
    start();
    EXPECT_TRUE(input->hasJoystick);
    EXPECT_TRUE(log.contains("info::Input::DI::create joystick device successful!"));
    source.joyAxes[0] = 32767;
    source.joyAxes[1] = -2000; // inside the dead zone
    source.joyButtons[31] = 0x80;
    ASSERT_TRUE(poll(1.0f));
    // Full deflection, 32767, comes out as 24, and the small -2000 on the other axis as exactly 0.
    EXPECT_FLOAT_EQ(input->getJoyAxis().x, 24.0f);
    EXPECT_FLOAT_EQ(input->getJoyAxis().y, 0.0f);
    EXPECT_TRUE(input->isJoyPressed(31));
    EXPECT_EQ(source.joystickPolls, 1u);
    source.joyButtons[31] = 0;
    ASSERT_TRUE(poll(1.1f));
    EXPECT_TRUE(input->isJoyReleased(31));
}

TEST_F(InputDriver, NoJoystickAndIndicesOutsideTheRecords) {
    start();
    source.joyButtons[0] = 0x80;
    // With every key down, a bad index that wrapped round to a real record would answer true: 256
    // would land on key 0 and -1 on key 255. The false answers below thus show that the index
    // itself is refused.
    for (int i = 0; i < 256; ++i)
        source.keys[i] = 0x80;
    source.mouse.rgbButtons[0] = source.mouse.rgbButtons[1] = source.mouse.rgbButtons[2] = 0x80;
    ASSERT_TRUE(poll(1.0f));
    EXPECT_FALSE(input->hasJoystick);
    EXPECT_FALSE(input->isJoyDown(0));
    EXPECT_FLOAT_EQ(input->getJoyAxis().x, 0.0f);
    EXPECT_FLOAT_EQ(input->getJoyAxis().y, 0.0f);
    EXPECT_TRUE(input->isKeyDown(0));
    EXPECT_TRUE(input->isKeyDown(255));
    EXPECT_TRUE(input->isMouseDown(2));
    for (int32_t bad : {-1, 256, 100000, INT32_MIN}) {
        EXPECT_FALSE(input->isKeyDown(bad));
        EXPECT_FALSE(input->isKeyPressed(bad));
        EXPECT_FALSE(input->isKeyReleased(bad));
        EXPECT_FALSE(input->isKeyDoubleClick(bad));
    }
    // The mouse has buttons 0 to 2, so 3 is the first index past the end.
    for (int32_t bad : {-1, 3}) {
        EXPECT_FALSE(input->isMouseDown(bad));
        EXPECT_FALSE(input->isMousePressed(bad));
    }
    for (int32_t bad : {-1, 32}) {
        EXPECT_FALSE(input->isJoyDown(bad));
        EXPECT_FALSE(input->isJoyPressed(bad));
    }
}
