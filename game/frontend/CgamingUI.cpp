#include "game/frontend/CgamingUI.h"

#include "game/world/CgameWorld.h"

bool CgamingUI::update() {
    if (introRunning) {
        CgameWorld& world = CgameWorld::instance();
        if (introStep < 50) {
            world.postCommand(introFade, static_cast<uintptr_t>(introStep));
            ++introStep;
        } else {
            world.postCommand(introEnd, 0);
            introStep = 0;
            introRunning = false;
        }
    }
    return true;
}

int32_t CgamingUI::onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) {
    (void)b;
    (void)c;
    switch (event) {
    case hudWeapon: weaponSlot = static_cast<int32_t>(a); break;
    case hudLives: lives = static_cast<int32_t>(a); break;
    case hudBombs: bombs = static_cast<int32_t>(a); break;
    default: break;
    }
    return 1;
}

IstgUI* createGamingUI() { return new CgamingUI(); }
