#pragma once
// The input driver: the keyboard, the mouse and the first game controller,
// read in the background and without exclusive access, once a frame.
//
// A failed read is retried once after acquiring the device again; if it
// still fails, that device's records keep their down states from the last
// poll that read it, but no press or release stands for more than the poll
// it happened in.
#include "engine/Iinput.h"
#include "platform/input.h"

class Ios;

class CinputDI : public Iinput {
public:
    // The driver, allocated on the first call.
    static CinputDI* instance();
    // The driver if it exists, without making one.
    static CinputDI* current();
    ~CinputDI() override;

    bool create() override;
    void destroy() override;
    bool update() override;
    void setDevice(VorloDevice* d) override { device = d; }
    bool isKeyPressed(int32_t key) override;
    bool isKeyDown(int32_t key) override;
    bool isKeyReleased(int32_t key) override;
    bool isKeyDoubleClick(int32_t key) override;
    bool isMousePressed(int32_t button) override;
    bool isMouseDown(int32_t button) override;
    bool isMouseReleased(int32_t button) override;
    bool isMouseDoubleClick(int32_t button) override;
    vec2 getMousePos() override { return mousePos; }
    void setMousePos(float x, float y) override { mousePos = vec2{x, y}; }
    vec2 getMouseDelta() override { return mouseDelta; }
    void setMouseDelta(float x, float y) override { mouseDelta = vec2{x, y}; }
    bool isJoyPressed(int32_t button) override;
    bool isJoyDown(int32_t button) override;
    bool isJoyReleased(int32_t button) override;
    bool isJoyDoubleClick(int32_t button) override;
    vec2 getJoyAxis() override { return joyAxis; }

    // Device kinds of updateButtons.
    enum : int32_t { kindKeys = 0, kindMouse = 1, kindJoystick = 2 };
    // Turns the raw bytes of one device into its records.
    void updateButtons(int32_t kind);

    VorloDevice* device = nullptr;
    Ios* os = nullptr;
    plat::HWND hwnd = nullptr;
    plat::DirectInput* directInput = nullptr;
    plat::DiDevice* keyboard = nullptr;
    plat::DiDevice* mouse = nullptr;
    plat::DiDevice* joystick = nullptr;
    uint8_t keyState[256] = {};
    buttonState keyButtons[256];
    plat::DiMouseState mouseState;
    int32_t cursorPoint[2] = {0, 0};
    vec2 mousePos;
    vec2 mouseDelta;
    buttonState mouseButtons[3];
    bool hasJoystick = false;
    plat::DiGuid joystickGuid;
    plat::DiJoyState joyState;
    buttonState joyButtons[32];
    vec2 joyAxis;

private:
    CinputDI() = default;
    CinputDI(const CinputDI&) = delete;
    CinputDI& operator=(const CinputDI&) = delete;
};

// The enumeration callback of create: keeps the first game controller.
bool inputEnumJoystick(const plat::DiDeviceInstance& instance, void* context);
