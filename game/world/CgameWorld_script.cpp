// The stage script's side of the world: the script functions registered in
// the world's Lua state, and the run of a stage's script at its load (the
// chunk, then "portal" with "g_actor" set, then the commands of tick -1).
//
// For now no script function is registered: the binding comes with the
// stage scripts, so a script records nothing yet.
#include "game/world/CgameWorld.h"

#include <lua.hpp>

#include <cstdio>

void CgameWorld::registerScriptApi() {}

void CgameWorld::runStageScript(int32_t n) {
    setCurrentTimeline(&timeline);
    lua_State* L = lua.L;
    if (!L)
        return;
    char path[64];
    std::snprintf(path, sizeof path, "LuaScript/stage%d.lua", static_cast<int>(n));
    const int top = lua_gettop(L);
    if (luaL_loadfile(L, path) == 0)
        lua_pcall(L, 0, LUA_MULTRET, 0);
    lua_settop(L, top);
    runPortal();
}

bool CgameWorld::runPortal() {
    lua_State* L = lua.L;
    if (L) {
        const int top = lua_gettop(L);
        lua_pushnumber(L, static_cast<lua_Number>(shipType));
        lua_setfield(L, LUA_GLOBALSINDEX, "g_actor");
        lua_getfield(L, LUA_GLOBALSINDEX, "portal");
        lua_pcall(L, 0, 0, 0);
        lua_settop(L, top);
    }
    return timeline.runTick(-1);
}
