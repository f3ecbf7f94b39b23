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
#include "game/world/CgameWorld.h"

#include "engine/log.h"
#include "game/script/scriptFunctions.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace {

// The script file of the stage being loaded: where a failure without a
// position of its own is reported.
char g_scriptPath[64] = "";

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
// what was running (its upvalue) in front, as "<file>:<line>: <what><message>"
// (the stage's script file alone when no script function is running).
int errorWithPosition(lua_State* L) {
    const char* message = nullptr;
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
        message = lua_tostring(L, 1);
    else
        message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));

    char where[128];
    std::snprintf(where, sizeof where, "%s", g_scriptPath);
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

// Logs the message on the top of the stack.
void logFailure(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    logPrint("ERROR::SCRIPT::%s\n", message ? message : "(no message)");
}

// Calls the function on the top of the stack with no arguments and no
// results under the message handler; logs a failure as one of what. The
// function is gone from the stack afterwards, and so is the message.
void callLogged(lua_State* L, const char* what) {
    lua_pushstring(L, what);
    lua_pushcclosure(L, &errorWithPosition, 1);
    lua_insert(L, -2);
    const int handler = lua_gettop(L) - 1;
    if (lua_pcall(L, 0, 0, handler) != 0) {
        logFailure(L);
        lua_pop(L, 1);
    }
    lua_remove(L, handler);
}

int runChunk(lua_State* L) {
    if (luaL_loadfile(L, g_scriptPath) != 0) {
        logFailure(L);
        lua_pop(L, 1);
        return 0;
    }
    // The chunk's results are not used.
    callLogged(L, "error in the chunk: ");
    return 0;
}

int runPortalFunction(lua_State* L) {
    const int32_t type = *static_cast<const int32_t*>(lua_touserdata(L, 1));
    lua_pushnumber(L, static_cast<lua_Number>(type));
    lua_setfield(L, LUA_GLOBALSINDEX, "g_actor");
    lua_getfield(L, LUA_GLOBALSINDEX, "portal");
    callLogged(L, "error in portal: ");
    return 0;
}

// Runs fn in protected mode with ud; the stack is put back as it was.
void runProtected(lua_State* L, lua_CFunction fn, void* ud) {
    const int top = lua_gettop(L);
    if (lua_cpcall(L, fn, ud) != 0) {
        const char* message = lua_tostring(L, -1);
        logPrint("ERROR::SCRIPT::%s: %s\n", g_scriptPath, message ? message : "(no message)");
    }
    lua_settop(L, top);
}

} // namespace

void CgameWorld::registerScriptApi() {
    if (lua_State* L = lua.L)
        runProtected(L, &registerProtected, nullptr);
}

void CgameWorld::runStageScript(int32_t n) {
    setCurrentTimeline(&timeline);
    std::snprintf(g_scriptPath, sizeof g_scriptPath, "LuaScript/stage%d.lua", static_cast<int>(n));
    if (lua_State* L = lua.L)
        runProtected(L, &runChunk, nullptr);
    runPortal();
}

bool CgameWorld::runPortal() {
    if (lua_State* L = lua.L) {
        int32_t type = shipType;
        runProtected(L, &runPortalFunction, &type);
    }
    return timeline.runTick(-1);
}
