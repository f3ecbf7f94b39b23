// The application object: init, the frame callbacks, the state switch and
// the request queue, shutdown.
#include "game/app/CgameApp.h"

#include "engine/Igx.h"
#include "engine/Iinput.h"
#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "engine/fs.h"
#include "engine/log.h"

namespace {
// The frame callbacks are static and get no object, so they find the application here. instance
// sets it and the destructor clears it; while it is null both callbacks do nothing.
CgameApp* g_app = nullptr;
// The key code of F4, which ends the program in every state.
constexpr int32_t kKeyF4 = 0x3E;
} // namespace

CgameApp* CgameApp::instance() {
    static CgameApp app;
    g_app = &app;
    return &app;
}

CgameApp::~CgameApp() {
    if (g_app == this)
        g_app = nullptr;
}

bool CgameApp::init() {
    device = VorloDevice::instance();

    config.osKind = 0;
    config.gxKind = 0;
    config.sndKind = 0;
    config.inputKind = 0;
    config.ftKind = 0;
    config.fullScreen = 0;
    config.x = 40.0f;
    config.y = 40.0f;
    config.width = 800.0f;
    config.height = 600.0f;
    config.title = "TEMBRIX0-stg";
    config.fps = 60;
    device->config = config;

    consoleCreate(800, 400, "debug_console", 1);
    device->init();

    os = device->os;
    if (os) {
        os->setUpdateFunc(&CgameApp::updateCallback);
        os->setRenderFunc(&CgameApp::renderCallback);
    }
    input = device->input;
    gx = device->gx;
    snd = device->snd;
    ft = device->ft;

    // The pack is attached before the first state enters, so that enter can already read from it.
    fsAttachPack(0, "gameRes.dat", false);
    // State 0 must be registered before init. Without it changeState logs the miss, init still
    // returns true and no state runs.
    changeState(0);
    return true;
}

bool CgameApp::run() { return os ? os->run() : false; }

bool CgameApp::shutdown() {
    if (shutdownHook)
        shutdownHook();
    fsDetachPack(0);
    // The state leaves while the device still exists, since leave frees what enter built with the
    // drivers.
    if (currentState) {
        currentState->leave();
        delete currentState;
        currentState = nullptr;
    }
    if (device) {
        device->release();
        delete device;
        device = nullptr;
    }
    return true;
}

IgameState* CgameApp::changeState(int32_t id) {
    // The id is looked up before the old state is touched, so a failed lookup leaves that state
    // running.
    auto it = stateTable.find(id);
    if (it == stateTable.end() || !it->second) {
        logPrint("ERROR::APP::game state %d is not in the state table\n", id);
        return currentState;
    }
    // The old state is deleted on the spot. A state's own method must therefore ask through
    // requestState, or it would go on running in a deleted object.
    if (currentState) {
        currentState->leave();
        delete currentState;
        currentState = nullptr;
    }
    currentState = it->second();
    if (currentState)
        currentState->enter();
    return currentState;
}

void CgameApp::requestState(int32_t kind, int32_t param) { requests.push_back(appRequest{kind, param}); }

void CgameApp::processRequests() {
    if (requests.empty())
        return;
    // The length is read before every entry: a request queued while the queue
    // runs is run in the same pass.
    for (size_t i = 0; i < requests.size(); ++i) {
        // Taken as a copy: a state entered by changeState may queue a request, and push_back can
        // move the vector's storage.
        const appRequest r = requests[i];
        if (r.kind == appRequestChangeState)
            changeState(r.param);
        else if (r.kind == appRequestQuit)
            quit = true;
    }
    std::vector<appRequest>().swap(requests);
}

void CgameApp::reset() {
    if (currentState) {
        currentState->leave();
        delete currentState;
        currentState = nullptr;
    }
    stateTable.clear();
    frameStartHook = nullptr;
    shutdownHook = nullptr;
    std::vector<appRequest>().swap(requests);
    quit = false;
    device = nullptr;
    os = nullptr;
    input = nullptr;
    gx = nullptr;
    snd = nullptr;
    ft = nullptr;
    config = deviceConfig{};
}

void CgameApp::registerState(int32_t id, stateFactory factory) { stateTable.emplace(id, factory); }

bool CgameApp::updateCallback() {
    // Returning true ends the frame loop. The requests run before the state's update, so a state
    // switched in gets its first update in the same frame, and a queued quit ends the loop without
    // another one.
    CgameApp* app = g_app;
    if (!app)
        return false;
    if (app->frameStartHook)
        app->frameStartHook();
    app->processRequests();
    if (app->input) {
        app->input->update();
        if (app->input->isKeyPressed(kKeyF4))
            return true;
    }
    if (app->quit)
        return true;
    return app->currentState ? app->currentState->update() : false;
}

void CgameApp::renderCallback() {
    CgameApp* app = g_app;
    if (!app)
        return;
    // A state begins and ends the scene itself, so the scene is opened here only when there is no
    // state.
    if (app->currentState) {
        app->currentState->render();
    } else if (app->gx) {
        // No state to draw the frame: the window still shows an empty one.
        app->gx->beginScene(0xFF000000u);
        app->gx->endScene();
    }
}
