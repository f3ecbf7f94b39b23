#pragma once
// The title state (state 1): the title screen, faded in from black over 51
// frames, with the title music. Entered from the logo and at the end of
// every game; each entry builds a new screen and asks for the music again.
#include "game/app/IgameState.h"

#include <cstdint>

class Csprite;
class IstgUI;

class CgameStateTitle : public IgameState {
public:
    bool enter() override;
    bool leave() override;
    bool update() override;
    void render() override;

    IstgUI* ui = nullptr; // a CtitleUI
    int32_t alpha = 255;
    Csprite* overlay = nullptr;
};

IgameState* createStateTitle();
