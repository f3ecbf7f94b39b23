/*
 * Checks the input layer from three sides: the table that maps SDL scancodes to one-byte key
 * codes, the device objects fed by a scripted source, and the same devices fed by real SDL events.
 * The fixture creates a window, installs the script and opens the input object; a test then
 * creates a device, sets its cooperative level and data format, acquires it and reads its state.
 * The tests steer what a read returns by changing the script's fields between calls. Each device
 * has to be released before the fixture is torn down, because the count of live devices is checked
 * there.
 */
#include "platform/input.h"
#include "platform/input_keys.h"
#include "platform/scripted_input.h"
#include "platform/window.h"
#include "tests/support/guards.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace plat;

TEST(InputKeys, ScancodesOfTheGameKeys) {
    const struct {
        SDL_Scancode scancode;
        uint8_t code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_Z, 0x2C},     {SDL_SCANCODE_X, 0x2D},
        {SDL_SCANCODE_C, 0x2E},      {SDL_SCANCODE_F, 0x21},     {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_F4, 0x3E},     {SDL_SCANCODE_UP, 0xC8},    {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_RIGHT, 0xCD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(diKeyFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
}

// Holds the table to known codes key by key, then walks its entries to check rules that spot
// checks would miss: no zero code, no scancode listed twice, and no shared code outside the alias
// list.
TEST(InputKeys, TableCoversTheKeyboard) {
    // Rows of keys whose codes run in steps of one.
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const uint8_t rowStart[] = {0x10, 0x1E, 0x2C};
    // SDL numbers its letter scancodes alphabetically, so a letter's distance from 'A' gives its
    // scancode, while its place in the row gives the expected code. W is 22 past A and second in
    // its row, so it must give 0x10 + 1 = 0x11.
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_A + (rows[r][i] - 'A')), rowStart[r] + i) << rows[r][i];
    // SDL puts 0 after 9, so i = 9 is the 0 key and must give 0x0B.
    for (int i = 0; i < 10; ++i) // 1 .. 9, 0
        EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_1 + i), 0x02 + i);
    for (int i = 0; i < 10; ++i) // F1 .. F10
        EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_F1 + i), 0x3B + i);
    // F11 and F12 don't continue the run, which ends with F10 at 0x44, so they are checked on
    // their own.
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_F11), 0x57);
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_F12), 0x58);
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_RSHIFT), 0x36);
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_RETURN), 0x1C);
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_KP_ENTER), 0x9C);
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_SPACE), 0x39);
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_RCTRL), 0x9D);
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_PAGEDOWN), 0xD1);

    // Every scancode of the table has its own code, apart from the keys that
    // send the same scan code on the original platform.
    const std::set<int32_t> aliases = {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_SYSREQ, SDL_SCANCODE_AUDIOMUTE};
    // Collects what the table walk reports. The callback captures nothing and gets this struct
    // through its context pointer instead.
    struct Seen {
        std::map<uint8_t, int32_t> byCode;
        std::vector<int32_t> scancodes;
        bool zeroCode = false;
    } seen;
    forEachScancodeKey(
        [](int32_t sc, uint8_t key, void* ctx) {
            auto* s = static_cast<Seen*>(ctx);
            s->scancodes.push_back(sc);
            s->zeroCode |= key == 0;
            // The first scancode seen for a code keeps it. A later one with the same code then
            // fails the comparison below unless it is in the alias list, so an alias has to come
            // after its main key in the table.
            if (!s->byCode.count(key))
                s->byCode[key] = sc;
        },
        &seen);
    // Zero is what the lookup gives for a scancode without a key, so no entry of the table may use
    // it.
    EXPECT_FALSE(seen.zeroCode);
    EXPECT_GE(seen.scancodes.size(), 130u);
    for (int32_t sc : seen.scancodes) {
        // Goes back through the lookup function, so that the walk and the lookup are held to the
        // same table.
        const uint8_t key = diKeyFromScancode(sc);
        if (!aliases.count(sc)) {
            EXPECT_EQ(seen.byCode[key], sc) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
        }
    }
    // A set drops duplicates, so equal sizes mean that no scancode is listed twice.
    EXPECT_EQ(std::set<int32_t>(seen.scancodes.begin(), seen.scancodes.end()).size(), seen.scancodes.size());

    // Scancodes without a key code, and values outside SDL's range, read as nothing.
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(diKeyFromScancode(SDL_SCANCODE_F24), 0);
    // One below the lowest index and, on the next line, one past the highest: the two places where
    // a missing bounds check would read outside the table.
    EXPECT_EQ(diKeyFromScancode(-1), 0);
    EXPECT_EQ(diKeyFromScancode(SDL_NUM_SCANCODES), 0);
}

namespace {

class InputDevices : public ::testing::Test {
protected:
    // The script is installed before the input object is made, so the devices the tests open read
    // from it and not from real hardware.
    void SetUp() override {
        WNDCLASS wc;
        wc.proc = defWindowProc;
        wc.name = "input-test";
        ASSERT_TRUE(registerClass(wc));
        hwnd = createWindow(0, "input-test", "t", WS_VISIBLE, 10, 20, 100, 100);
        ASSERT_NE(hwnd, nullptr);
        source.install();
        ASSERT_EQ(directInput8Create(DIRECTINPUT_VERSION, &di), DI_OK);
    }
    // Runs after the test body. A test that forgets to release a device fails here, on the count
    // of live devices.
    void TearDown() override {
        di->release();
        destroyWindow(hwnd);
        unregisterClass("input-test");
        EXPECT_EQ(diLiveDevices(), 0);
    }
    // Takes a device up to the point where it can be acquired. The caller still has to acquire it
    // before reading, and to release it before the test ends.
    DiDevice* open(const DiGuid& guid, DiDataFormat format) {
        DiDevice* d = nullptr;
        EXPECT_EQ(di->createDevice(guid, &d), DI_OK);
        EXPECT_EQ(d->setCooperativeLevel(hwnd, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE), DI_OK);
        EXPECT_EQ(d->setDataFormat(format), DI_OK);
        return d;
    }
    // Declared first, so it is in force before SetUp creates the window and is destroyed after the
    // other members.
    tbxtest::ScopedHeadless headless;
    HWND hwnd = nullptr;
    ScriptedInput source;
    DirectInput* di = nullptr;
};

} // namespace

TEST_F(InputDevices, SetUpIsChecked) {
    DiDevice* kb = nullptr;
    // The version is wrong here too, but the missing output pointer decides which error comes
    // back.
    EXPECT_EQ(directInput8Create(0x0700, nullptr), DIERR_INVALIDPARAM);
    // Starts as a non-null dummy, so that the null found below proves that the failed call wrote
    // to it.
    DirectInput* old = reinterpret_cast<DirectInput*>(1);
    EXPECT_EQ(directInput8Create(0x0700, &old), DIERR_OLDVERSION);
    EXPECT_EQ(old, nullptr);
    ASSERT_EQ(di->createDevice(GUID_SysKeyboard, &kb), DI_OK);
    // The flags must settle both questions: a level without an exclusivity flag is refused, and so
    // is one that asks for background and foreground together.
    EXPECT_EQ(kb->setCooperativeLevel(hwnd, DISCL_BACKGROUND), DIERR_INVALIDPARAM);
    EXPECT_EQ(kb->setCooperativeLevel(hwnd, DISCL_BACKGROUND | DISCL_FOREGROUND | DISCL_NONEXCLUSIVE),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(kb->setCooperativeLevel(nullptr, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    EXPECT_EQ(kb->setCooperativeLevel(hwnd, 0x0A), DI_OK);
    EXPECT_EQ(kb->acquire(), DIERR_INVALIDPARAM); // no data format yet
    EXPECT_EQ(kb->setDataFormat(DiDataFormat::Mouse), DIERR_INVALIDPARAM);
    EXPECT_EQ(kb->setDataFormat(DiDataFormat::Keyboard), DI_OK);
    EXPECT_EQ(kb->setRange(DiAxis::X, -1, 1), DIERR_INVALIDPARAM); // keyboards have no axes
    uint8_t keys[256];
    EXPECT_EQ(kb->getDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(kb->acquire(), DI_OK);
    // Acquiring a device twice is no error, but has a result of its own, so a caller can tell that
    // nothing changed.
    EXPECT_EQ(kb->acquire(), DI_NOEFFECT);
    // The size must match the keyboard's 256-byte state; 100 is refused even though the device is
    // acquired.
    EXPECT_EQ(kb->getDeviceState(100, keys), DIERR_INVALIDPARAM);
    EXPECT_EQ(kb->getDeviceState(sizeof keys, keys), DI_OK);
    DiDevice* none = nullptr;
    EXPECT_EQ(di->createDevice(DiGuid{77}, &none), DIERR_DEVICENOTREG); // no such game controller
    EXPECT_EQ(none, nullptr);
    kb->release();
}

TEST_F(InputDevices, LostDeviceFailsUntilAcquiredAgain) {
    DiDevice* kb = open(GUID_SysKeyboard, DiDataFormat::Keyboard);
    ASSERT_EQ(kb->acquire(), DI_OK);
    uint8_t keys[256];
    source.setKey(DIK_Z, true);
    ASSERT_EQ(kb->getDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_Z], 0x80);
    EXPECT_EQ(keys[DIK_X], 0);

    // One failed read is enough to lose the device: that read reports the loss, and the next finds
    // the device no longer acquired. The failure is used up by then, so reads work again after a
    // successful acquire.
    source.failKeyboardReads = 1;
    EXPECT_EQ(kb->getDeviceState(256, keys), DIERR_INPUTLOST);
    EXPECT_EQ(kb->getDeviceState(256, keys), DIERR_NOTACQUIRED);
    source.keyboardAvailable = false;
    EXPECT_EQ(kb->acquire(), DIERR_OTHERAPPHASPRIO);
    source.keyboardAvailable = true;
    EXPECT_EQ(kb->acquire(), DI_OK);
    EXPECT_EQ(kb->getDeviceState(256, keys), DI_OK);
    kb->release();
}

TEST_F(InputDevices, KeysChangeAtScriptedReads) {
    DiDevice* kb = open(GUID_SysKeyboard, DiDataFormat::Keyboard);
    ASSERT_EQ(kb->acquire(), DI_OK);
    // Read numbers count from 0, and a change already shows in the read it names. Down at 1 and up
    // at 3 therefore gives 0, 1, 1, 0, 0 over five reads.
    source.keyAt(1, DIK_F4, true);
    source.keyAt(3, DIK_F4, false);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        uint8_t keys[256];
        ASSERT_EQ(kb->getDeviceState(256, keys), DI_OK);
        seen.push_back(keys[DIK_F4] ? 1 : 0);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 0, 0}));
    kb->release();
}

TEST_F(InputDevices, MouseMotionIsConsumedByARead) {
    DiDevice* m = open(GUID_SysMouse, DiDataFormat::Mouse);
    ASSERT_EQ(m->acquire(), DI_OK);
    source.mouse.lX = 5;
    source.mouse.lY = -3;
    source.mouse.lZ = 120;
    source.mouse.rgbButtons[1] = 0x80;
    DiMouseState s;
    ASSERT_EQ(m->getDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lX, 5);
    EXPECT_EQ(s.lY, -3);
    EXPECT_EQ(s.lZ, 120);
    EXPECT_EQ(s.rgbButtons[1], 0x80);
    // The movement and the wheel are relative and go back to zero once read, while a button is a
    // state and stays down until the script lifts it.
    ASSERT_EQ(m->getDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lX, 0);
    EXPECT_EQ(s.lZ, 0);
    EXPECT_EQ(s.rgbButtons[1], 0x80);
    m->release();

    // The cursor in client coordinates of the window at (10, 20).
    source.cursorX = 15;
    source.cursorY = 5;
    int32_t x = 0, y = 0;
    // 15 - 10 = 5 across and 5 - 20 = -15 down; a cursor above the window gives a negative
    // coordinate, which must not be clamped.
    getCursorPos(x, y);
    screenToClient(hwnd, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -15);
}

TEST_F(InputDevices, GameControllerAxesTakeRangeAndDeadZone) {
    struct Found {
        int n = 0;
        DiGuid guid;
    } found;
    // Returning true asks for the enumeration to go on, so the count covers all attached
    // controllers and not just the first.
    auto count = [](const DiDeviceInstance& inst, void* ctx) {
        auto* f = static_cast<Found*>(ctx);
        ++f->n;
        f->guid = inst.guid;
        return true;
    };
    ASSERT_EQ(di->enumDevices(DiDeviceClass::GameController, count, &found), DI_OK);
    EXPECT_EQ(found.n, 0);

    source.joystickAttached = true;
    ASSERT_EQ(di->enumDevices(DiDeviceClass::GameController, count, &found), DI_OK);
    ASSERT_EQ(found.n, 1);
    DiDevice* j = open(found.guid, DiDataFormat::Joystick);
    EXPECT_EQ(source.joysticksOpen, 1);
    EXPECT_EQ(j->setRange(DiAxis::X, -24, 24), DI_OK);
    EXPECT_EQ(j->setRange(DiAxis::Y, -24, 24), DI_OK);
    EXPECT_EQ(j->setDeadZone(DiAxis::X, 1000), DI_OK);
    EXPECT_EQ(j->setDeadZone(DiAxis::Y, 1000), DI_OK);
    // The dead zone is given in ten-thousandths of the axis, so 10000 is the largest allowed. The
    // range refused next is empty: its two ends are equal.
    EXPECT_EQ(j->setDeadZone(DiAxis::Y, 10001), DIERR_INVALIDPARAM);
    EXPECT_EQ(j->setRange(DiAxis::Y, 5, 5), DIERR_INVALIDPARAM);
    ASSERT_EQ(j->acquire(), DI_OK);
    EXPECT_EQ(j->poll(), DI_OK);
    EXPECT_EQ(source.joystickPolls, 1u);

    // A dead zone of 1000 covers a tenth of the way from the centre, up to about 3277 raw, and the
    // travel left is spread over the whole range. For 16384 that is about 13107 of 29491, or 10.67
    // of 24, so 11 requires rounding to nearest; 29000 gives 20.9 and so 21.
    const struct {
        int16_t raw;
        int32_t scaled;
    } cases[] = {
        {0, 0},       {3000, 0},     {-3276, 0},    {32767, 24}, {-32768, -24},
        {16384, 11},  {-16384, -11}, {6000, 2},     {29000, 21},
    };
    for (const auto& c : cases) {
        source.joyAxes[0] = c.raw;
        source.joyButtons[31] = 0x80;
        DiJoyState s;
        ASSERT_EQ(j->getDeviceState(sizeof s, &s), DI_OK);
        EXPECT_EQ(s.lX, c.scaled) << c.raw;
        EXPECT_EQ(s.rgbButtons[31], 0x80);
        // Axes without a range set keep the default 0 to 65535.
        EXPECT_EQ(s.lZ, 32768);
    }
    // After unplugging, the read reports the loss and acquiring is refused, but the device object
    // still exists and must be released to close the joystick.
    source.joystickAttached = false; // unplugged
    DiJoyState s;
    EXPECT_EQ(j->getDeviceState(sizeof s, &s), DIERR_INPUTLOST);
    EXPECT_EQ(j->acquire(), DIERR_OTHERAPPHASPRIO);
    j->release();
    EXPECT_EQ(source.joysticksOpen, 0);
}

// The SDL source: a key that goes down and up again between two reads still
// reads as down once, and wheel notches arrive as steps of 120.
TEST(InputSdlSource, TapsAndWheelBetweenReads) {
    tbxtest::ScopedHeadless windowsWithSdl(false);
    WNDCLASS wc;
    wc.proc = defWindowProc;
    wc.name = "sdl-input-test";
    ASSERT_TRUE(registerClass(wc));
    HWND hwnd = createWindow(0, "sdl-input-test", "t", WS_VISIBLE, 0, 0, 64, 64);
    ASSERT_NE(hwnd, nullptr);
    // Keeps SDL's OpenGL library loaded after the window has gone, so that
    // the leak checker still knows whose allocations it holds at exit.
    SDL_GL_LoadLibrary(nullptr);
    DirectInput* di = nullptr;
    ASSERT_EQ(directInput8Create(DIRECTINPUT_VERSION, &di), DI_OK);
    DiDevice* kb = nullptr;
    DiDevice* mouse = nullptr;
    ASSERT_EQ(di->createDevice(GUID_SysKeyboard, &kb), DI_OK);
    ASSERT_EQ(di->createDevice(GUID_SysMouse, &mouse), DI_OK);
    for (DiDevice* d : {kb, mouse})
        ASSERT_EQ(d->setCooperativeLevel(hwnd, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE), DI_OK);
    ASSERT_EQ(kb->setDataFormat(DiDataFormat::Keyboard), DI_OK);
    ASSERT_EQ(mouse->setDataFormat(DiDataFormat::Mouse), DI_OK);
    ASSERT_EQ(kb->acquire(), DI_OK);
    ASSERT_EQ(mouse->acquire(), DI_OK);

    // Empties the queue of whatever creating the window and acquiring the devices left there, so
    // that the reads below reflect just the events pushed here.
    MSG msg;
    while (peekMessage(msg))
        dispatchMessage(msg);
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = SDL_SCANCODE_Z;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    // SDL copies a pushed event, so the same struct can be reused; the scancode set above still
    // applies to the key's release.
    ev.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    // A flipped wheel counts the other way: 2 notches minus 1 leaves 1, which is read as 120.
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    while (peekMessage(msg))
        dispatchMessage(msg);

    uint8_t keys[256];
    ASSERT_EQ(kb->getDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_Z], 0x80);
    // The key was already up before the first read, so the tap is reported once and must be gone
    // now.
    ASSERT_EQ(kb->getDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_Z], 0);
    DiMouseState s;
    ASSERT_EQ(mouse->getDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lZ, 120);
    ASSERT_EQ(mouse->getDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.lZ, 0);

    kb->release();
    mouse->release();
    di->release();
    destroyWindow(hwnd);
    unregisterClass("sdl-input-test");
}
