/*
 * Plays game after game through a bot-driven driver and collects each broken expectation as text
 * in a report, so one failure does not hide the later ones. run() installs watch() as the driver's
 * observer, waits for the title, then lets playGame() work through its four plans in turn. Checks
 * come by two paths: watch() compares pools and stage loads while frames run, and arriveAtTitle()
 * looks for leftovers once a game is over. Both measure against baselines from the same run, the
 * first title and the first load of a stage by the same way, so no expected counts are written
 * down here.
 */
#include "tests/support/game_soak.h"

#include "engine/CgxDX9.h"
#include "game/app/CgameApp.h"
#include "game/frontend/CgamingUI.h"
#include "game/frontend/menus/CgamingMenu.h"
#include "game/world/CgameWorld.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/objects/objectPools.h"
#include "platform/input_keys.h"
#include "tests/support/game_driver.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

namespace tbxtest {

namespace {

// Indexed by the kind given to stageLoaded(), so the order must stay 0 start, 1 next stage, 2
// retry.
const char* const kLoadKinds[] = {"as a new game", "after the stage before", "by a retry"};

int32_t pooledLive() { return bulletPool.liveCount() + shotPool.liveCount() + itemPool.liveCount(); }

// One object serves one run: the baselines, the counters and the caps on repeated faults are
// members that nothing resets.
class Soak {
public:
    Soak(GameHarness& harness, const SoakOptions& options)
        : harness_(harness), options_(options), driver_(harness, options.seed) {}

    SoakReport run() {
        const auto began = std::chrono::steady_clock::now();
        blockBegan_ = began;
        // Set before start(), so the observer is in place before the driver is first asked for
        // frames.
        driver_.observer = [this] { watch(); };
        driver_.start();
        if (!driver_.toTitle()) {
            fault("the title never came");
            return report_;
        }
        // Taken before any game has loaded a stage; arriveAtTitle() holds every later title to
        // this number.
        texturesAtTitle_ = textures();
        if (pooledLive() != 0)
            fault("pooled objects in use at the first title");
        // Both limits are tested only between games, so a game under way is played to its end and
        // the total can pass options_.frames.
        while (driver_.framesRun < options_.frames && report_.faults.size() < 50) {
            if (!playGame(report_.games % 4))
                break;
            // Counted after the game, so while one runs this is its number from 0, as fault()
            // prints it: number 5 follows plan 5 % 4 = 1.
            ++report_.games;
        }
        report_.frames = driver_.framesRun;
        report_.rssEndKb = residentKb();
        // The program's end: F4 at the title, then the shutdown.
        harness_.log.clear();
        // The log was emptied just before, so the no-leak line looked for below can only come from
        // this ending. frame() returning true means the loop still runs.
        harness_.press(plat::DIK_F4);
        if (driver_.frame())
            fault("F4 did not end the program");
        driver_.app->shutdown();
        report_.noLeakAtExit = harness_.log.contains("info::GX::DX9::texture left is 0,no leak");
        if (!report_.noLeakAtExit)
            fault("no \"texture left is 0,no leak\" at the end:\n" + harness_.log.joined());
        report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return report_;
    }

private:
    CgameWorld& world() const { return CgameWorld::instance(); }
    // Gives -1 without a graphics driver, which cannot be mistaken for a count of zero textures.
    int32_t textures() const { return harness_.gx() ? harness_.gx()->liveTextures : -1; }

    void fault(const std::string& what) {
        std::ostringstream s;
        s << "frame " << driver_.framesRun << " (game " << report_.games << ", stage " << world().play.stage
          << "): " << what;
        report_.faults.push_back(s.str());
        if (options_.out)
            *options_.out << "FAULT " << s.str() << "\n";
    }

    // After every frame.
    void watch() {
        CgameWorld& w = world();
        if (driver_.inGaming()) {
            // With 12 objects in use and 11 reachable, one has dropped out of the world without
            // going back to its pool. Such a mismatch would repeat every frame, so only the first
            // 5 of the run are reported; otherwise it alone would reach the 50 faults that stop
            // the soak.
            const int32_t live = pooledLive(), reachable = reachablePooled(w);
            if (live != reachable && faultsOfReach_++ < 5)
                fault(std::to_string(live) + " pooled objects in use, " + std::to_string(reachable) +
                      " of them reachable");
            // A stage was loaded in this frame when the world's frame counter
            // went back (the load sets it to 0), or when the game began.
            const bool began = !wasGaming_;
            // Going from frame 5400 to a lower number marks a load. The game's start is tested
            // first, so it is kind 0 whatever the countdown holds; only then does the countdown
            // tell the next stage from a retry.
            if (began || w.play.frame < lastFrame_)
                stageLoaded(began ? 0 : (w.play.betweenCountdown == 80 ? 1 : 2));
            lastFrame_ = w.play.frame;
            wasGaming_ = true;
        } else {
            wasGaming_ = false;
            lastFrame_ = 0;
        }
        // Sampled every 600 frames, ten seconds of play, and only once stageLoaded() has set the
        // baseline.
        if (report_.rssAfterFirstStageKb != 0 && driver_.framesRun % 600 == 0)
            report_.rssHighestAfterKb = std::max(report_.rssHighestAfterKb, residentKb());
        // The test for a positive block also keeps the remainder from dividing by zero.
        if (options_.out && options_.block > 0 && driver_.framesRun % options_.block == 0)
            printBlock();
    }

    // A load (kind 0 a game's start, 1 the next stage, 2 a retry): what it
    // leaves is what the first load of the same stage by the same way left.
    void stageLoaded(int32_t kind) {
        CgameWorld& w = world();
        ++report_.stageLoads;
        report_.highestStage = std::max(report_.highestStage, w.play.stage);
        // Enemies keep bullets in lists of their own, so those are added to the world's three
        // lists.
        int32_t listed = static_cast<int32_t>(w.shots.count() + w.enemyBullets.count() + w.items.count());
        w.enemies.forEach([&listed](const CenemyObject* e) { listed += static_cast<int32_t>(e->bullets.count()); });
        const std::pair<int32_t, int32_t> now{textures(), listed};
        // Kinds stay below 4, so no two pairs share a key: stage 3 gives 13 as the next stage and
        // 14 by a retry. Each way of loading has its own baseline.
        const int32_t key = w.play.stage * 4 + kind;
        auto first = atLoad_.find(key);
        // The first load is only recorded. Later ones are compared with it and not with the load
        // before, so a growth of one texture per load keeps showing.
        if (first == atLoad_.end()) {
            atLoad_[key] = now;
        } else if (first->second != now) {
            fault("stage " + std::to_string(w.play.stage) + " loaded (" + kLoadKinds[kind] + ") with " +
                  std::to_string(now.first) + " live textures and " + std::to_string(now.second) +
                  " pooled objects in play, its first such load with " + std::to_string(first->second.first) +
                  " and " + std::to_string(first->second.second));
        }
        // Zero means not yet taken. Waiting for stage 2 keeps the memory first claimed during
        // stage 1 out of the growth.
        if (w.play.stage >= 2 && report_.rssAfterFirstStageKb == 0)
            report_.rssAfterFirstStageKb = residentKb();
    }

    // Needs options_.out set, which watch() tests before the call. The rate covers only the time
    // since the last line, and 3600 frames make one minute of play.
    void printBlock() {
        const auto now = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(now - blockBegan_).count();
        blockBegan_ = now;
        char line[256];
        std::snprintf(line, sizeof line,
                      "frames %8lld (%5.1f min of play)  games %3d  stage %2d  resident %7.1f MiB  textures %4d  "
                      "pooled %4d  %6.0f frames/s\n",
                      static_cast<long long>(driver_.framesRun), static_cast<double>(driver_.framesRun) / 3600.0,
                      report_.games, world().play.stage, static_cast<double>(residentKb()) / 1024.0, textures(),
                      pooledLive(), s > 0.0 ? static_cast<double>(options_.block) / s : 0.0);
        *options_.out << line << std::flush;
    }

    // The failures of a game that were logged: only those of stages without
    // content of their own (their script, title picture and between-stage
    // picture) are expected.
    void checkLog() {
        for (const std::string& line : harness_.log.lines()) {
            if (line.find("ERROR::") == std::string::npos)
                continue;
            bool expected = false;
            // Runs to one past the highest stage loaded: with 4 reached, the files of stages 3, 4
            // and 5 may fail, those of 7 may not. Below stage 2 the range is empty and every error
            // counts. The text around the number keeps stage 3 from matching stage 13.
            for (int32_t n = 3; n <= report_.highestStage + 1 && !expected; ++n) {
                const std::string k = std::to_string(n);
                expected = line.find("LuaScript/stage" + k + ".lua") != std::string::npos ||
                           line.find("ui_stage" + k + ".png") != std::string::npos ||
                           line.find("stageBetween" + k + ".png") != std::string::npos;
            }
            if (!expected && loggedFaults_++ < 10)
                fault("logged: " + line);
        }
        // Emptied so that the next title judges only the lines of the next game.
        harness_.log.clear();
    }

    // ---- the steps of a game
    bool play(int32_t frames) {
        // The condition is never met, so the frame count is what ends this step; it fails only if
        // the program's loop has ended.
        driver_.playUntil([] { return false; }, frames);
        return !harness_.loopEnded();
    }
    bool playUntil(const std::function<bool()>& done, int32_t limit, const char* what) {
        if (driver_.playUntil(done, limit))
            return true;
        if (!harness_.loopEnded())
            fault(std::string("never ") + what);
        return false;
    }
    // Into the bullets until the continue menu shows (answered by the caller).
    bool loseEveryLife() {
        // The driver must leave the continue menu alone here, because the plan answers it itself.
        // Both switches are put back whether or not the menu came, so later steps play normally
        // again.
        driver_.bot.reckless = true;
        driver_.answersContinueMenu = false;
        const bool over = playUntil(
            [this] {
                const auto* hud = static_cast<const CgamingUI*>(world().hud);
                return hud && hud->continueMenu->getState() == menuShown;
            },
            60 * 60 * 10, "lost every life");
        driver_.bot.reckless = false;
        driver_.answersContinueMenu = true;
        if (over)
            ++report_.gameOvers;
        return over;
    }
    bool skipStage() {
        CgameWorld& w = world();
        if (!playUntil([&] { return driver_.canPause(); }, 60 * 60 * 5, "could skip"))
            return false;
        // Read after the wait, since the stage may advance during it, and before the key press
        // changes it. From stage 2 the wait is for 3 with the clearing over.
        const int32_t next = w.play.stage + 1;
        harness_.press(plat::DIK_F);
        ++report_.skips;
        return playUntil([&] { return w.play.stage == next && !w.play.clearing; }, 2000, "reached the next stage");
    }
    bool backToTitle() {
        if (!driver_.pauseAndChoose(2)) {
            fault("the pause menu's back-to-title item was not taken");
            return false;
        }
        return arriveAtTitle();
    }
    bool arriveAtTitle() {
        if (!driver_.awaitTitle()) {
            fault("the title never came back");
            return false;
        }
        // The checks from here on add faults but do not fail the step, so the soak goes on with
        // the next game after a leak.
        ++report_.titles;
        if (pooledLive() != 0)
            fault(std::to_string(pooledLive()) + " pooled objects in use at the title");
        if (textures() != texturesAtTitle_)
            fault(std::to_string(textures()) + " live textures at the title, " + std::to_string(texturesAtTitle_) +
                  " at the first");
        const CgameWorld& w = world();
        if (w.ship || w.hud || !w.enemies.empty() || !w.drawDefs.empty() || !w.commands.empty())
            fault("the world keeps a game's objects at the title");
        checkLog();
        return true;
    }

    bool playGame(int32_t plan) {
        const int32_t g = options_.gameFrames;
        // A fresh bot for each game, seeded by the run's seed and the game's number: seed 1 gives
        // 7919 for game 0 and 7922 for game 3.
        driver_.bot = BotPlayer(options_.seed * 7919u + static_cast<uint32_t>(report_.games));
        // The remainder by 3 beside the plan's remainder by 4 pairs every start value with every
        // plan once in 12 games.
        if (!driver_.startGame(report_.games % 3)) {
            fault("the game did not start from the title");
            return false;
        }
        // The driver outlives the game, so its counters are noted here and only their rise is
        // added at the end: from 5 to 7 adds 2.
        const int32_t continuesBefore = driver_.continuesTaken, retriesBefore = driver_.retriesFromContinue;
        bool ok = true;
        // Each plan is a chain that stops at its first failed step, which makes run() end the
        // soak. With gameFrames at 12000, plan 0 plays 12000 and then 3000 frames.
        switch (plan) {
        case 0: // plays, pauses, plays on
            ok = play(g) && driver_.pauseAndChoose(0) && play(g / 4) && backToTitle();
            break;
        case 1: // every life lost, a continue, a stage skipped, a retry from the pause menu
            // The comma counts the continue or retry only after the menu was answered, then hands
            // on the result of play().
            ok = play(g / 4) && loseEveryLife() && driver_.answerContinue(0) && (++report_.continues, play(g / 2)) &&
                 skipStage() && play(g / 4) && driver_.pauseAndChoose(1) && (++report_.retries, play(g / 4)) &&
                 backToTitle();
            break;
        case 2: // a retry from the continue menu, and back to the title from it at the next game over
            ok = play(g / 4) && loseEveryLife() && driver_.answerContinue(1) && (++report_.retries, play(g / 4)) &&
                 loseEveryLife() && driver_.answerContinue(2) && arriveAtTitle();
            break;
        default: // stage after stage
            ok = play(g / 8) && skipStage() && play(g / 8) && skipStage() && play(g / 8) && skipStage() &&
                 play(g / 8) && backToTitle();
            break;
        }
        report_.continues += driver_.continuesTaken - continuesBefore;
        report_.retries += driver_.retriesFromContinue - retriesBefore;
        return ok;
    }

    GameHarness& harness_;
    SoakOptions options_;
    GameDriver driver_;
    SoakReport report_;
    int32_t texturesAtTitle_ = 0;
    // Live textures and listed pooled objects at the first load, by stage * 4 + kind.
    std::map<int32_t, std::pair<int32_t, int32_t>> atLoad_;
    bool wasGaming_ = false;
    int32_t lastFrame_ = 0;
    int32_t faultsOfReach_ = 0;
    int32_t loggedFaults_ = 0;
    std::chrono::steady_clock::time_point blockBegan_{};
};

} // namespace

SoakReport runGameSoak(GameHarness& harness, const SoakOptions& options) { return Soak(harness, options).run(); }

} // namespace tbxtest
