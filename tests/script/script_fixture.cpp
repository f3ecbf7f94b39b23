/*
 * Backs the script tests by connecting the world's Lua functions to its timeline, running snippets
 * in its Lua state and reading back the recorded commands.
 */
#include "tests/script/script_fixture.h"

#include "tests/support/scratch.h"

namespace tbxtest {

void ScriptTest::stageScript(int n, const std::string& text) {
    writeFile("LuaScript/stage" + std::to_string(n) + ".lua", text);
}

void ScriptTest::recordIntoWorld() {
    world->registerScriptApi();
    setCurrentTimeline(&world->timeline);
}

std::string ScriptTest::lua(const std::string& text) {
    lua_State* s = L();
    const int top = lua_gettop(s);
    std::string error;
    // A chunk that fails to load is never called; both failures leave their message on top of the
    // stack.
    if (luaL_loadbuffer(s, text.data(), text.size(), "@snippet.lua") != 0 || lua_pcall(s, 0, 0, 0) != 0) {
        const char* m = lua_tostring(s, -1);
        error = m ? m : "(no message)";
    }
    lua_settop(s, top);
    return error;
}

std::vector<scriptCommand> ScriptTest::at(int32_t tick) const {
    for (const scriptTick& t : world->timeline.ticks)
        if (t.tick == tick)
            return t.cmds;
    return {};
}

} // namespace tbxtest
