/*
 * Fills the application's state table with one factory per state id and then attaches the resource
 * hooks; the ids are the numbers the screens pass to requestState when they ask for the next
 * state.
 */
#include "game/frontend/gameSetup.h"

#include "game/app/CgameApp.h"
#include "game/frontend/states/CgameStateGaming.h"
#include "game/frontend/states/CgameStateLogo.h"
#include "game/frontend/states/CgameStateSelectChar.h"
#include "game/frontend/states/CgameStateTitle.h"
#include "game/world/resources/resourceHooks.h"

void setUpGame(CgameApp& app) {
    app.registerState(0, &createStateLogo);
    app.registerState(1, &createStateTitle);
    app.registerState(2, &createStateSelectChar);
    app.registerState(3, &createStateGaming);
    attachResources(app);
}
