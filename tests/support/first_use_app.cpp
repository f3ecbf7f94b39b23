// The application's first use, checked and put back in every test program
// that links the application.
#include "game/app/CgameApp.h"
#include "tests/support/first_use.h"

namespace tbxtest {

namespace {

std::string appLeft() {
    const CgameApp* app = CgameApp::instance();
    std::string s;
    if (app->currentState)
        s += " a current state;";
    if (!app->stateTable.empty())
        s += " " + std::to_string(app->stateTable.size()) + " states in the table;";
    if (!app->requests.empty())
        s += " " + std::to_string(app->requests.size()) + " queued requests;";
    if (app->frameStartHook || app->shutdownHook)
        s += " hooks;";
    if (app->quit)
        s += " the quit flag;";
    if (app->device || app->os || app->input || app->gx || app->snd || app->ft)
        s += " driver pointers;";
    return s;
}

const AddSingleton kApplication({"the application", 10, appLeft, [] { CgameApp::instance()->reset(); }});

} // namespace

} // namespace tbxtest
