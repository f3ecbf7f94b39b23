#pragma once
// The heads-up display of the gaming state: it frames the play field, shows
// score, combo, lives, bombs and weapons, owns the pause and continue menus
// and runs the intro, retry and back-to-title sequences through world
// commands. Its update result tells the world whether play may advance.
//
// For now the display runs its intro only (the play field fades in) and
// never holds the play; its pictures and menus come with the front end.
#include "game/world/ui/IstgUI.h"

#include <cstdint>

class CgamingUI : public IstgUI {
public:
    CgamingUI() = default;
    bool draw() override { return true; }
    bool update() override;
    bool isIntroRunning() override { return introRunning; }
    int32_t onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) override;

    bool introRunning = true;
    int32_t introStep = 0;
    int32_t lives = 4;
    int32_t bombs = 3;
    int32_t weaponSlot = 0;
};
