#include "game/script/CluaState.h"

#include <lua.hpp>

CluaState::CluaState() {
    L = luaL_newstate();
    if (L)
        luaL_openlibs(L);
}

CluaState::~CluaState() {
    if (L)
        lua_close(L);
    L = nullptr;
}

void CluaState::reopen() {
    if (L)
        lua_close(L);
    L = luaL_newstate();
    if (L)
        luaL_openlibs(L);
}
