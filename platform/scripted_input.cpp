/*
 * Plays the part of the input devices from plain fields that a test sets. Key changes can also be
 * queued by keyboard read number; readKeyboard applies those that are due before it copies the key
 * table. The fail counters each turn one read into a failure and count down.
 */
#include "platform/scripted_input.h"

#include <algorithm>
#include <cstring>

namespace plat {

ScriptedInput::~ScriptedInput() {
    if (installed_)
        setInputSource(nullptr);
}

void ScriptedInput::install() {
    setInputSource(this);
    installed_ = true;
}

void ScriptedInput::keyAt(uint32_t read, uint8_t code, bool down) {
    KeyChange c{read, code, down};
    // Changes for the same read stay in the order of the calls, so the last one queued for a key
    // wins.
    auto pos = std::upper_bound(changes_.begin(), changes_.end(), c,
                                [](const KeyChange& a, const KeyChange& b) { return a.read < b.read; });
    changes_.insert(pos, c);
}

bool ScriptedInput::available(DiDeviceClass deviceClass, DiGuid guid) {
    switch (deviceClass) {
    case DiDeviceClass::Keyboard:
        return keyboardAvailable;
    case DiDeviceClass::Pointer:
        return mouseAvailable;
    case DiDeviceClass::GameController:
        return joystickAttached && guid == kJoystickGuid;
    }
    return false;
}

bool ScriptedInput::readKeyboard(uint8_t out[256]) {
    // The number is taken before the count goes up, so the first read is 0. Due changes are
    // applied even when this read then fails, and the next good read shows them.
    const uint32_t read = keyboardReads++;
    while (!changes_.empty() && changes_.front().read <= read) {
        setKey(changes_.front().code, changes_.front().down);
        changes_.pop_front();
    }
    if (failKeyboardReads > 0) {
        --failKeyboardReads;
        return false;
    }
    std::memcpy(out, keys, sizeof keys);
    return true;
}

bool ScriptedInput::readMouse(DiMouseState& state) {
    ++mouseReads;
    if (failMouseReads > 0) {
        --failMouseReads;
        return false;
    }
    state = mouse;
    // Only a read that succeeds uses up the motion; after a failed one it is still there.
    mouse.lX = mouse.lY = mouse.lZ = 0;
    return true;
}

void ScriptedInput::cursorPos(int32_t& x, int32_t& y) {
    x = cursorX;
    y = cursorY;
}

bool ScriptedInput::openJoystick(DiGuid guid) {
    if (!joystickAttached || guid != kJoystickGuid)
        return false;
    ++joysticksOpen;
    return true;
}

void ScriptedInput::closeJoystick(DiGuid guid) {
    if (guid == kJoystickGuid)
        --joysticksOpen;
}

bool ScriptedInput::readJoystick(DiGuid guid, int16_t axes[kDiAxes], uint8_t buttons[32]) {
    ++joystickReads;
    if (!joystickAttached || guid != kJoystickGuid)
        return false;
    if (failJoystickReads > 0) {
        --failJoystickReads;
        return false;
    }
    std::memcpy(axes, joyAxes, sizeof joyAxes);
    std::memcpy(buttons, joyButtons, sizeof joyButtons);
    return true;
}

} // namespace plat
