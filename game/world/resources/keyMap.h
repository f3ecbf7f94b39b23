#pragma once
// The game's actions and their keys. The game asks for an action, never for
// a key (F4, which the application tests, is the one exception); the map is
// fixed for the whole run.
#include <cstdint>

// An index 0 to 11 into keyMap.
using gameAction = int32_t;
enum : gameAction {
    actConfirm = 0,
    actCancel = 1,
    actPause = 2,
    actUp = 3,
    actDown = 4,
    actLeft = 5,
    actRight = 6,
    actShot = 7,
    actBomb = 8,
    actSwitchWeapon = 9,
    actSlow = 10,
    actSkipStage = 11,
};
constexpr int32_t gameActionCount = 12;

// The key code of every action. Z confirms and shoots, X cancels and bombs:
// what a press means depends only on who asks.
extern const int32_t keyMap[gameActionCount];

// Both read the application's input driver, so every caller in a frame sees
// the poll made at the start of that frame; an index outside the table, or
// no input driver, reads as up.
// True only in the frame whose poll saw the action's key go down.
bool isKeyPressed(int32_t action);
// True in every frame whose poll saw the action's key down.
bool isKeyDown(int32_t action);
