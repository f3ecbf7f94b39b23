// The program entry: the application's init, run and shutdown, in that order.
#include "game/frontend/CgameApp.h"

int main() {
    CgameApp* app = CgameApp::instance();
    app->init();
    app->run();
    app->shutdown();
    return 0;
}
