// The program entry: the game put into the application, then the
// application's init, run and shutdown, in that order.
#include "game/app/CgameApp.h"
#include "game/frontend/gameSetup.h"

int main() {
    CgameApp* app = CgameApp::instance();
    setUpGame(*app);
    app->init();
    app->run();
    app->shutdown();
    return 0;
}
