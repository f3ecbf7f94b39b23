/*
 * Polls the keyboard, the mouse and the first game controller through DirectInput and turns their
 * raw button bytes into records of press, hold, release and double press. create opens the devices
 * and resets the records; update reads each device into its raw buffer and hands it to
 * updateButtons; the queries look only at the records, so their answers hold from one poll to the
 * next. The window handle and the clock come from the OS driver, so its window must exist before
 * create runs. destroy releases the devices before the DirectInput object that made them.
 */
#include "engine/CinputDI.h"

#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "engine/log.h"

#include <cstring>

namespace {
CinputDI* g_input = nullptr;

// Background and non-exclusive: read whether or not the window is active,
// and shared with every other program.
constexpr uint32_t kCooperativeLevel = plat::DISCL_BACKGROUND | plat::DISCL_NONEXCLUSIVE;
// The double-press window, in seconds of game-clock time.
constexpr float kDoublePressTime = 0.18f;

// Reads a device's state. A device that was lost (or never acquired) is
// acquired again and read once more.
bool readDevice(plat::DiDevice* device, uint32_t size, void* data) {
    if (!device)
        return false;
    if (plat::diSucceeded(device->getDeviceState(size, data)))
        return true;
    // One retry bounds the work of a poll: if the device cannot be acquired, or the second read
    // fails too, the caller gets false and tries again at its next update.
    if (!plat::diSucceeded(device->acquire()))
        return false;
    return plat::diSucceeded(device->getDeviceState(size, data));
}

// After a failed read nothing new is known: the edges of the last poll end.
void clearEdges(buttonState* records, int32_t n) {
    // down, held and the last press time stay as they are, so a button held through a failed read
    // does not count as a new press once reading works again.
    for (int32_t i = 0; i < n; ++i) {
        records[i].pressed = 0;
        records[i].released = 0;
        records[i].doubleClick = 0;
    }
}

// Creates the system keyboard or mouse, sets it up and acquires it; the
// device is kept (for destroy to release) even when a later step fails.
bool openSystemDevice(plat::DirectInput* di, const plat::DiGuid& guid, plat::DiDataFormat format, plat::HWND hwnd,
                      plat::DiDevice*& device) {
    // The chain fixes the order, since DirectInput needs the data format before acquire, and the
    // first failure skips the rest. createDevice writes straight into the caller's member, which
    // is how destroy finds a half-opened device.
    return plat::diSucceeded(di->createDevice(guid, &device)) &&
           plat::diSucceeded(device->setCooperativeLevel(hwnd, kCooperativeLevel)) &&
           plat::diSucceeded(device->setDataFormat(format)) && plat::diSucceeded(device->acquire());
}

// Takes the pointer by reference and nulls it, so that the destructor's destroy finds nothing left
// to release after an explicit one.
void releaseDevice(plat::DiDevice*& d) {
    if (!d)
        return;
    d->unacquire();
    d->release();
    d = nullptr;
}

// N is deduced from the array, so each query is checked against its own table: index 3 is valid
// for joyButtons but gives null for the three mouseButtons.
template <size_t N>
const buttonState* record(const buttonState (&records)[N], int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < N ? &records[index] : nullptr;
}

} // namespace

CinputDI* CinputDI::instance() {
    if (!g_input)
        g_input = new CinputDI();
    return g_input;
}

CinputDI* CinputDI::current() { return g_input; }

// Clearing g_input lets current return null afterwards and the next instance call allocate a new
// driver.
CinputDI::~CinputDI() {
    destroy();
    if (g_input == this)
        g_input = nullptr;
}

// context is the driver that create passes to enumDevices. Only the identifier is kept here;
// create opens the device once the enumeration has returned.
bool inputEnumJoystick(const plat::DiDeviceInstance& instance, void* context) {
    auto* input = static_cast<CinputDI*>(context);
    input->joystickGuid = instance.guid;
    return false; // the first one is enough
}

// Returns false at the first required step that fails and leaves what was already made in the
// members for destroy. A missing controller is no failure, but one that was opened and then cannot
// be set up is.
bool CinputDI::create() {
    logPrint("info::Input::DI::begin create input!\n");
    // os also supplies the game clock that updateButtons uses to time double presses.
    os = device ? device->os : nullptr;
    hwnd = os ? os->getHwnd() : nullptr;

    if (!plat::diSucceeded(plat::directInput8Create(plat::DIRECTINPUT_VERSION, &directInput)))
        return false;
    logPrint("info::Input::DI::create direct input device successful!\n");

    if (!openSystemDevice(directInput, plat::GUID_SysKeyboard, plat::DiDataFormat::Keyboard, hwnd, keyboard))
        return false;
    logPrint("info::Input::DI::create keyboard device successful!\n");
    if (!openSystemDevice(directInput, plat::GUID_SysMouse, plat::DiDataFormat::Mouse, hwnd, mouse))
        return false;
    logPrint("info::Input::DI::create mouse device successful!\n");

    // Zeroed first, because a value still zero after the enumeration is what tells that no
    // controller was found.
    joystickGuid = plat::DiGuid{};
    directInput->enumDevices(plat::DiDeviceClass::GameController, &inputEnumJoystick, this);
    if (joystickGuid.value == 0 || !plat::diSucceeded(directInput->createDevice(joystickGuid, &joystick))) {
        hasJoystick = false;
        logPrint("info::Input::DI::joysticks not found,create joysticks device failed!\n");
    } else {
        hasJoystick = true;
    }

    if (hasJoystick) {
        if (joystick->setCooperativeLevel(hwnd, kCooperativeLevel) != plat::DI_OK ||
            joystick->setDataFormat(plat::DiDataFormat::Joystick) != plat::DI_OK)
            return false;
        // An axis reports -24 to 24, its centre for the tenth of its travel
        // around the middle.
        joystick->setRange(plat::DiAxis::X, -24, 24);
        joystick->setRange(plat::DiAxis::Y, -24, 24);
        // DirectInput counts the dead zone in ten-thousandths, so 1000 is the tenth.
        joystick->setDeadZone(plat::DiAxis::X, 1000);
        joystick->setDeadZone(plat::DiAxis::Y, 1000);
        if (joystick->acquire() != plat::DI_OK)
            return false;
        logPrint("info::Input::DI::create joystick device successful!\n");
    }

    for (buttonState& b : keyButtons)
        b = buttonState();
    for (buttonState& b : mouseButtons)
        b = buttonState();
    for (buttonState& b : joyButtons)
        b = buttonState();
    mousePos = vec2();
    mouseDelta = vec2();
    logPrint("info::Input::DI::input create complete!\n");
    return true;
}

// hasJoystick falls together with the device, because update relies on joystick being open
// whenever the flag is set.
void CinputDI::destroy() {
    releaseDevice(keyboard);
    releaseDevice(mouse);
    releaseDevice(joystick);
    hasJoystick = false;
    if (directInput) {
        directInput->release();
        directInput = nullptr;
    }
}

// Call it once a frame: each poll ends the presses, releases and double presses of the one before,
// so a second call would drop them unseen. The result is false if at least one device could not be
// read, though the others are still up to date.
bool CinputDI::update() {
    bool ok = true;

    // Each device's records follow its own read: a mouse that cannot be read
    // does not stop the keyboard (and with it F4).
    if (readDevice(keyboard, sizeof keyState, keyState)) {
        updateButtons(kindKeys);
    } else {
        clearEdges(keyButtons, 256);
        ok = false;
    }

    if (readDevice(mouse, sizeof mouseState, &mouseState)) {
        // This is the motion the mouse itself reports, apart from the cursor position below.
        // Values given to setMouseDelta or setMousePos last only until a successful read replaces
        // them.
        mouseDelta = vec2{static_cast<float>(mouseState.lX), static_cast<float>(mouseState.lY)};
        // The cursor comes in screen coordinates and is converted in place to the window's client
        // area.
        plat::getCursorPos(cursorPoint[0], cursorPoint[1]);
        plat::screenToClient(hwnd, cursorPoint[0], cursorPoint[1]);
        mousePos = vec2{static_cast<float>(cursorPoint[0]), static_cast<float>(cursorPoint[1])};
        updateButtons(kindMouse);
    } else {
        mouseDelta = vec2();
        clearEdges(mouseButtons, 3);
        ok = false;
    }

    if (hasJoystick) {
        // Some controllers refresh their data only when polled, so this precedes the read.
        joystick->poll();
        if (readDevice(joystick, sizeof joyState, &joyState)) {
            joyAxis = vec2{static_cast<float>(joyState.lX), static_cast<float>(joyState.lY)};
            updateButtons(kindJoystick);
        } else {
            clearEdges(joyButtons, 32);
            ok = false;
        }
    }
    return ok;
}

// held marks a press that was already reported, so pressed is set only in the poll where a button
// goes down.
void CinputDI::updateButtons(int32_t kind) {
    buttonState* records;
    const uint8_t* raw;
    int32_t n;
    switch (kind) {
    case kindKeys:
        records = keyButtons;
        raw = keyState;
        n = 256;
        break;
    case kindMouse:
        records = mouseButtons;
        raw = mouseState.rgbButtons;
        n = 3;
        break;
    case kindJoystick:
        records = joyButtons;
        raw = joyState.rgbButtons;
        n = 32;
        break;
    default:
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        buttonState& b = records[i];
        b.pressed = 0;
        b.released = 0;
        b.doubleClick = 0;
        // DirectInput sets the high bit of a button's byte while it is down.
        if (raw[i] & 0x80) {
            b.down = 1;
            if (b.held)
                continue;
            b.held = 1;
            b.pressed = 1;
            const float t = os ? os->getTime() : 0.0f;
            // The latch keeps a run of quick presses from counting as a double each time. After a
            // pause, presses at 1.00, 1.10 and 1.20 s give a plain press, a double press that sets
            // the latch, and a plain press that clears it.
            if (t - b.lastPressTime <= kDoublePressTime && b.doubleLatch == 0) {
                b.doubleClick = 1;
                b.doubleLatch = 1;
            } else {
                b.doubleLatch = 0;
            }
            // Stored after the test, which needs the time of the previous press.
            b.lastPressTime = t;
        } else {
            // down still holds the last poll's state here, so a release is reported once.
            if (b.down)
                b.released = 1;
            b.down = 0;
            b.held = 0;
        }
    }
}

bool CinputDI::isKeyPressed(int32_t key) {
    const buttonState* b = record(keyButtons, key);
    return b && b->pressed;
}
bool CinputDI::isKeyDown(int32_t key) {
    const buttonState* b = record(keyButtons, key);
    return b && b->down;
}
bool CinputDI::isKeyReleased(int32_t key) {
    const buttonState* b = record(keyButtons, key);
    return b && b->released;
}
// A double press is set together with pressed, so isKeyPressed is true in the same poll.
bool CinputDI::isKeyDoubleClick(int32_t key) {
    const buttonState* b = record(keyButtons, key);
    return b && b->doubleClick;
}
// DirectInput numbers the buttons left 0, right 1 and middle 2.
bool CinputDI::isMousePressed(int32_t button) {
    const buttonState* b = record(mouseButtons, button);
    return b && b->pressed;
}
bool CinputDI::isMouseDown(int32_t button) {
    const buttonState* b = record(mouseButtons, button);
    return b && b->down;
}
bool CinputDI::isMouseReleased(int32_t button) {
    const buttonState* b = record(mouseButtons, button);
    return b && b->released;
}
bool CinputDI::isMouseDoubleClick(int32_t button) {
    const buttonState* b = record(mouseButtons, button);
    return b && b->doubleClick;
}
bool CinputDI::isJoyPressed(int32_t button) {
    const buttonState* b = record(joyButtons, button);
    return b && b->pressed;
}
bool CinputDI::isJoyDown(int32_t button) {
    const buttonState* b = record(joyButtons, button);
    return b && b->down;
}
bool CinputDI::isJoyReleased(int32_t button) {
    const buttonState* b = record(joyButtons, button);
    return b && b->released;
}
bool CinputDI::isJoyDoubleClick(int32_t button) {
    const buttonState* b = record(joyButtons, button);
    return b && b->doubleClick;
}
