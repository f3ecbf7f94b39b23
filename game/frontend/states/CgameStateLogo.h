#pragma once
// The state the program starts in (state 0): the logo movie plays once;
// when it has ended (or could not be played at all) the pictures and effect
// sounds that every later screen shares are loaded, and the logo fades out
// to the title over 50 more frames.
#include "game/app/IgameState.h"

#include <cstdint>

class CflashSprite;

class CgameStateLogo : public IgameState {
public:
    bool enter() override;
    bool leave() override;
    bool update() override;
    void render() override;

    bool loaded = false;
    int32_t alpha = 255;
    CflashSprite* flash = nullptr;
};

IgameState* createStateLogo();
