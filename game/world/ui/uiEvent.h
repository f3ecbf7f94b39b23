#pragma once
// The event codes of a screen (IstgUI::onEvent), with what a and b carry.
#include <cstdint>

enum uiEvent : int32_t {
    menuOpening = 0,      // a: the step's progress, as the bits of an f32
    menuClosing = 1,      // a: the step's progress, as the bits of an f32
    menuClosed = 2,       //
    menuSelected = 3,     // a: the new selection
    hudWeapon = 4,        // a: the selected weapon slot 0 to 2
    hudLives = 5,         // a: lives
    hudBombs = 6,         // a: bombs
    hudStageNameShow = 7, //
    hudStageNameHide = 8, //
    hudPowerLevel = 9,    // a: weapon slot 0 to 2, b: its level
    continueDigit = 10,   // a: the continue menu's digit sprite (a Csprite*)
    hudContinues = 11,    // a: continues left
};
