/*
 * Sets the application's two callbacks; the lambdas capture nothing and fetch the shared sound
 * bank and texture table when they run.
 */
#include "game/world/resources/resourceHooks.h"

#include "game/app/CgameApp.h"
#include "game/world/resources/CsoundBank.h"
#include "game/world/resources/CuiTextures.h"

void attachResources(CgameApp& app) {
    app.frameStartHook = [] { CsoundBank::instance()->frameUpdate(); };
    app.shutdownHook = [] {
        CsoundBank::instance()->release();
        CuiTextures::instance()->releaseAll();
    };
}
