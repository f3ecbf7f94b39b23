// The title state: the screen, its fade-in and the title music.
#include "game/frontend/states/CgameStateTitle.h"

#include "engine/Csprite.h"
#include "engine/Igx.h"
#include "engine/log.h"
#include "game/app/CgameApp.h"
#include "game/frontend/screens/CtitleUI.h"
#include "game/world/ui/uiSprite.h"
#include "game/world/resources/CsoundBank.h"

bool CgameStateTitle::enter() {
    CgameApp* app = CgameApp::instance();
    gx = app->gx;
    os = app->os;
    input = app->input;
    logPrint("info::UI::title\n");
    ui = new CtitleUI();
    alpha = 255;
    // One 8 by 8 block of the basic picture over the whole window.
    overlay = swatchSprite(swatchPanel, 100.0f, 75.0f, 255);
    CsoundBank::instance()->playMusic("bgm//title.MP3");
    return true;
}

bool CgameStateTitle::leave() {
    delete overlay;
    overlay = nullptr;
    delete ui;
    ui = nullptr;
    // The music plays on until the next piece cross-fades it out.
    return true;
}

bool CgameStateTitle::update() {
    if (ui)
        ui->update();
    if (alpha > 0)
        alpha -= 5;
    return false;
}

void CgameStateTitle::render() {
    if (!gx)
        return;
    gx->beginScene(0xFF000000u);
    if (ui)
        ui->draw();
    if (alpha != 0 && overlay) {
        overlay->setAlpha(alpha, -1);
        overlay->render(400.0f, 300.0f);
    }
    gx->endScene();
}

IgameState* createStateTitle() { return new CgameStateTitle(); }
