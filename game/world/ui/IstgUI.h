#pragma once
// A screen: the heads-up display of the gaming state, the title screen and
// the ship-select screen. The world holds the heads-up display through this
// interface and sends it events; the implementations live in the front end,
// which hands the world the factory of its display.
#include "game/world/ui/uiEvent.h"

#include <cstdint>

class IstgMenu;

class IstgUI {
public:
    virtual ~IstgUI() = default;
    // Draws the screen; every screen returns true.
    virtual bool draw() = 0;
    // One frame of the screen. For the heads-up display, false means the
    // play must not advance this frame.
    virtual bool update() = 0;
    virtual bool isIntroRunning() { return false; }
    // One event (uiEvent); a is wide enough for a pointer (an i32, the bits
    // of an f32 or a Csprite pointer). The result is not read by any sender.
    virtual int32_t onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) = 0;
    // The heads-up display: its pause menu for 0, its continue menu for any
    // other value. The other screens have none.
    virtual IstgMenu* getMenu(int32_t which) {
        (void)which;
        return nullptr;
    }
};

// Makes a screen: the gaming state hands the world the one of its heads-up
// display when gaming is entered.
using displayFactory = IstgUI* (*)();
