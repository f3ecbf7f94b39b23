// The binding's shared part: the assertion error, the argument error of a
// string parameter and the conversions of the three argument kinds.
#include "game/script/scriptBinding.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

void scriptAssert(lua_State* L, bool condition, const char* message) {
    if (condition)
        return;
    lua_Debug ar;
    const char* namewhat = "";
    const char* name = "?";
    // Level 0 is the running C function itself; Lua may know no name for it, and then the defaults
    // stay.
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar)) {
        if (ar.namewhat)
            namewhat = ar.namewhat;
        if (ar.name)
            name = ar.name;
    }
    luaL_error(L, "assert fail: %s `%s' (%s)", namewhat, name, message ? message : "");
}

namespace scriptDetail {

const char* countMessage(int n) {
    switch (n) {
    case 1: return "Request 1 param";
    case 2: return "Request 2 param";
    case 3: return "Request 3 param";
    case 4: return "Request 4 param";
    case 5: return "Request 5 param";
    case 6: return "Request 6 param";
    case 7: return "Request 7 param";
    case 8: return "Request 8 param";
    default: return "Request more params";
    }
}

void stringArgumentError(lua_State* L, int position) {
    char message[32];
    std::snprintf(message, sizeof message, "Request string param %d", position);
    scriptAssert(L, false, message);
    // scriptAssert never returns on false because luaL_error raises, but its declaration doesn't
    // say so and this function is declared noreturn.
    __builtin_unreachable();
}

} // namespace scriptDetail

int32_t scriptToInt(lua_State* L, int index) {
    const double d = static_cast<double>(lua_tonumber(L, index));
    // NaN fails every comparison, so it would slip past both range tests below and reach the cast.
    if (std::isnan(d))
        return 0;
    // Converting an out-of-range double to an integer is undefined, so the limits come first: 3e9
    // gives INT32_MAX, while -2.7 reaches the cast and gives -2.
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(d); // toward zero
}

float scriptToFloat(lua_State* L, int index) {
    const double d = static_cast<double>(lua_tonumber(L, index));
    if (std::isnan(d))
        return 0.0f;
    // Catches infinity as well as values such as 1e39 that no float can hold.
    if (d >= static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (d <= -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(d);
}

bool scriptIsText(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

const char* scriptToString(lua_State* L, int index) {
    // A number is turned into a string in its stack slot, and Lua owns the characters; other
    // non-string values give null.
    const char* s = lua_tolstring(L, index, nullptr);
    return s ? s : "";
}
