#pragma once
// A pilot for runs of the whole game: before each frame it sets the keys a
// player would press on the screen the program shows, so that the real
// program walks by itself from the logo through the title menu and the ship
// select into play, where a seeded bot plays (tests/support/bot_player.h).
// The ship can be kept invincible, so that every stage plays to its end
// whatever comes. Used by the whole-game benchmark and the screenshot tool
// (they run the game on the real frame loop, with the keys scripted and,
// while they like, a steppable clock) and open to tests.
//
// It only reads the program and scripts keys: the game's code runs as it
// runs for a player.
#include "platform/scripted_input.h"
#include "platform/timer.h"
#include "tests/support/bot_player.h"

#include <cstddef>
#include <cstdint>

class CgameApp;
class CgameWorld;
class CosWin32;

namespace tbxtest {

// The real program started for a piloted run: on a steppable clock (frames
// follow each other at once, and every run is the same), with scripted keys,
// drawn by OpenGL. The clock stays installed until the caller sets another.
struct PilotedStart {
    plat::SteppableClock clock{1'000'000'000ull, 1, 1000};
    plat::ScriptedInput input;
    CgameApp* app = nullptr;
    CosWin32* os = nullptr;
    // Installs the clock and the keys and runs the application's init;
    // whether the window and the graphics driver came up.
    bool start();
};

enum class PilotScreen { None, Logo, Title, ShipSelect, Play };

// The screen the program shows (its current state).
PilotScreen pilotScreen(const CgameApp& app);

// The play field's live objects.
struct LiveObjects {
    size_t enemies = 0;
    size_t attachedBullets = 0; // carried by enemies
    size_t freeBullets = 0;     // enemy bullets on their own
    size_t shots = 0;           // the ship's
    size_t items = 0;
    size_t effects = 0;
    size_t bullets() const { return attachedBullets + freeBullets; }
    size_t total() const { return enemies + bullets() + shots + items + effects; }
};
LiveObjects liveObjects(const CgameWorld& world);

// The number of stage scripts "LuaScript/stage1.lua", "stage2.lua" ... in
// the working directory, counted up to the first that is missing.
int32_t stageScriptCount();

class GamePilot {
public:
    // ship: the ship type chosen on the ship select (0 to 2); seed: the bot's.
    GamePilot(plat::ScriptedInput& input, int32_t ship, uint32_t seed);

    // Sets the keys for the next frame from the program as it stands.
    void step(CgameApp& app);
    // Presses the skip-stage key in the next frame of play.
    void skipStage() { skipPending_ = true; }

    // Keeps the ship invincible (and shown: its blinking stays in the shown
    // phase) while set.
    bool invincible = true;
    BotPlayer bot;
    PilotScreen screen = PilotScreen::None;

private:
    void press(uint8_t key);

    plat::ScriptedInput& input_;
    int32_t ship_;
    int32_t cooldown_ = 0; // frames before the next front-end key
    bool skipPending_ = false;
    bool botKeysDown_ = false;
};

} // namespace tbxtest
