#pragma once
// The title screen: the title picture with the game's name, a prompt over a
// band, two strips scrolling along the top, and the title menu (start, a
// second item, quit), opened with the confirm key and closed with cancel.
// Opening the menu fades the prompt and the first strip out and a dim layer
// and the second strip in; a cancel fades them back. Start leads to the ship
// select once the menu has closed; quit ends the program.
#include "game/world/ui/IstgUI.h"

class CtitleMenu;
class Csprite;

class CtitleUI : public IstgUI {
public:
    CtitleUI();
    ~CtitleUI() override;
    CtitleUI(const CtitleUI&) = delete;
    CtitleUI& operator=(const CtitleUI&) = delete;

    bool draw() override;
    bool update() override;
    int32_t onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) override;

    bool started = false;
    Csprite* titleBackground = nullptr;
    Csprite* dim = nullptr;
    CtitleMenu* menu = nullptr;
    Csprite* bars = nullptr;
    Csprite* emblem = nullptr;
    Csprite* prompt = nullptr;
    Csprite* promptBand = nullptr;
    Csprite* strips[2] = {};
    float stripX[2] = {0.0f, 800.0f};
};

// The strips' scroll, once per drawn frame: both copies half a pixel left,
// a copy at -600 or beyond back to 800.
void scrollStrips(float (&stripX)[2]);
