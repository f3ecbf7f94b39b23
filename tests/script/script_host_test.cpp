// A stage's script run by the world's stage load: the chunk, then "portal"
// with "g_actor" set, then tick -1, and then the world's own stage start;
// the recording tick and the Lua globals that outlive a load; the failures
// that end only the script code that was running, each logged once; the
// limits that stop a script that would hang the load or exhaust memory, after
// which play goes on; and the Lua stack, which no load leaves deeper.
#include "game/world/presentation/CdialogBox.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "tests/script/script_fixture.h"
#include "platform/input_keys.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tbxtest::ScriptTest;

// Many scripts here call createNPC(n) as a marker, since it records n in field 0. ids() then tells
// which calls ran, at which tick and in what order.
class ScriptHost : public ScriptTest {
protected:
    // The a0 of every command recorded at the tick.
    std::vector<int32_t> ids(int32_t tick) const {
        std::vector<int32_t> out;
        for (const scriptCommand& c : at(tick))
            out.push_back(c.a[0]);
        return out;
    }
    // Loads a later stage of the same game. The Lua state and its globals stay as they are, while
    // the timeline starts empty again.
    void reload(int32_t n) {
        world->clear(false);
        world->loadStage(n, false);
    }
};

TEST_F(ScriptHost, TheChunkSeesTheLastLoadsActorAndPortalTheShipTypeOfThisGame) {
    // With ship type 2 the first load gives 77, as g_actor is still nil in the chunk, then 10 + 2
    // = 12 from portal. On the reload the chunk finds the 2 the last load left. Play counts up
    // from 0 and does not reach tick -5, so the commands there are only read.
    stageScript(1, "setTick(-5)\n"
                   "createNPC(g_actor == nil and 77 or g_actor)\n"
                   "function portal() createNPC(10 + g_actor) end\n");
    world->play.shipType = 2;
    enterGaming();
    EXPECT_EQ(ids(-5), (std::vector<int32_t>{77, 12})) << "at the first load the chunk sees no g_actor";
    reload(1);
    EXPECT_EQ(ids(-5), (std::vector<int32_t>{2, 12}));
}

TEST_F(ScriptHost, TickMinusOneRunsInTheLoadBeforeTheStageStartAndInRecordedOrder) {
    // The sprite and its picture must be on disk before the load, since createDraw runs at tick -1
    // inside it and both enemies refer to drawing 50.
    tbxtest::WorldTest::spriteDraw("e.ini", "e.png", 8, 8);
    tbxtest::WorldTest::picture("e.png", 16, 8);
    stageScript(1, "function portal()\n"
                   "  setTick(-1)\n"
                   "  createDraw(50, 'e.ini')\n"
                   "  createEnemy(1, 50, 0, -1, 10, 20, 5)\n"
                   "  createEnemy(2, 50, 0, -1, 30, 40, 5)\n"
                   "  setTick(3)\n"
                   "  createEnemy(3, 50, 0, -1, 50, 60, 5)\n"
                   "end\n");
    // Calling init and loadStage directly, without a frame, leaves the tick at 0, so the command
    // for tick 3 has not run. The gaming state is not entered, so the test clears and releases the
    // stage itself at the end.
    world->init();
    world->loadStage(1, true);
    // Tick -1 has run inside the load; the stage start came after it.
    ASSERT_NE(world->findEnemy(1), nullptr);
    ASSERT_NE(world->findEnemy(2), nullptr);
    EXPECT_NE(world->findDrawDefinition(50), nullptr);
    EXPECT_EQ(world->enemies.at(0)->id, 1);
    EXPECT_EQ(world->play.tick, 0);
    EXPECT_EQ(world->findEnemy(3), nullptr);
    EXPECT_NE(world->ship, nullptr);
    world->clear(true);
    world->releaseStage();
}

TEST_F(ScriptHost, WithoutAScriptAtTheFirstLoadNothingIsRecordedAndTheStageRuns) {
    tbxtest::LogCapture log;
    enterGaming();
    EXPECT_TRUE(world->timeline.ticks.empty());
    EXPECT_TRUE(world->enemies.empty());
    EXPECT_EQ(world->background, nullptr);
    EXPECT_EQ(world->play.stage, 1);
    EXPECT_NE(world->ship, nullptr);
    frames(3);
    // The tick already stands at 1 when enterGaming returns, so three frames bring it to 4.
    EXPECT_EQ(world->play.tick, 4);
    EXPECT_EQ(log.count("ERROR::SCRIPT::cannot open LuaScript/stage1.lua"), 1);
    // The missing file does not end the load: portal is still called, and in a fresh Lua state it
    // is nil, which gives the second line.
    EXPECT_EQ(log.count("ERROR::SCRIPT::LuaScript/stage1.lua: error in portal: attempt to call a nil value"), 1)
        << log.joined();
}

TEST_F(ScriptHost, AStageWithoutAScriptRunsTheLastPortalAgain) {
    stageScript(1, "function portal() setTick(-2) createNPC(1) end");
    enterGaming();
    // Stage 2 has no file, but the global portal of stage 1 is still defined and is called. The 1
    // found afterwards comes from this second run, as the reload emptied the timeline.
    reload(2);
    EXPECT_EQ(ids(-2), (std::vector<int32_t>{1}));
    EXPECT_EQ(world->play.stage, 2);
}

TEST_F(ScriptHost, AScriptThatRecordsBeforeItsFirstSetTickRecordsAtTheTickTheLastOneLeft) {
    stageScript(1, "function portal() setTick(-1) createNPC(1) setTick(40) createNPC(2) end");
    // Neither the chunk nor portal calls setTick, so both record at the 40 that stage 1 left in
    // g_currentTick.
    stageScript(2, "createNPC(3)\nfunction portal() createNPC(4) end");
    enterGaming();
    EXPECT_EQ(ids(40), (std::vector<int32_t>{2}));
    reload(2);
    EXPECT_EQ(ids(40), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(g_currentTick, 40);
}

TEST_F(ScriptHost, GlobalsOutliveStagesAndGames) {
    // Counts the runs of the chunk: 1 at the first load, 2 at the reload, and 3 in the new game
    // after the request for state 0, since the Lua state is kept throughout.
    stageScript(1, "counter = (counter or 0) + 1\nfunction portal() setTick(-4) createNPC(counter) end");
    enterGaming();
    reload(1);
    app->requestState(0, 1);
    frame();
    enterGaming();
    EXPECT_EQ(ids(-4), (std::vector<int32_t>{3}));
}

TEST_F(ScriptHost, EachFailureIsLoggedOnceWithItsPlaceAndTheLoadGoesOn) {
    const std::string noPortal = "ERROR::SCRIPT::LuaScript/stage1.lua: error in portal: attempt to call a nil value";
    const struct {
        const char* script;
        std::vector<std::string> logged;
        std::vector<int32_t> recorded; // at tick -6
    } cases[] = {
        {"setTick(-6)\ncreateNPC(1)\nthis is not lua\n",
         {"ERROR::SCRIPT::LuaScript/stage1.lua:3: '=' expected near 'is'", noPortal},
         {}},
        {"setTick(-6)\ncreateNPC(1)\ncreateDraw(1)\ncreateNPC(2)\nfunction portal() createNPC(3) end\n",
         {"ERROR::SCRIPT::LuaScript/stage1.lua:3: error in the chunk: assert fail: global `createDraw' (Request 2 "
          "param)",
          noPortal},
         {1}},
        {"function portal()\n  createNPC(3)\n  error({})\n  createNPC(4)\nend\nsetTick(-6)\nerror('top', 0)\n",
         {"ERROR::SCRIPT::LuaScript/stage1.lua:7: error in the chunk: top",
          "ERROR::SCRIPT::LuaScript/stage1.lua:3: error in portal: (error object is a table value)"},
         {3}},
        {"setTick(-6)\nfunction portal()\n  createNPC(5)\n  local x = nil + 1\nend\n",
         {"ERROR::SCRIPT::LuaScript/stage1.lua:4: error in portal: attempt to perform arithmetic on a nil value"},
         {5}},
        {"setTick(-6)\nfunction portal()\n  createNPC(6)\n  loadBG(nil)\nend\n",
         {"ERROR::SCRIPT::LuaScript/stage1.lua:4: error in portal: assert fail: global `loadBG' (Request string "
          "param 1)"},
         {6}},
        {"setTick(-6)\nfunction portal()\n  createNPC(7)\n  error(42)\nend\n",
         {"ERROR::SCRIPT::LuaScript/stage1.lua:4: error in portal: 42"},
         {7}},
        {"setTick(-6)\nreturn 1, 2, 3\n", {noPortal}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        tbxtest::LogCapture log;
        world->reset(); // a fresh Lua state: no portal of an earlier case
        stageScript(1, c.script);
        world->init();
        world->loadStage(1, true);
        EXPECT_EQ(log.count("ERROR::SCRIPT::"), static_cast<int>(c.logged.size())) << log.joined();
        for (const std::string& line : c.logged)
            EXPECT_EQ(log.count(line), 1) << line << "\nin\n" << log.joined();
        EXPECT_EQ(ids(-6), c.recorded);
        EXPECT_EQ(world->play.stage, 1);
        EXPECT_NE(world->ship, nullptr);
        world->clear(true);
        world->releaseStage();
    }
}

TEST_F(ScriptHost, AScriptThatRunsPastALimitStopsThereWithOneLineAndKeepsWhatItRecorded) {
    const std::string at = "ERROR::SCRIPT::LuaScript/stage1.lua:";
    const std::string budget = "the script ran past its instruction budget (1400000 instructions)";
    // string.rep('x', 2^27) asks for 128 MiB at once, twice this cap. The growing table reaches it
    // in roughly 20,000 turns, as each string there takes up to about 3600 bytes, long before the
    // instruction budget is spent.
    const std::string memory = "the script used more than its 64 MiB of memory";
    const struct {
        const char* script;
        // In the showDialog and createDraw cases the string s is 1 MiB and Lua holds it once. They
        // reach the cap because the copies kept outside Lua are counted as well: some 60 calls are
        // enough.
        std::string logged;
        // The createDraw case moves to tick -7 before it floods the timeline, so its marker is
        // alone at -6. A number after the stopping point, such as 2 or 6, must not appear.
        std::vector<int32_t> recorded; // at tick -6
    } cases[] = {
        {"function portal()\n  setTick(-6) createNPC(1)\n  while true do end\n  createNPC(2)\nend\n",
         at + "3: error in portal: " + budget,
         {1}},
        // The chunk stops; "portal", defined before the loop, runs on a
        // budget of its own.
        {"function portal() createNPC(4) end\nsetTick(-6) createNPC(3)\nwhile true do end\n",
         at + "3: error in the chunk: " + budget,
         {3, 4}},
        // The script's own protected calls do not let it go on.
        {"function portal()\n  setTick(-6) createNPC(5)\n  pcall(function() while true do end end)\n"
         "  createNPC(6)\nend\n",
         at + "3: error in portal: " + budget,
         {5}},
        {"function portal()\n  setTick(-6) createNPC(7)\n  xpcall(function() while true do end end,\n"
         "    function() while true do end end)\n  createNPC(8)\nend\n",
         at + "3: error in portal: " + budget,
         {7}},
        {"function portal()\n  setTick(-6) createNPC(9)\n  local co = coroutine.create(function()\n"
         "    while true do end end)\n  coroutine.resume(co)\n  createNPC(10)\nend\n",
         at + "4: error in portal: " + budget,
         {9}},
        // Memory: a growing table, one huge allocation inside one C call
        // (the allocator's backstop), the same caught by pcall.
        {"function portal()\n  setTick(-6) createNPC(11)\n  local t = {}\n"
         "  for i = 1, 3e8 do t[i] = string.rep(i .. ',', 600) end\n  createNPC(12)\nend\n",
         at + "4: error in portal: " + memory,
         {11}},
        {"function portal()\n  setTick(-6) createNPC(13)\n  local s = string.rep('x', 2^27)\n  createNPC(14)\nend\n",
         at + "3: error in portal: " + memory,
         {13}},
        {"function portal()\n  setTick(-6) createNPC(15)\n  pcall(string.rep, 'x', 2^27)\n  createNPC(16)\nend\n",
         at + "3: error in portal: " + memory,
         {15}},
        // What the script functions keep counts: dialogue lines, commands.
        {"function portal()\n  setTick(-6) createNPC(17)\n  local s = string.rep('x', 2^20)\n"
         "  for i = 1, 1e9 do showDialog(0, 0, 0, s) end\nend\n",
         at + "4: error in portal: " + memory,
         {17}},
        {"function portal()\n  setTick(-6) createNPC(18)\n  local s = string.rep('x', 2^20)\n  setTick(-7)\n"
         "  for i = 1, 1e9 do createDraw(i, s) end\nend\n",
         at + "5: error in portal: " + memory,
         {18}},
        // The budget's hook cannot be taken away.
        {"function portal()\n  setTick(-6) createNPC(19)\n  debug.sethook()\n  while true do end\nend\n",
         at + "3: error in portal: debug.sethook is not available to stage scripts: the game's instruction "
              "budget holds the hook",
         {19}},
        // Nor by Lua's debug library opened again from its C library.
        {"function portal()\n  setTick(-6) createNPC(20)\n"
         "  package.loadlib('liblua5.1-c++.so.0', 'luaopen_debug')().sethook()\n  while true do end\nend\n",
         at + "3: error in portal: package.loadlib is not available to stage scripts: a C library could take the "
              "game's instruction budget away",
         {20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        tbxtest::LogCapture log;
        world->reset();
        stageScript(1, c.script);
        world->init();
        const int top = lua_gettop(L());
        world->loadStage(1, true);
        EXPECT_EQ(log.count("ERROR::SCRIPT::"), 1) << log.joined();
        EXPECT_EQ(log.count(c.logged), 1) << c.logged << "\nin\n" << log.joined();
        EXPECT_EQ(ids(-6), c.recorded);
        EXPECT_EQ(world->play.stage, 1);
        EXPECT_NE(world->ship, nullptr);
        EXPECT_EQ(lua_gettop(L()), top);
        // What the stopped script held is given back.
        EXPECT_LT(world->lua.bytesInUse(), CluaState::kMemoryCap / 8);
        world->clear(true);
        world->releaseStage();
    }
}

TEST_F(ScriptHost, AfterALimitTheRecordedCommandsPlayAndTheNextLoadHasAFreshBudget) {
    tbxtest::WorldTest::spriteDraw("e.ini", "e.png", 8, 8);
    tbxtest::WorldTest::picture("e.png", 16, 8);
    stageScript(1, "function portal()\n"
                   "  setTick(-1) createDraw(50, 'e.ini')\n"
                   "  setTick(3) createEnemy(1, 50, 0, -1, 100, 100, 5)\n"
                   "  local t = {}\n"
                   "  for i = 1, 3e8 do t[i] = string.rep(i .. ',', 600) end\n"
                   "end\n");
    tbxtest::LogCapture log;
    enterGaming();
    EXPECT_EQ(log.count("ERROR::SCRIPT::LuaScript/stage1.lua:5: error in portal: the script used more"), 1)
        << log.joined();
    frames(3);
    EXPECT_NE(world->findEnemy(1), nullptr) << "the command recorded before the limit did not play";

    // Most of the memory and of the instructions one call may use, live:
    // the next load runs it through, since neither the last load's garbage
    // nor its instructions count any more.
    stageScript(1, "function portal()\n"
                   "  local t = {}\n"
                   "  for i = 1, 8000 do t[i] = string.rep(i .. ',', 1000) end\n"
                   "  for i = 1, 500000 do end\n"
                   "  setTick(-2) createNPC(#t)\n"
                   "end\n");
    log.clear();
    reload(1);
    EXPECT_EQ(log.count("ERROR::SCRIPT::"), 0) << log.joined();
    // The strings add up to about 39 million bytes, more than half of 64 MiB, so they would not
    // fit beside the full heap of the last load. The length 8000 shows that the loop ran to its
    // end.
    EXPECT_EQ(ids(-2), (std::vector<int32_t>{8000}));
}

TEST_F(ScriptHost, AfterAStageScriptThatLoopsForeverTheGamePlaysOnAndF4EndsTheProgram) {
    stageScript(1, "function portal() setTick(-1) createNPC(1) while true do end end");
    tbxtest::LogCapture log;
    enterGaming();
    EXPECT_EQ(log.count("error in portal: the script ran past its instruction budget"), 1) << log.joined();
    EXPECT_EQ(harness.frames(60), 60);
    EXPECT_EQ(world->play.tick, 61);
    harness.press(plat::DIK_F4);
    // frame() returns false once the program has ended, so the key is taken up within this one
    // frame.
    EXPECT_FALSE(harness.frame());
}

TEST_F(ScriptHost, AnErrorInPortalKeepsAndReplaysWhatItRecordedBefore) {
    stageScript(1, "function portal()\n"
                   "  setTick(-1) createDraw(60, 'missing.ini') loadBG('missing.ini')\n"
                   "  setTick(8) createNPC(1)\n"
                   "  createDraw(1)\n"
                   "end\n");
    enterGaming();
    // The background is made although the test writes no missing.ini, so it serves as a sign that
    // tick -1 was played after portal had failed at createDraw(1).
    EXPECT_NE(world->background, nullptr) << "tick -1 did not run";
    EXPECT_EQ(ids(8), (std::vector<int32_t>{1}));
}

TEST_F(ScriptHost, TheLuaStackIsAsDeepAfterTenFailedLoadsAsBefore) {
    stageScript(1, "function portal() setTick(-1) createNPC(1) end\nerror('chunk fails')\n");
    enterGaming();
    // Measured after one failed load, so a single slot left behind by each further load would show
    // as a depth of 10 more.
    const int top = lua_gettop(L());
    for (int i = 0; i < 10; ++i)
        reload(1);
    EXPECT_EQ(lua_gettop(L()), top);
    // A chunk that does not compile defines no portal, so the one from the script before is called
    // again.
    stageScript(1, "this is not lua");
    for (int i = 0; i < 10; ++i)
        reload(1);
    EXPECT_EQ(lua_gettop(L()), top);
    stageScript(1, "function portal() error('portal fails') end");
    for (int i = 0; i < 10; ++i)
        reload(1);
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(ScriptHost, TheGamingStateRegistersTheFunctionsAgainAtEachEntryButNotAtEachStage) {
    stageScript(1, "function portal() setTick(-1) createNPC(1) end\ncreateNPC = nil\n");
    enterGaming();
    EXPECT_EQ(at(-1).size(), 0u) << "the chunk removed createNPC before portal ran";
    stageScript(1, "function portal() setTick(-1) createNPC(1) end\n");
    // The script no longer removes createNPC, so a load that registered the functions would record
    // one command here. The count of 0 means that the nil from the first chunk is still in place,
    // until the game is entered anew below.
    reload(1);
    EXPECT_EQ(at(-1).size(), 0u) << "a stage load registered the functions again";
    app->requestState(0, 1);
    frame();
    enterGaming();
    EXPECT_EQ(at(-1).size(), 1u);
}

} // namespace
