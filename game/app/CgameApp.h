#pragma once
// The application: starts the engine, owns the current game state, switches
// states through its request queue, runs the two frame callbacks and shuts
// everything down in order. It is the lowest layer of the game: the world
// reaches the drivers through it and asks it for states; it knows nothing of
// the world or of the states it runs. The front end fills its state table
// and gives it the two hooks of the game's shared resources (the sound
// bank's frame and the release of what the game loaded) before init.
#include "engine/deviceConfig.h"
#include "game/app/IgameState.h"
#include "game/app/appRequest.h"

#include <map>
#include <vector>

class VorloDevice;
class Ios;
class Iinput;
class Igx;
class Isnd;
class Ift;

class CgameApp {
public:
    static CgameApp* instance();
    ~CgameApp();

    bool init();
    bool run();
    bool shutdown();

    // Switches at once: the old state's leave and deletion, the new state's
    // construction and enter. An id the table does not hold is logged and
    // ignored (the current state stays).
    IgameState* changeState(int32_t id);
    // Queues a request; it takes effect at the start of the next frame.
    void requestState(int32_t kind, int32_t param);
    void processRequests();
    // Adds a state to the table unless the id is there already.
    void registerState(int32_t id, stateFactory factory);

    // Run at the start of every frame's update, before the requests.
    using hook = void (*)();
    hook frameStartHook = nullptr;
    // Run first at shutdown, while the drivers and the current state are
    // still there.
    hook shutdownHook = nullptr;

    // Back to the state of first use, for tests: the current state is left
    // and deleted, and the state table, the hooks, the request queue, the
    // quit flag, the settings and the driver pointers are emptied. The engine device is not
    // touched (shutdown releases it).
    void reset();

    static bool updateCallback();
    static void renderCallback();

    VorloDevice* device = nullptr;
    Ios* os = nullptr;
    Iinput* input = nullptr;
    Igx* gx = nullptr;
    Isnd* snd = nullptr;
    Ift* ft = nullptr;
    deviceConfig config;
    std::map<int32_t, stateFactory> stateTable;
    IgameState* currentState = nullptr;
    bool quit = false;
    std::vector<appRequest> requests;

private:
    CgameApp() = default;
    CgameApp(const CgameApp&) = delete;
    CgameApp& operator=(const CgameApp&) = delete;
};
