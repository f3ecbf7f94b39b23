#pragma once
// The program's one Lua state, opened with every standard library when the
// world is first used and closed when the world is destroyed at exit, and the
// limits that every call of the game into a stage script runs under.
//
// A call (scriptCall, one for each run of the game into Lua: a stage's chunk
// with its load, its "portal", the registration of the script functions)
// gets afresh:
//   instructions  kInstructionBudget Lua instructions, counted by a count
//                 hook every kHookInterval instructions (on every thread: a
//                 coroutine inherits the hook);
//   memory        kMemoryCap bytes: what the state holds (every allocation,
//                 reallocation and free counted exactly) plus what the stage
//                 load's script functions keep (recorded commands, dialogue
//                 lines). The count hook checks it, so the error carries the
//                 script's line; before it gives up it collects the garbage
//                 once. The script functions check it before they keep
//                 anything. The allocator refuses any allocation past
//                 kMemoryBackstop: that catches what one C function allocates
//                 at once (string.rep of a huge size), which no hook sees.
// A script that reaches a limit stops there. The limit is raised as an
// error that no message handler sees (a C++ exception of its own, which the
// C++ build of Lua catches as an error in the nearest protected call, with
// the limit's message), and once a limit is reached the hook fires at every
// instruction and raises it again, until the game's call returns: a script
// that catches it with its own pcall or xpcall stops at its next
// instruction. The next call starts with a fresh budget.
//
// Not counted: work inside one C function (a pathological string.find
// pattern, io.read waiting for input), and Lua code that Lua itself runs with
// hooks off: __gc finalisers, and the message handler of an error that a
// finaliser raises. Their memory is still capped; a finaliser that never
// returns hangs whatever collects it (a stage load, lua_close at the
// program's end). debug.sethook refuses, since the count hook belongs to the
// budget, and so does package.loadlib, and require finds no C module: a C
// library could open Lua's debug library again and take the hook away.
//
// The state needs the C++ build of Lua (lua5.1-c++), whose protected calls
// catch any C++ exception.
#include <cstddef>
#include <cstdint>

struct lua_State;
struct lua_Debug;

class CluaState {
public:
    // A hundred times the instructions the larger of the two stages runs in
    // one call (stage 2's "portal": 13,690 instructions; its chunk 84).
    static constexpr int64_t kInstructionBudget = 1400000;
    static constexpr int kHookInterval = 1000;
    static constexpr size_t kMemoryCap = size_t{64} << 20;
    static constexpr size_t kMemoryBackstop = size_t{72} << 20;

    enum class limit { none, instructions, memory };

    CluaState();
    ~CluaState();
    CluaState(const CluaState&) = delete;
    CluaState& operator=(const CluaState&) = delete;

    // Closes the state and opens a fresh one (a test seam: the world back to
    // its first use).
    void reopen();
    // Closes the state (L becomes null); every byte it held is freed.
    void close();

    // The bytes the state holds now (0 once it is closed).
    size_t bytesInUse() const { return bytes; }

    // One call of the game into the state. The outermost of nested calls
    // resets the budget and arms the hook; at its end the hook goes back to
    // its interval and, when memory ran out, the garbage is collected.
    class scriptCall {
    public:
        explicit scriptCall(CluaState& state);
        ~scriptCall();
        scriptCall(const scriptCall&) = delete;
        scriptCall& operator=(const scriptCall&) = delete;

        // The limit that stopped the script in this call (none: none did).
        limit reached() const { return state.reachedLimit; }
        // Where it stopped: "<file>:<line>" of the script line, "" when no
        // script line was running (the allocation of a load, say).
        const char* where() const { return state.where; }

    private:
        CluaState& state;
    };

    // The text that names a limit: "the script ran past its instruction
    // budget (1400000 instructions)", "the script used more than its 64 MiB
    // of memory".
    static const char* describe(limit l);

    // Asks room for bytes that a script function is about to keep for the
    // running script (a recorded command, a dialogue line). False when they
    // would take the script past its memory cap: then the limit is reached,
    // nothing may be kept, and checkLimits raises it when the function
    // returns. True when no script call is running.
    static bool mayKeep(size_t bytes);
    // What the script functions kept for the last stage load is gone (the
    // world empties its timeline and dialogue lines before every load).
    void forgetKept() { kept = 0; }

    // Called by every script function when it returns: raises the limit
    // reached in the running call, if any (then it does not return).
    static void checkLimits(lua_State* L);

    lua_State* L = nullptr; // null when none could be made

private:
    void open();
    // The limit is reached; at is the thread whose stack tells the script
    // line (null: none yet, the next raise finds it).
    void reach(limit l, lua_State* at);
    void arm(lua_State* thread, int count);
    [[noreturn]] void raise(lua_State* thread);
    static CluaState* of(lua_State* L);
    static void* allocate(void* ud, void* ptr, size_t osize, size_t nsize);
    static void countHook(lua_State* L, lua_Debug* ar);
    static int refuseSethook(lua_State* L);
    static int refuseLoadlib(lua_State* L);

    size_t bytes = 0;           // what the state holds
    size_t kept = 0;            // what the script functions keep for the load
    size_t collectedAt = 0;     // the bytes after the hook's last collection
    int64_t instructionsLeft = 0;
    int depth = 0;              // nested scriptCalls
    limit reachedLimit = limit::none;
    char where[160] = "";
    CluaState* outer = nullptr; // the state whose call ran before this one's
};
