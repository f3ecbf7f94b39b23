// The logo state: the movie, the one load of the shared UI pictures and
// effect sounds, and the fade to the title.
#include "game/frontend/states/CgameStateLogo.h"

#include "engine/CflashSprite.h"
#include "engine/Csprite.h"
#include "engine/Igx.h"
#include "engine/log.h"
#include "game/app/CgameApp.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"

bool CgameStateLogo::enter() {
    CgameApp* app = CgameApp::instance();
    gx = app->gx;
    os = app->os;
    input = app->input;
    logPrint("info::UI::logo\n");
    flash = new CflashSprite();
    flash->open("logo.swf", 400, 200);
    flash->setLoop(false);
    // Reset on entry together with alpha, so each entry loads and fades from the start.
    loaded = false;
    alpha = 255;
    return true;
}

bool CgameStateLogo::leave() {
    if (flash) {
        flash->release();
        delete flash;
        flash = nullptr;
    }
    return true;
}

// Nothing but the movie happens while it plays. The first call after it does all the loading
// within that one frame and already lowers alpha to 250; 50 more calls bring it to 0 and ask for
// the title, whose screen needs the textures loaded here.
bool CgameStateLogo::update() {
    if (flash && flash->isPlaying())
        return false;
    if (!loaded) {
        CuiTextures* ui = CuiTextures::instance();
        ui->loadBasic();
        ui->loadTitleBk();
        for (int32_t i = 0; i < 3; ++i) {
            ui->loadChar(i);
            ui->loadCharBg(i);
        }
        CsoundBank::instance()->load();
        loaded = true;
    }
    alpha -= 5;
    if (alpha <= 0)
        CgameApp::instance()->requestState(appRequestChangeState, 1);
    return false;
}

void CgameStateLogo::render() {
    if (!gx)
        return;
    gx->beginScene(0xFF000000u);
    // Without a movie sprite the scene is still begun and ended, which leaves a black screen. The
    // current alpha is put on the sprite before it is drawn, so the fade made in update shows in
    // the same frame.
    if (flash && flash->sprite) {
        flash->sprite->setAlpha(alpha, -1);
        flash->update();
        flash->sprite->render(200.0f, 200.0f);
    }
    gx->endScene();
}

IgameState* createStateLogo() { return new CgameStateLogo(); }
