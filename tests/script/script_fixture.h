#pragma once
// The world on the test harness with stage scripts written into the test's
// scratch folder, and Lua snippets run in the world's own Lua state as a
// script file named "snippet.lua" would run.
#include "game/script/CscriptTimeline.h"
#include "tests/world/world_fixture.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace tbxtest {

class ScriptTest : public WorldTest {
protected:
    // Writes "LuaScript/stage<n>.lua".
    static void stageScript(int n, const std::string& text);
    // Registers the script functions and records into the world's timeline,
    // as a stage load does, without entering the gaming state.
    void recordIntoWorld();
    // Runs the text as a chunk; "" when it ran, else the error message.
    // The Lua stack is left as it was.
    std::string lua(const std::string& text);
    lua_State* L() const { return world->lua.L; }

    // The commands recorded at the tick, in order (none: an empty list).
    std::vector<scriptCommand> at(int32_t tick) const;
    static float asFloat(int32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

} // namespace tbxtest
