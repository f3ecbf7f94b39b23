// A stage script that floods one function at one tick, calling it in a loop
// until the instruction budget stops the script: what the replay of that
// tick asks the world to build stops at the world's bounds, each refusal is
// logged once, and the stage plays on.
#include "game/world/CgameWorld.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/objects/Cdraw.h"
#include "game/world/presentation/CdialogBox.h"
#include "tests/script/script_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using tbxtest::ScriptTest;

// Each case builds a stage script whose portal function loops over one call, up to ten million
// turns, and enters the game with it. The calls made before the script is stopped are kept for
// their tick and replayed when it comes, so frames must run before the result can be checked. The
// check then compares the world's containers and report counters with the limits CgameWorld
// declares. All cases share one world, so it is reset before each case and its game is ended after
// it.
class Flood : public ScriptTest {};

// What every flooded script declares first: a draw, a pattern, and an enemy
// 9000 standing in the field from tick 2.
const char* const kPrelude = "  setTick(-1) createDraw(5, 'e.ini') createBp(1, 'wait.xml')\n"
                             "  setTick(2) createEnemy(9000, 5, 0, -1, 224, 150, 100)\n";

// The pattern only waits, so it fires no bullets of its own that could disturb the counts.
const char* const kWaitPattern = "<?xml version=\"1.0\" ?>\n<bulletml type=\"vertical\">\n"
                                 "<action label=\"top\"><wait>1000000</wait></action>\n</bulletml>\n";

// Counts the draw definitions with this id. A refused second declaration must leave exactly one,
// where looking the id up would not show a duplicate.
size_t countIf(const std::vector<Cdraw*>& v, int32_t id) {
    return static_cast<size_t>(std::count_if(v.begin(), v.end(), [id](const Cdraw* d) { return d->getId() == id; }));
}

TEST_F(Flood, WhatOneFloodedTickAsksForStopsAtTheWorldsBoundsAndPlayGoesOn) {
    struct Case {
        const char* name;
        const char* tick;  // the flood's setTick
        const char* call;  // the call of every turn (i counts the turns)
        const char* logged;   // the refusal, logged once ("" for none)
        std::function<void(CgameWorld&)> check; // after the tick and a few frames
    };
    // The calls at tick -1 flood the load and those at tick 3 flood play, by when the prelude's
    // enemy 9000 exists. Calls that use i ask for a new id or tick each turn, while the others
    // repeat the same request.
    const Case cases[] = {
        {"one pattern declared again and again at the load", "setTick(-1)", "createBp(20, 'wait.xml')",
         "BulletML pattern 20 (wait.xml) is declared again",
         [](CgameWorld& w) {
             EXPECT_EQ(std::count_if(w.bulletPatterns.begin(), w.bulletPatterns.end(),
                                     [&w](bulletPattern* p) { return p == w.findBulletML(20); }),
                       1);
             // One read for the prelude's pattern 1 and one for pattern 20. The repeated
             // declarations must not open the file again.
             EXPECT_EQ(w.reports.patternFilesRead, 2u);
         }},
        {"one draw declared again and again at the load", "setTick(-1)", "createDraw(100, 'e.ini')",
         "draw definition 100 (e.ini) is declared again",
         [](CgameWorld& w) { EXPECT_EQ(countIf(w.drawDefs, 100), 1u); }},
        {"new draws at the load", "setTick(-1)", "createDraw(1000 + i, 'e.ini')", "the stage declares more than 1024",
         [](CgameWorld& w) { EXPECT_EQ(w.drawDefs.size(), CgameWorld::maxDrawDefs); }},
        {"enemies in play", "setTick(3)", "createEnemy(5000 + i, 5, 0, -1, 224, 100, 10)", "the field holds",
         [](CgameWorld& w) { EXPECT_EQ(w.enemies.count(), CgameWorld::maxEnemies); }},
        {"die events, then a bomb", "setTick(3)", "setEnemyDieEvent(9000, 0, 5, 0)", "die events, the most an enemy",
         [](CgameWorld& w) {
             // Stops this check if the enemy is gone, since the next lines go through the pointer.
             ASSERT_NE(w.findEnemy(9000), nullptr);
             EXPECT_EQ(w.findEnemy(9000)->dieEvents.size(), CgameWorld::maxDieEvents);
             // The bomb kills the enemy and sets off its die events together. Each leaves one
             // effect, so the count shows that every kept event ran and none beyond the bound.
             w.damageAllEnemies(1000);
             EXPECT_EQ(w.effects.count(), CgameWorld::maxDieEvents);
         }},
        {"fire that repeats for ever", "setTick(3)", "enemyFire(9000, 1, 0.5, 5, 0, 0, 0, 0)",
         "enemy fires repeat already",
         [](CgameWorld& w) { EXPECT_EQ(w.repeatFires.size(), CgameWorld::maxRepeatFires); }},
        {"backgrounds at the load", "setTick(-1)", "loadBG('nowhere.ini')", "",
         [](CgameWorld& w) { EXPECT_EQ(w.reports.backgrounds.count, 1) << "only the tick's last is loaded"; }},
        {"backgrounds a tick each", "setTick(3)", "setTick(3 + i) loadBG('nowhere.ini')",
         "backgrounds, the most it may",
         [](CgameWorld& w) { EXPECT_EQ(w.reports.backgrounds.count, CgameWorld::maxBackgroundLoads); }},
        {"a portrait in play", "setTick(3)", "createNPC(3)", "NPC portrait 3 is loaded again",
         [](CgameWorld& w) { EXPECT_NE(w.dialogBox->npcTextures[3], 0u); }},
        {"music in play", "setTick(3)", "playBGM('bgm/none.MP3')", "pieces of music, the most it may",
         [](CgameWorld& w) { EXPECT_EQ(w.reports.music.count, CgameWorld::maxMusicChanges); }},
        {"sounds in play", "setTick(3)", "loadOtherES(2, 'sound/none.wav')", "sounds, the most it may",
         [](CgameWorld& w) { EXPECT_EQ(w.reports.sounds.count, CgameWorld::maxSoundLoads); }},
    };
    // The files named by the prelude and the calls. nowhere.ini and the sound and music files are
    // not written here, and their attempts are counted all the same.
    tbxtest::WorldTest::picture("e.png", 16, 8);
    tbxtest::WorldTest::spriteDraw("e.ini", "e.png", 8, 8);
    tbxtest::WorldTest::picture("npcChar3.png", 16, 16);
    tbxtest::writeFile("wait.xml", kWaitPattern);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->reset();
        // Captures from before the game is entered, because the script runs, and is stopped,
        // during enterGaming().
        tbxtest::LogCapture log;
        // 1e7 turns are meant to outlast the budget. The error expected below proves that the
        // budget ended the loop and that the loop did not finish by itself.
        stageScript(1, std::string("function portal()\n") + kPrelude + "  " + c.tick + "\n  for i = 1, 1e7 do " +
                           c.call + " end\nend\n");
        enterGaming();
        EXPECT_EQ(log.count("error in portal: the script ran past its instruction budget"), 1) << log.joined();
        // Enough frames to pass tick 3, where the flooded calls are replayed, and to go on well
        // beyond it.
        EXPECT_EQ(harness.frames(30), 30);
        // An empty text marks the case with no refusal: of many loadBG calls in one tick only the
        // last counts, so there is nothing to refuse.
        if (c.logged[0]) {
            EXPECT_EQ(log.count(c.logged), 1) << log.joined();
        }
        c.check(*world);
        // Play has to go on after the check too, which in the die event case has just filled the
        // field with effects.
        EXPECT_EQ(harness.frames(3), 3);
        world->endGame();
    }
}

} // namespace
