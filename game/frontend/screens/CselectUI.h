#pragma once
// The ship-select screen: over the chosen ship's background, the title
// picture dimmed, the ship's portrait sliding in, and the ship menu. Every
// change of selection cross-fades to the new ship's background and portrait
// (the menu waits meanwhile); the confirm key takes the ship and runs the
// exit fade, which leaves on screen what the heads-up display shows next.
// Once the menu has closed, the ship type goes into the world and the
// gaming state is asked for. There is no way back to the title.
#include "game/world/ui/IstgUI.h"

class CselectMenu;
class Csprite;

class CselectUI : public IstgUI {
public:
    CselectUI();
    ~CselectUI() override;
    CselectUI(const CselectUI&) = delete;
    CselectUI& operator=(const CselectUI&) = delete;

    bool draw() override;
    bool update() override;
    int32_t onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) override;
    // One step of the cross-fade; true while it takes the frame.
    bool crossFade();

    bool confirmed = false;
    int32_t exitStep = 0;
    Csprite* titleBackground = nullptr;
    Csprite* dim = nullptr;
    CselectMenu* menu = nullptr;
    Csprite* bars = nullptr;
    Csprite* emblem = nullptr;
    int32_t emblemX = 52;
    Csprite* strip = nullptr;
    float stripX[2] = {0.0f, 800.0f};
    Csprite* caption = nullptr;
    int32_t currentShip = -1;
    int32_t targetShip = 0;
    float slide[2] = {700.0f, 700.0f}; // the current and the target portrait
    Csprite* portraits[3] = {};
    Csprite* backgrounds[3] = {};
    Csprite* chosen = nullptr; // the chosen ship's display portrait, for the exit
    int32_t fadeStep = 0;
};
