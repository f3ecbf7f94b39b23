#pragma once
// The program's one Lua state, opened with every standard library when the
// world is first used and closed when the world is destroyed at exit.
struct lua_State;

class CluaState {
public:
    CluaState();
    ~CluaState();
    CluaState(const CluaState&) = delete;
    CluaState& operator=(const CluaState&) = delete;

    // Closes the state and opens a fresh one (a test seam: the world back to
    // its first use).
    void reopen();

    lua_State* L = nullptr; // null when none could be made
};
