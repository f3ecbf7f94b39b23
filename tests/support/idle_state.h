#pragma once
// A state of the application that does nothing and never ends the program:
// registered in place of a state a run leaves the gaming state for, so that
// nothing of the front end runs after it.
#include "game/app/IgameState.h"

namespace tbxtest {

class IdleState : public IgameState {
public:
    bool enter() override { return true; }
    bool leave() override { return true; }
    bool update() override { return false; }
    void render() override {}
};

// The state factory the application registers.
IgameState* makeIdleState();

} // namespace tbxtest
