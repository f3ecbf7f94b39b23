#pragma once
// The ship-select state (state 2): the ship-select screen in a scene of its
// own. Left only for the gaming state, once a ship has been confirmed.
#include "game/app/IgameState.h"

class IstgUI;

class CgameStateSelectChar : public IgameState {
public:
    bool enter() override;
    bool leave() override;
    bool update() override;
    void render() override;

    IstgUI* ui = nullptr; // a CselectUI
};

IgameState* createStateSelectChar();
