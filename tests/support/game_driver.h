#pragma once
// The real game played on the harness as a player plays it: the logo waited
// out, the title menu and the ship select answered with their keys, play
// flown by the seeded bot, a continue menu that opens answered (continue
// while continues are left, else retry), and the pause menu's choices. Every
// step runs whole frames of the real program (GameHarness::frame) and tells
// whether it got where it was going within its frame limit; an observer may
// look at the game after every frame that any step runs.
#include "game/app/CgameApp.h"
#include "game/world/worldTypes.h"
#include "tests/support/bot_player.h"
#include "tests/support/game_harness.h"

#include <cstdint>
#include <functional>
#include <string>

class CgameWorld;

namespace tbxtest {

// What the player has at a moment of play: the world's counters and the
// ship's (none of the ship's when there is no ship).
struct PlayerState {
    int32_t stage = 0;
    int32_t score = 0;
    int32_t combo = 0;
    int32_t comboTimer = 0;
    int32_t lives = 0;     // the world's
    int32_t continues = 0;
    bool ship = false;
    int32_t shipLives = 0;
    int32_t bombs = 0;
    int32_t power[3] = {0, 0, 0};
    int32_t level[3] = {0, 0, 0};

    static PlayerState of(const CgameWorld& world);
    // The checkpoint that saving now would write.
    checkpoint asCheckpoint() const;
};

bool sameCheckpoint(const checkpoint& a, const checkpoint& b);
std::string describe(const checkpoint& c);

class GameDriver {
public:
    GameDriver(GameHarness& h, uint32_t botSeed) : harness(h), bot(botSeed) {}

    // The application's init: the logo entered before the first frame.
    CgameApp* start();
    // One frame of the program, then the observer; false once it has ended.
    bool frame();
    // Frames until the condition holds (tested before each), at most limit;
    // whether it held.
    bool runUntil(const std::function<bool()>& done, int32_t limit);
    // The key down in the next frame and up in the one after (two frames).
    bool tap(uint8_t key);

    template <class T>
    T* state() const {
        return app ? dynamic_cast<T*>(app->currentState) : nullptr;
    }
    bool inLogo() const;
    bool inTitle() const;
    bool inSelect() const;
    bool inGaming() const;

    // From the logo to the title state entered.
    bool toTitle(int32_t limit = 1000);
    // From the title state to the first frame of gaming with the ship: the
    // title menu opened and its start item taken, the ship chosen with the
    // down key and confirmed.
    bool startGame(int32_t ship);

    // One frame of play: the bot's keys for the world as it stands (none
    // without a ship), or, when the continue menu shows and the driver
    // answers it, the answer (which runs its own frames). False once the
    // program has ended.
    bool play();
    // Play until the condition holds, at most limit frames.
    bool playUntil(const std::function<bool()>& done, int32_t limit);

    // Whether the pause key would open the pause menu in the next frame.
    bool canPause() const;
    // Played on until the pause key can be taken, then the pause menu
    // opened and item taken (0 resume, 1 retry, 2 back to
    // the title); returns after the frame of the confirm key.
    bool pauseAndChoose(int32_t item);
    // The continue menu, shown: item taken (0 continue, 1 retry, 2 back to
    // the title); returns after the frame of the confirm key.
    bool answerContinue(int32_t item);
    // Waits until the back-to-title sequence has ended in the title state.
    bool awaitTitle(int32_t limit = 200);

    GameHarness& harness;
    CgameApp* app = nullptr;
    BotPlayer bot;
    // Answer a shown continue menu in play(): continue while continues are
    // left, else retry.
    bool answersContinueMenu = true;
    std::function<void()> observer;

    int64_t framesRun = 0;
    int32_t continuesTaken = 0;
    int32_t retriesFromContinue = 0;

private:
    bool chooseFrom(int32_t item);
};

} // namespace tbxtest
