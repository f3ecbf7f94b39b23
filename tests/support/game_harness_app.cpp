// The harness's start of the application, in the support of the test
// programs that link it (the engine's tests do not).
#include "game/app/CgameApp.h"
#include "tests/support/game_harness.h"

namespace tbxtest {

CgameApp* GameHarness::startApp() {
    CgameApp* app = CgameApp::instance();
    app->init();
    watchGraphics();
    return app;
}

} // namespace tbxtest
