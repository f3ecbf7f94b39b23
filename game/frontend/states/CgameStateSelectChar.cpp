// The ship-select state: the screen's update and its scene.
#include "game/frontend/states/CgameStateSelectChar.h"

#include "engine/Igx.h"
#include "engine/log.h"
#include "game/app/CgameApp.h"
#include "game/frontend/screens/CselectUI.h"

bool CgameStateSelectChar::enter() {
    CgameApp* app = CgameApp::instance();
    gx = app->gx;
    os = app->os;
    input = app->input;
    logPrint("info::UI::ship select\n");
    // The constructor builds sprites from the shared textures and opens the ship menu, so those
    // textures must have been loaded by an earlier state.
    ui = new CselectUI();
    return true;
}

bool CgameStateSelectChar::leave() {
    delete ui;
    ui = nullptr;
    return true;
}

bool CgameStateSelectChar::update() {
    // The result is not needed: the screen asks the application for the gaming state itself.
    if (ui)
        ui->update();
    return false;
}

void CgameStateSelectChar::render() {
    if (!gx)
        return;
    gx->beginScene(0xFF000000u);
    // Drawing also scrolls the strips, so their speed follows drawn frames, not updates.
    if (ui)
        ui->draw();
    gx->endScene();
}

IgameState* createStateSelectChar() { return new CgameStateSelectChar(); }
