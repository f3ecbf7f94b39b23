// The balance of the game's stages, measured with the seeded bot: for each
// ship and seed a whole game is played headless on the built content, from
// stage 1 through stage 2 to the load of the stage after it. Each stage is
// counted on its own: it starts with the lives and bombs of a new game (4
// and 3), while the ship keeps the power it gathered, as a player who
// cleared stage 1 comes to stage 2 with the power of that play. A game over
// takes a continue at once, so that every stage is played to its end.
// Prints one line a play, then a summary for each stage and ship: the lives
// lost, the bombs used, the continues taken, when the boss came (script
// seconds), when it died (or the share of its hit points it had left), and
// the share of plays that cleared the stage without a game over.
//
//   bench_stage_balance [seeds] [first seed] [-v]     (default 8 seeds from 1)
//
// With -v it also prints when each life is lost, and every five seconds of a
// boss fight the boss's hit points and where the ship is.
//
// Run it from anywhere: it plays in a scratch folder with the content of the
// build linked in.
#include "game/app/CgameApp.h"
#include "game/frontend/gameSetup.h"
#include "game/world/CgameWorld.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "game/world/ui/IstgMenu.h"
#include "platform/input_keys.h"
#include "tests/support/bot_player.h"
#include "tests/support/first_use.h"
#include "tests/support/game_harness.h"
#include "tests/support/idle_state.h"
#include "tests/support/scratch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kStages = 2;
constexpr int kShips = 3;
constexpr int kStageFrameLimit = 60 * 60 * 5; // a stage that runs past five minutes is cut

struct StageRecord {
    int livesLost = 0;
    int bombsUsed = 0;
    int continues = 0;
    int bossTick = -1; // the script tick at which the boss bar appeared
    bool bossKilled = false;
    int bossKillTick = -1;
    int bossHpLeft = 100; // per cent of its hit points when last seen
    bool ended = false; // the next stage was loaded
    int powerAtEnd = 0; // points of weapon 0 when the stage ended
    int32_t score = 0;
};

struct GameRecord {
    int ship = 0;
    uint32_t seed = 0;
    StageRecord stage[kStages];
};

const char* const kShipNames[kShips] = {"LANCE", "BASTION", "SWIFT"};
bool g_verbose = false; // each life lost, and the boss every five seconds

bool continueMenuShown(CgameWorld& world) {
    if (!world.hud)
        return false;
    IstgMenu* menu = world.hud->getMenu(1);
    return menu && menu->getState() == menuShown;
}

GameRecord playGame(int ship, uint32_t seed) {
    GameRecord game;
    game.ship = ship;
    game.seed = seed;
    std::srand(seed); // the patterns' random numbers
    tbxtest::GameHarness harness;
    CgameApp::instance()->registerState(1, &tbxtest::makeIdleState);
    setUpGame(*CgameApp::instance());
    CgameApp* app = harness.startApp();
    CgameWorld& world = CgameWorld::instance();
    world.play.shipType = ship;
    app->requestState(0, 3);
    harness.frame();

    tbxtest::BotPlayer bot(seed * 7919u + static_cast<uint32_t>(ship));
    bot.aims = true;
    int current = 0; // index of the stage being measured
    int frames = 0;
    int32_t lives = world.play.lives;
    const CvanshipObject* lastShip = world.ship;
    int32_t lastBombs = world.ship ? world.ship->bombs : 0;
    bool tapped = false;
    int32_t scoreAtStart = 0;
    while (current < kStages && frames < kStageFrameLimit) {
        if (continueMenuShown(world)) {
            // Take a continue: the confirm key, pressed and let go.
            bot.release(harness.input);
            harness.input.setKey(plat::DIK_Z, !tapped);
            tapped = !tapped;
        } else {
            tapped = false;
            bot.step(world, harness.input);
        }
        const int32_t continuesBefore = world.play.continues;
        if (!harness.frame())
            break;
        ++frames;
        StageRecord& r = game.stage[current];
        if (world.play.continues < continuesBefore)
            ++r.continues;
        if (world.play.lives < lives) {
            r.livesLost += lives - world.play.lives;
            if (g_verbose)
                std::printf("  stage %d %s seed %u: a life lost at %.1f s\n", world.play.stage, kShipNames[ship], seed,
                            world.play.tick / 60.0);
        }
        lives = world.play.lives;
        if (world.ship && world.ship == lastShip && world.ship->bombs < lastBombs)
            r.bombsUsed += lastBombs - world.ship->bombs;
        lastShip = world.ship;
        lastBombs = world.ship ? world.ship->bombs : 0;
        if (g_verbose && world.boss && world.play.tick % 300 == 0)
            std::printf("  stage %d %s seed %u: at %.0f s the boss at x %.0f has %d hit points, the ship %s\n",
                        world.play.stage, kShipNames[ship], seed, world.play.tick / 60.0, world.boss->x, world.boss->hp,
                        world.ship ? ("at x " + std::to_string(static_cast<int>(world.ship->x))).c_str() : "lost");
        if (world.boss) {
            if (r.bossTick < 0)
                r.bossTick = world.play.tick;
            r.bossHpLeft = world.boss->maxHp > 0 ? std::max(0, world.boss->hp * 100 / world.boss->maxHp) : 0;
            if (world.boss->killed && !r.bossKilled) {
                r.bossKilled = true;
                r.bossKillTick = world.play.tick;
            }
        }
        if (world.ship)
            r.powerAtEnd = world.ship->powerPoints[0];
        r.score = world.play.score - scoreAtStart;
        if (world.play.stage == current + 2 && !world.play.clearing) {
            // The next stage has been loaded and its play begins: it starts
            // with a new game's lives and bombs.
            r.ended = true;
            ++current;
            frames = 0;
            scoreAtStart = world.play.score;
            world.play.lives = CgameWorld::livesPerGame;
            if (world.ship) {
                world.ship->lives = CgameWorld::livesPerGame;
                world.ship->bombs = 3;
            }
            lives = world.play.lives;
            lastShip = world.ship;
            lastBombs = world.ship ? world.ship->bombs : 0;
        }
    }
    return game;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-v")
            g_verbose = true;
        else
            args.emplace_back(argv[i]);
    }
    const int seeds = args.size() > 0 ? std::max(1, std::atoi(args[0].c_str())) : 8;
    const uint32_t firstSeed = args.size() > 1 ? static_cast<uint32_t>(std::strtoul(args[1].c_str(), nullptr, 10)) : 1u;

    std::vector<GameRecord> games;
    std::printf("stage ship    seed lost bombs cont boss_s killed_s hp_left ended power   score\n");
    for (int ship = 0; ship < kShips; ++ship) {
        for (int s = 0; s < seeds; ++s) {
            tbxtest::ScratchDir scratch;
            scratch.enter();
            tbxtest::linkContent();
            games.push_back(playGame(ship, firstSeed + static_cast<uint32_t>(s)));
            tbxtest::resetSingletons();
            tbxtest::resetSeams();
            scratch.leave(true);
            const GameRecord& g = games.back();
            for (int st = 0; st < kStages; ++st) {
                const StageRecord& r = g.stage[st];
                std::printf("%5d %-7s %4u %4d %5d %4d %6.1f %8.1f %6d%% %5s %5d %7d\n", st + 1, kShipNames[ship], g.seed,
                            r.livesLost, r.bombsUsed, r.continues, r.bossTick < 0 ? -1.0 : r.bossTick / 60.0,
                            r.bossKilled ? r.bossKillTick / 60.0 : -1.0, r.bossKilled ? 0 : r.bossHpLeft,
                            r.ended ? "yes" : "no", r.powerAtEnd, r.score);
            }
            std::fflush(stdout);
        }
    }

    std::printf("\nsummary over %d seeds (cleared: ended without a game over)\n", seeds);
    std::printf("stage ship    lost/play bombs/play boss_s boss_killed killed_s cleared\n");
    for (int st = 0; st < kStages; ++st) {
        for (int ship = 0; ship < kShips; ++ship) {
            double lost = 0, bombs = 0, boss = 0, killedAt = 0;
            int bossSeen = 0, killed = 0, cleared = 0, plays = 0;
            for (const GameRecord& g : games) {
                if (g.ship != ship)
                    continue;
                const StageRecord& r = g.stage[st];
                ++plays;
                lost += r.livesLost;
                bombs += r.bombsUsed;
                if (r.bossTick >= 0) {
                    boss += r.bossTick / 60.0;
                    ++bossSeen;
                }
                if (r.bossKilled) {
                    ++killed;
                    killedAt += r.bossKillTick / 60.0;
                }
                cleared += (r.ended && r.continues == 0) ? 1 : 0;
            }
            std::printf("%5d %-7s %9.2f %10.2f %6.1f %8d/%-2d %8.1f %5d/%-2d\n", st + 1, kShipNames[ship], lost / plays,
                        bombs / plays, bossSeen ? boss / bossSeen : -1.0, killed, plays,
                        killed ? killedAt / killed : -1.0, cleared, plays);
        }
    }
    return 0;
}
