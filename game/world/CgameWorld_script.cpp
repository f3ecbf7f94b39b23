// The stage script's side of the world: the 22 script functions registered
// in the world's Lua state, and the run of a stage's script at its load (the
// chunk, then "portal" with "g_actor" set, then the commands of tick -1).
//
// A script's failure (a missing file, a syntax error, an error in the chunk
// or in "portal") ends only the script code that was running; the load goes
// on as if it had not failed. Each failure is logged as one line,
// "ERROR::SCRIPT::<file>:<line>: ...", the position being that of the script
// line that failed (the script's file alone when Lua knows no line).
//
// Every Lua call of a load runs inside one protected call, so that nothing
// Lua does outside the script's own protected calls (a collection that runs
// a script's finaliser, an allocation that fails) can unwind past the world;
// the Lua stack is put back to its depth before the load in every case.
//
// Each of those calls (the chunk with its load, "portal", the registration)
// is a script call of the Lua state with a budget of its own (CluaState.h):
// a script that runs past its instructions or its memory stops there, and
// the log line names the limit, "ERROR::SCRIPT::<file>:<line>: error in
// portal: the script ran past its instruction budget (...)"; what it
// recorded before stays, and the load goes on.
#include "game/world/CgameWorld.h"

#include "engine/log.h"
#include "game/script/scriptFunctions.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace {

void registerAll(lua_State* L) {
    scriptApiEntry api[scriptApiCount];
    makeScriptApi(api);
    for (const scriptApiEntry& e : api) {
        lua_pushcclosure(L, e.function, 0);
        lua_setfield(L, LUA_GLOBALSINDEX, e.name);
    }
}

int registerProtected(lua_State* L) {
    registerAll(L);
    return 0;
}

// The message handler of the script's runs: the error object (a string, or
// a note on its type) with the position of the innermost script line and
// what was running (its first upvalue) in front, as
// "<file>:<line>: <what><message>" (the stage's script file, its second
// upvalue, alone when no script function is running).
int errorWithPosition(lua_State* L) {
    const char* message = nullptr;
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
        message = lua_tostring(L, 1);
    else
        message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));

    char where[128];
    std::snprintf(where, sizeof where, "%s", lua_tostring(L, lua_upvalueindex(2)));
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0) {
            std::snprintf(where, sizeof where, "%s:%d", ar.short_src, ar.currentline);
            break;
        }
    }
    // Lua's own messages already begin with that position.
    const size_t n = std::strlen(where);
    if (std::strncmp(message, where, n) == 0 && message[n] == ':' && message[n + 1] == ' ')
        message += n + 2;
    lua_pushfstring(L, "%s: %s%s", where, lua_tostring(L, lua_upvalueindex(1)), message);
    return 1;
}

// What one protected run of a load knows: the script call it runs in, the
// stage's script file (where a failure without a position of its own is
// reported), and for "portal" the ship type.
struct scriptRun {
    const CluaState::scriptCall* call = nullptr;
    const char* path = "";
    int32_t shipType = 0;
};

// Logs the failure of a run of what ("error in the chunk: ", ""): the limit
// that stopped the script, at the script line where it stopped, when one
// did; else the message on the top of the stack.
void logFailure(lua_State* L, const scriptRun& run, const char* what) {
    if (run.call && run.call->reached() != CluaState::limit::none) {
        const char* where = run.call->where();
        logPrint("ERROR::SCRIPT::%s: %s%s\n", where[0] ? where : run.path, what,
                 CluaState::describe(run.call->reached()));
        return;
    }
    const char* message = lua_tostring(L, -1);
    logPrint("ERROR::SCRIPT::%s\n", message ? message : "(no message)");
}

// Calls the function on the top of the stack with no arguments and no
// results under the message handler; logs a failure as one of what. The
// function is gone from the stack afterwards, and so is the message.
void callLogged(lua_State* L, const scriptRun& run, const char* what) {
    lua_pushstring(L, what);
    lua_pushstring(L, run.path);
    lua_pushcclosure(L, &errorWithPosition, 2);
    lua_insert(L, -2);
    const int handler = lua_gettop(L) - 1;
    if (lua_pcall(L, 0, 0, handler) != 0) {
        logFailure(L, run, what);
        lua_pop(L, 1);
    }
    lua_remove(L, handler);
}

int runChunk(lua_State* L) {
    const scriptRun& run = *static_cast<const scriptRun*>(lua_touserdata(L, 1));
    if (luaL_loadfile(L, run.path) != 0) {
        logFailure(L, run, "");
        lua_pop(L, 1);
        return 0;
    }
    // The chunk's results are not used.
    callLogged(L, run, "error in the chunk: ");
    return 0;
}

int runPortalFunction(lua_State* L) {
    const scriptRun& run = *static_cast<const scriptRun*>(lua_touserdata(L, 1));
    lua_pushnumber(L, static_cast<lua_Number>(run.shipType));
    lua_setfield(L, LUA_GLOBALSINDEX, "g_actor");
    lua_getfield(L, LUA_GLOBALSINDEX, "portal");
    callLogged(L, run, "error in portal: ");
    return 0;
}

// Runs fn in protected mode, in a script call of its own, with the run; the
// stack is put back as it was. A failure outside the run's own protected
// call (memory for its first steps, say) is logged here.
void runProtected(CluaState& lua, lua_CFunction fn, scriptRun run) {
    lua_State* L = lua.L;
    const CluaState::scriptCall call(lua);
    run.call = &call;
    const int top = lua_gettop(L);
    if (lua_cpcall(L, fn, &run) != 0) {
        if (call.reached() != CluaState::limit::none) {
            logFailure(L, run, "");
        } else {
            const char* message = lua_tostring(L, -1);
            logPrint("ERROR::SCRIPT::%s: %s\n", run.path, message ? message : "(no message)");
        }
    }
    lua_settop(L, top);
}

} // namespace

void CgameWorld::registerScriptApi() {
    if (lua.L) {
        scriptRun run;
        run.path = scriptPath;
        runProtected(lua, &registerProtected, run);
    }
}

void CgameWorld::runStageScript(int32_t n) {
    setCurrentTimeline(&timeline);
    // The timeline and the dialogue lines are empty before every load.
    lua.forgetKept();
    std::snprintf(scriptPath, sizeof scriptPath, "LuaScript/stage%d.lua", static_cast<int>(n));
    if (lua.L) {
        scriptRun run;
        run.path = scriptPath;
        runProtected(lua, &runChunk, run);
    }
    runPortal();
}

bool CgameWorld::runPortal() {
    if (lua.L) {
        scriptRun run;
        run.path = scriptPath;
        run.shipType = play.shipType;
        runProtected(lua, &runPortalFunction, run);
    }
    return timeline.runTick(-1);
}
