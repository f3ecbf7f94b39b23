#pragma once
// The gaming state without the front end, for the test programs of the
// stage: a stand-in that enters the world as the game's gaming state does (a
// new game at stage 1, its checkpoint saved), hands it a stand-in display,
// runs its frames and ends the game on leave; and the stand-in display, a
// screen that draws nothing, never holds the play and notes the events the
// world sends it.
#include "game/app/IgameState.h"
#include "game/world/ui/IstgUI.h"

#include <cstdint>
#include <vector>

class CgameApp;
class CgameWorld;

namespace tbxtest {

class StandInDisplay : public IstgUI {
public:
    bool draw() override { return true; }
    bool update() override;
    int32_t onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) override;

    struct sent {
        int32_t code;
        uintptr_t a;
        int32_t b;
    };
    std::vector<sent> events;
    int32_t introStep = 0; // 51 once the intro's end is posted
};

IstgUI* makeStandInDisplay();

class StandInGaming : public IgameState {
public:
    bool enter() override;
    bool leave() override;
    bool update() override;
    void render() override;

    CgameWorld* world = nullptr;
};

IgameState* makeStandInGaming();

// The stage's states put into the application before its init: the idle
// state as the logo, the title and the ship select (0 to 2), the stand-in
// gaming state (3), and the game's shared resources hooked in. States a test
// registered before are kept.
void setUpStage(CgameApp& app);

} // namespace tbxtest
