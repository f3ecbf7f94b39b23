#pragma once
// The state in which the game is played (state 3): entering it starts a new
// game at stage 1 in the world, each frame hands update and render to the
// world, and leaving it ends the game.
#include "game/app/IgameState.h"

class CgameWorld;

class CgameStateGaming : public IgameState {
public:
    bool enter() override;
    bool leave() override;
    bool update() override;
    void render() override;

    CgameWorld* world = nullptr;
};

IgameState* createStateGaming();
