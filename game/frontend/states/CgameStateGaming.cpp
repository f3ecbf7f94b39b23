/*
 * Gives the world the factory for its display on entry and forwards to it from then on; the world
 * pointer is null until the first entry, so update, render and leave do nothing before it.
 */
#include "game/frontend/states/CgameStateGaming.h"

#include "game/app/CgameApp.h"
#include "game/frontend/CgamingUI.h"
#include "game/world/CgameWorld.h"

bool CgameStateGaming::enter() {
    CgameApp* app = CgameApp::instance();
    gx = app->gx;
    os = app->os;
    input = app->input;
    world = &CgameWorld::instance();
    world->startGame(&createGamingUI);
    return true;
}

bool CgameStateGaming::leave() {
    if (world)
        world->endGame();
    return true;
}

bool CgameStateGaming::update() {
    if (world)
        world->update();
    return false;
}

void CgameStateGaming::render() {
    if (world)
        world->render();
}

IgameState* createStateGaming() { return new CgameStateGaming(); }
