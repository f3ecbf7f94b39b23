/*
 * Runs the game world from a minimal application state with a display that records events.
 * setUpStage() registers the states, entering state 3 starts a game with makeStandInDisplay as the
 * display's factory, and update, render and leave pass on to the world.
 */
#include "tests/support/stand_in_gaming.h"

#include "game/app/CgameApp.h"
#include "game/world/CgameWorld.h"
#include "game/world/resources/resourceHooks.h"
#include "tests/support/idle_state.h"

namespace tbxtest {

bool StandInDisplay::update() {
    // Steps 0 to 49 post one fade command per update, the 51st update posts the end, and 51 then
    // stops further posts.
    if (introStep < 50)
        CgameWorld::instance().postCommand(introFade, static_cast<uintptr_t>(introStep++));
    else if (introStep == 50) {
        CgameWorld::instance().postCommand(introEnd, 0);
        introStep = 51;
    }
    return true;
}

int32_t StandInDisplay::onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) {
    (void)c;
    events.push_back({event, a, b});
    return 0;
}

IstgUI* makeStandInDisplay() { return new StandInDisplay(); }

bool StandInGaming::enter() {
    CgameApp* app = CgameApp::instance();
    gx = app->gx;
    os = app->os;
    input = app->input;
    world = &CgameWorld::instance();
    world->startGame(&makeStandInDisplay);
    return true;
}

bool StandInGaming::leave() {
    // world is null until enter() has run, so leaving before that ends no game.
    if (world)
        world->endGame();
    return true;
}

bool StandInGaming::update() {
    if (world)
        world->update();
    return false;
}

void StandInGaming::render() {
    if (world)
        world->render();
}

IgameState* makeStandInGaming() { return new StandInGaming(); }

void setUpStage(CgameApp& app) {
    for (int32_t id = 0; id < 3; ++id)
        app.registerState(id, &makeIdleState);
    app.registerState(3, &makeStandInGaming);
    attachResources(app);
}

} // namespace tbxtest
