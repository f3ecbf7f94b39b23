/*
 * Turns an action number into a key code and asks the application's input driver about that key.
 * Both queries go through inputFor, whose null result covers a bad index as well as an absent
 * driver, so keyMap is read only with an index in range.
 */
#include "game/world/resources/keyMap.h"

#include "engine/Iinput.h"
#include "game/app/CgameApp.h"
#include "platform/input_keys.h"

// The order must follow the gameAction values, because the action is the index: actShot, 7, gives
// DIK_Z.
const int32_t keyMap[gameActionCount] = {
    plat::DIK_Z,      // actConfirm
    plat::DIK_X,      // actCancel
    plat::DIK_ESCAPE, // actPause
    plat::DIK_UP,     // actUp
    plat::DIK_DOWN,   // actDown
    plat::DIK_LEFT,   // actLeft
    plat::DIK_RIGHT,  // actRight
    plat::DIK_Z,      // actShot
    plat::DIK_X,      // actBomb
    plat::DIK_C,      // actSwitchWeapon
    plat::DIK_LSHIFT, // actSlow
    plat::DIK_F,      // actSkipStage
};

namespace {
Iinput* inputFor(int32_t action) {
    if (action < 0 || action >= gameActionCount)
        return nullptr;
    return CgameApp::instance()->input;
}
} // namespace

bool isKeyPressed(int32_t action) {
    Iinput* input = inputFor(action);
    return input && input->isKeyPressed(keyMap[action]);
}

bool isKeyDown(int32_t action) {
    Iinput* input = inputFor(action);
    return input && input->isKeyDown(keyMap[action]);
}
