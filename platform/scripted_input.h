#pragma once
// Scripted input devices for tests: key, mouse and game-controller states set
// by the test (at once, or for a given keyboard read, so that a frame loop can
// be fed frame by frame), with reads and acquisitions that fail on request.
// No window and no SDL are involved.
#include "platform/input.h"

#include <cstdint>
#include <deque>

namespace plat {

class ScriptedInput : public InputSource {
public:
    ScriptedInput() = default;
    ~ScriptedInput() override;
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // Installs this source (and removes it again in the destructor).
    void install();

    // A key's state from the next keyboard read on.
    void setKey(uint8_t code, bool down) { keys[code] = down ? 0x80 : 0; }
    // A key's state from the keyboard read with this number on (0 is the
    // first read after install).
    void keyAt(uint32_t read, uint8_t code, bool down);

    // The state the next reads see. Mouse motion and wheel are consumed by a
    // read; the buttons stay.
    uint8_t keys[256] = {};
    DiMouseState mouse;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    bool joystickAttached = false;
    int16_t joyAxes[kDiAxes] = {};
    uint8_t joyButtons[32] = {};

    // Failures: the next n reads of the device fail; while a device is not
    // available it cannot be acquired.
    int32_t failKeyboardReads = 0;
    int32_t failMouseReads = 0;
    int32_t failJoystickReads = 0;
    bool keyboardAvailable = true;
    bool mouseAvailable = true;

    // What the devices asked for.
    uint32_t keyboardReads = 0;
    uint32_t mouseReads = 0;
    uint32_t joystickReads = 0;
    uint32_t joystickPolls = 0;
    int32_t joysticksOpen = 0;

    static constexpr DiGuid kJoystickGuid{0x100};

    bool available(DiDeviceClass deviceClass, DiGuid guid) override;
    bool readKeyboard(uint8_t out[256]) override;
    bool readMouse(DiMouseState& state) override;
    void cursorPos(int32_t& x, int32_t& y) override;
    int32_t joystickCount() override { return joystickAttached ? 1 : 0; }
    DiGuid joystickGuid(int32_t index) override { return index == 0 ? kJoystickGuid : DiGuid{0}; }
    bool openJoystick(DiGuid guid) override;
    void closeJoystick(DiGuid guid) override;
    void pollJoystick(DiGuid) override { ++joystickPolls; }
    bool readJoystick(DiGuid guid, int16_t axes[kDiAxes], uint8_t buttons[32]) override;

private:
    struct KeyChange {
        uint32_t read;
        uint8_t code;
        bool down;
    };
    std::deque<KeyChange> changes_;
    bool installed_ = false;
};

} // namespace plat
