// The Lua state on its own: its exact count of bytes and the close that
// frees them all, the allocator's backstop, the budget of a script call
// (spent by any thread, raised past the script's own protected calls, fresh
// for the next call), the finalisers that closing runs, and the libraries a
// script gets.
#include "game/script/CluaState.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace {

// Lua's own count of the bytes it holds.
size_t luaCount(lua_State* L) {
    return static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024u + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
}

// Runs the text as a chunk named "t.lua"; "" when it ran, else the error
// message (the value left on the stack, whatever its type).
std::string run(lua_State* L, const std::string& text) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadbuffer(L, text.data(), text.size(), "@t.lua") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* m = lua_tostring(L, -1);
        error = m ? m : "(not a string)";
    }
    lua_settop(L, top);
    return error;
}

// A global of the state as a number.
double global(lua_State* L, const char* name) {
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const double d = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return d;
}

TEST(LuaState, CountsEveryByteAsLuaDoesAndClosingFreesThemAll) {
    CluaState s;
    ASSERT_NE(s.L, nullptr);
    EXPECT_EQ(s.bytesInUse(), luaCount(s.L)) << "after opening the libraries";
    // Tables and strings that grow (reallocations), then garbage collected
    // (frees of every size).
    ASSERT_EQ(run(s.L, "t = {} for i = 1, 20000 do t[i] = tostring(i) .. string.rep('y', i % 300) end\n"
                       "h = {} for i = 1, 5000 do h['k' .. i] = { i, i } end\n"),
              "");
    EXPECT_EQ(s.bytesInUse(), luaCount(s.L));
    EXPECT_GT(s.bytesInUse(), size_t{1} << 20);
    ASSERT_EQ(run(s.L, "t = nil h = nil collectgarbage()"), "");
    EXPECT_EQ(s.bytesInUse(), luaCount(s.L));
    ASSERT_EQ(run(s.L, "keep = string.rep('z', 3 * 2^20)"), "");
    s.close();
    EXPECT_EQ(s.L, nullptr);
    EXPECT_EQ(s.bytesInUse(), 0u) << "a block was counted wrong or is still held";
}

TEST(LuaState, TheBackstopRefusesOneAllocationPastItAndTheStateGoesOn) {
    CluaState s;
    // Outside a script call too: no state grows past the backstop.
    EXPECT_EQ(run(s.L, "local s = string.rep('x', 100 * 2^20)"), "not enough memory");
    EXPECT_LE(s.bytesInUse(), CluaState::kMemoryBackstop);
    EXPECT_EQ(run(s.L, "collectgarbage() n = #string.rep('x', 2^20)"), "");
    EXPECT_EQ(global(s.L, "n"), 1048576.0);
    EXPECT_LT(s.bytesInUse(), CluaState::kMemoryCap / 8);
}

TEST(LuaState, EveryThreadSpendsTheCallsBudgetAndTheLimitIsRaisedAgainAtEachInstruction) {
    // Each script tries to go on past the limit (its own pcall, xpcall with a
    // handler that loops, a coroutine's failure ignored); "after" must stay
    // unset.
    const char* scripts[] = {
        "while true do end",
        "pcall(function() while true do end end) after = 1",
        "for i = 1, 100 do pcall(function() while true do end end) end after = 1",
        "xpcall(function() while true do end end, function() while true do end end) after = 1",
        "xpcall(function() while true do end end, function() after = 1 end) after = 1",
        "coroutine.resume(coroutine.create(function() while true do end end)) after = 1",
        "local f = coroutine.wrap(function() while true do end end) pcall(f) after = 1",
        "local ok, e = pcall(error, 'x') while true do end",
        "local t = {} for i = 1, 1e9 do table.sort({3, 2, 1}, function(a, b) return a < b end) end",
    };
    CluaState s;
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        ASSERT_EQ(run(s.L, "after = nil"), "");
        {
            const CluaState::scriptCall call(s);
            EXPECT_NE(run(s.L, script), "");
            EXPECT_EQ(call.reached(), CluaState::limit::instructions);
            EXPECT_STREQ(call.where(), "t.lua:1");
        }
        EXPECT_EQ(global(s.L, "after"), 0.0);
        // Outside the call, and in the next one, scripts run again.
        EXPECT_EQ(run(s.L, "after = 2"), "");
        const CluaState::scriptCall next(s);
        EXPECT_EQ(run(s.L, "for i = 1, 1000000 do end after = after + 1"), "");
        EXPECT_EQ(next.reached(), CluaState::limit::none);
        EXPECT_EQ(global(s.L, "after"), 3.0);
    }
}

TEST(LuaState, OneCallsBudgetIsWhatTheBudgetSaysAndNestedCallsShareIt) {
    CluaState s;
    // A loop of two instructions a turn (the body's one and the loop's):
    // half the budget in turns, less a few hook intervals, fits; a few more
    // do not.
    const int64_t turns = CluaState::kInstructionBudget / 2;
    const struct {
        int64_t turns;
        bool fits;
    } cases[] = {{turns - 2 * CluaState::kHookInterval, true}, {turns + 2 * CluaState::kHookInterval, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turns);
        const CluaState::scriptCall call(s);
        const std::string loop = "local n = 0 for i = 1, " + std::to_string(c.turns) + " do n = n + 1 end";
        EXPECT_EQ(run(s.L, loop).empty(), c.fits);
    }
    // A call inside a call does not start the budget again.
    const CluaState::scriptCall outer(s);
    const std::string half =
        "for i = 1, " + std::to_string(turns / 2 + CluaState::kHookInterval) + " do local x = i end";
    EXPECT_EQ(run(s.L, half), "");
    {
        const CluaState::scriptCall inner(s);
        EXPECT_NE(run(s.L, half), "");
    }
    EXPECT_EQ(outer.reached(), CluaState::limit::instructions) << "the inner call's end reset the outer's limit";
}

TEST(LuaState, GarbageIsCollectedBeforeTheMemoryCapCountsAndWhatIsHeldIsNot) {
    CluaState s;
    {
        // Far more than the cap goes through the script, little of it live.
        const CluaState::scriptCall call(s);
        lua_gc(s.L, LUA_GCSTOP, 0); // only the hook's collection runs
        EXPECT_EQ(run(s.L, "for i = 1, 10000 do local s = string.rep(i .. ',', 3000) end"), "");
        EXPECT_EQ(call.reached(), CluaState::limit::none);
        lua_gc(s.L, LUA_GCRESTART, 0);
    }
    {
        const CluaState::scriptCall call(s);
        EXPECT_NE(run(s.L, "held = {}\nfor i = 1, 1e9 do held[i] = string.rep(i .. ',', 600) end"), "");
        EXPECT_EQ(call.reached(), CluaState::limit::memory);
        EXPECT_STREQ(call.where(), "t.lua:2");
        EXPECT_LE(s.bytesInUse(), CluaState::kMemoryBackstop);
    }
}

TEST(LuaState, WhatAScriptFunctionKeepsCountsAgainstTheCap) {
    CluaState s;
    EXPECT_TRUE(CluaState::mayKeep(CluaState::kMemoryCap * 2)) << "outside a call nothing is counted";
    const CluaState::scriptCall call(s);
    EXPECT_TRUE(CluaState::mayKeep(CluaState::kMemoryCap / 2));
    EXPECT_FALSE(CluaState::mayKeep(CluaState::kMemoryCap / 2));
    EXPECT_EQ(call.reached(), CluaState::limit::memory);
    EXPECT_FALSE(CluaState::mayKeep(1)) << "once the limit is reached nothing more is kept";
}

TEST(LuaState, ClosingEndsAFinalisersEndlessCoroutineAndDropsAFinalisersError) {
    CluaState s;
    ASSERT_EQ(run(s.L, "local p = newproxy(true)\n"
                       "getmetatable(p).__gc = function()\n"
                       "  coroutine.resume(coroutine.create(function() while true do end end))\n"
                       "end\n"
                       "keepP = p\n"
                       "local q = newproxy(true) getmetatable(q).__gc = function() error('at close') end keepQ = q\n"),
              "");
    s.close();
    EXPECT_EQ(s.bytesInUse(), 0u);
}

TEST(LuaState, ScriptsGetEveryStandardLibraryButNoWayToTakeTheBudgetsHook) {
    CluaState s;
    EXPECT_EQ(run(s.L, "assert(io.open and io.read and os.time and os.getenv and string.find and table.sort\n"
                       "  and math.sin and coroutine.create and package.loaders and require and loadstring\n"
                       "  and debug.traceback and debug.getinfo and debug.gethook)\n"
                       "assert(package.loaded.debug == debug)"),
              "");
    EXPECT_EQ(run(s.L, "debug.sethook()"),
              "t.lua:1: debug.sethook is not available to stage scripts: the game's instruction budget holds the hook");
    // Nor can a C library be loaded to open the debug library again.
    EXPECT_EQ(run(s.L, "package.loadlib('liblua5.1-c++.so.0', 'luaopen_debug')"),
              "t.lua:1: package.loadlib is not available to stage scripts: a C library could take the game's "
              "instruction budget away");
    EXPECT_EQ(run(s.L, "assert(#package.loaders == 2)\n"
                       "package.cpath = './?.so;/usr/lib/x86_64-linux-gnu/?.so'\n"
                       "local ok, e = pcall(require, 'liblua5.1-c++')\n"
                       "assert(not ok and not e:find('cpath') and not e:find('%.so'), e)\n"
                       "package.preload.mine = function() return 7 end assert(require('mine') == 7)"),
              "");
    const CluaState::scriptCall call(s);
    EXPECT_NE(run(s.L, "pcall(debug.sethook) while true do end"), "");
    EXPECT_EQ(call.reached(), CluaState::limit::instructions);
}

} // namespace
