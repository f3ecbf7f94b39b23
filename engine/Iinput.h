#pragma once
// The input driver interface: one poll a frame, then per key (by key code,
// 0 to 255), per mouse button (0 to 2) and per joystick button (0 to 31) the
// states down, pressed in this poll, released in this poll and double press;
// the mouse position and motion and the joystick axes. An index outside its
// range reads as up.
#include "engine/vec2.h"

#include <cstdint>

class VorloDevice;

// One button's record, as of the last poll.
struct buttonState {
    uint8_t down = 0;          // 1 while the button is down
    uint8_t pressed = 0;       // 1 if it went down in the last poll
    uint8_t released = 0;      // 1 if it went up in the last poll
    uint8_t doubleClick = 0;   // 1 if the last poll's press was a double press
    float lastPressTime = 0.0f; // game-clock time of the most recent press
    uint8_t doubleLatch = 0;   // 1 if the most recent press was a double press
    uint8_t held = 0;          // 1 from the poll that saw it go down until one sees it up
};

class Iinput {
public:
    virtual ~Iinput() = default;
    virtual bool create() = 0;
    virtual void destroy() = 0;
    virtual bool update() = 0;
    virtual void setDevice(VorloDevice* device) = 0;
    virtual bool isKeyPressed(int32_t key) = 0;
    virtual bool isKeyDown(int32_t key) = 0;
    virtual bool isKeyReleased(int32_t key) = 0;
    virtual bool isKeyDoubleClick(int32_t key) = 0;
    virtual bool isMousePressed(int32_t button) = 0;
    virtual bool isMouseDown(int32_t button) = 0;
    virtual bool isMouseReleased(int32_t button) = 0;
    virtual bool isMouseDoubleClick(int32_t button) = 0;
    virtual vec2 getMousePos() = 0;
    // Overwrites the stored position only; the system cursor does not move.
    virtual void setMousePos(float x, float y) = 0;
    virtual vec2 getMouseDelta() = 0;
    virtual void setMouseDelta(float x, float y) = 0;
    virtual bool isJoyPressed(int32_t button) = 0;
    virtual bool isJoyDown(int32_t button) = 0;
    virtual bool isJoyReleased(int32_t button) = 0;
    virtual bool isJoyDoubleClick(int32_t button) = 0;
    virtual vec2 getJoyAxis() = 0;
};
