// The Lua state and its limits:
//   open, close      luaL_newstate with every library, then the counting
//                    allocator swapped in, the count hook, debug.sethook
//                    and package.loadlib replaced and require's C searchers
//                    taken out; lua_close frees through the same allocator
//   allocate         the exact byte count and the backstop
//   countHook        the instruction budget and the memory cap of a call,
//                    and the limit raised again at every instruction
//   scriptCall       one call of the game into a script
//   mayKeep, checkLimits
//                    the memory that the script functions keep, and their
//                    raise of a limit reached while they ran
#include "game/script/CluaState.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

// Thrown to stop a script at a limit. Lua's C++ build catches any exception
// in its protected calls as an error without calling a message handler, so
// no Lua code runs between the limit and the protected call that ends the
// script. (A handler called for an error raised inside the hook would run
// with hooks off, out of the budget's reach.)
struct scriptLimitReached {};

// The state whose outermost script call is running, if any.
CluaState* g_running = nullptr;

} // namespace

CluaState::CluaState() { open(); }

CluaState::~CluaState() { close(); }

void CluaState::reopen() {
    close();
    open();
}

void CluaState::open() {
    L = luaL_newstate();
    if (!L)
        return;
    // Lua's own count of its bytes, exact from its first allocation on; what
    // it allocated with the default allocator is freed by ours (both are
    // realloc and free).
    bytes = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024u + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
    lua_setallocf(L, &CluaState::allocate, this);
    luaL_openlibs(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "debug");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, &CluaState::refuseSethook);
        lua_setfield(L, -2, "sethook");
    }
    lua_pop(L, 1);
    // A C library loaded by a script could take the hook away (Lua's own
    // debug library opened again, say): package.loadlib refuses, and require
    // looks for Lua modules only (the preload table and package.path).
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, &CluaState::refuseLoadlib);
        lua_setfield(L, -2, "loadlib");
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            lua_rawseti(L, -2, 4);
            lua_pushnil(L);
            lua_rawseti(L, -2, 3);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // Every thread made from now on inherits the hook; outside a script call
    // it only counts nothing.
    arm(L, kHookInterval);
}

void CluaState::close() {
    if (L) {
        // The finalisers that lua_close runs are bounded like a call's work,
        // as far as Lua lets a hook see them.
        CluaState* before = g_running;
        g_running = this;
        ++depth;
        instructionsLeft = kInstructionBudget;
        reachedLimit = limit::none;
        where[0] = '\0';
        lua_close(L);
        --depth;
        g_running = before;
    }
    L = nullptr;
    kept = 0;
    collectedAt = 0;
    reachedLimit = limit::none;
    where[0] = '\0';
}

CluaState* CluaState::of(lua_State* L) {
    void* ud = nullptr;
    if (lua_getallocf(L, &ud) != &CluaState::allocate)
        return nullptr;
    return static_cast<CluaState*>(ud);
}

void* CluaState::allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
    CluaState* s = static_cast<CluaState*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        s->bytes -= osize;
        return nullptr;
    }
    if (nsize > osize && s->bytes - osize + nsize > kMemoryBackstop) {
        if (s->depth > 0 && s->reachedLimit == limit::none)
            s->reach(limit::memory, s->L);
        return nullptr; // Lua raises "not enough memory"
    }
    void* p = std::realloc(ptr, nsize);
    if (!p) {
        if (nsize > osize)
            return nullptr;
        p = ptr; // a block that cannot shrink still holds what Lua asked for
    }
    s->bytes = s->bytes - osize + nsize;
    return p;
}

void CluaState::arm(lua_State* thread, int count) {
    lua_sethook(thread, &CluaState::countHook, LUA_MASKCOUNT, count);
}

void CluaState::reach(limit l, lua_State* at) {
    reachedLimit = l;
    where[0] = '\0';
    lua_Debug ar;
    for (int level = 0; at && lua_getstack(at, level, &ar); ++level) {
        if (lua_getinfo(at, "Sl", &ar) && ar.currentline > 0) {
            std::snprintf(where, sizeof where, "%s:%d", ar.short_src, ar.currentline);
            break;
        }
    }
    // From now on every instruction of the call raises the limit: the main
    // thread's and this thread's at once, any other coroutine's at its next
    // hook.
    if (L)
        arm(L, 1);
    if (at && at != L)
        arm(at, 1);
}

void CluaState::raise(lua_State* thread) {
    if (where[0] == '\0')
        reach(reachedLimit, thread);
    if (where[0] != '\0')
        lua_pushfstring(thread, "%s: %s", where, describe(reachedLimit));
    else
        lua_pushstring(thread, describe(reachedLimit));
    // Lua sets no error value for an error it did not raise itself: a
    // protected call gives the value it called, and a coroutine that ends
    // gives the slot just above its stack's top. Leave the message there
    // too, so that slot holds a live value (the message), not a stale one.
    lua_pushvalue(thread, -1);
    lua_pop(thread, 1);
    throw scriptLimitReached{};
}

void CluaState::countHook(lua_State* L, lua_Debug*) {
    CluaState* s = of(L);
    if (!s)
        return;
    const int count = lua_gethookcount(L);
    if (s->depth == 0) {
        // A coroutine left at every instruction by an earlier call.
        if (count != kHookInterval)
            s->arm(L, kHookInterval);
        return;
    }
    if (s->reachedLimit != limit::none) {
        s->arm(L, 1);
        s->raise(L);
    }
    s->instructionsLeft -= count;
    if (s->instructionsLeft < 0) {
        s->reach(limit::instructions, L);
        s->raise(L);
    }
    if (s->bytes + s->kept > kMemoryCap) {
        // Garbage counts until it is collected: collect before giving up,
        // but not again before the script has grown by an eighth of the cap,
        // so a script that lives near the cap does not collect at every hook.
        if (s->collectedAt == 0 || s->bytes >= s->collectedAt + kMemoryCap / 8) {
            lua_gc(L, LUA_GCCOLLECT, 0);
            s->collectedAt = s->bytes;
        }
        if (s->bytes + s->kept > kMemoryCap) {
            s->reach(limit::memory, L);
            s->raise(L);
        }
    }
    if (count != kHookInterval)
        s->arm(L, kHookInterval);
}

int CluaState::refuseSethook(lua_State* L) {
    return luaL_error(L, "debug.sethook is not available to stage scripts: the game's instruction budget holds "
                         "the hook");
}

int CluaState::refuseLoadlib(lua_State* L) {
    return luaL_error(L, "package.loadlib is not available to stage scripts: a C library could take the game's "
                         "instruction budget away");
}

const char* CluaState::describe(limit l) {
    static_assert(kInstructionBudget == 1400000 && kMemoryCap == size_t{64} << 20, "the texts name the figures");
    switch (l) {
    case limit::instructions: return "the script ran past its instruction budget (1400000 instructions)";
    case limit::memory: return "the script used more than its 64 MiB of memory";
    case limit::none: break;
    }
    return "the script reached no limit";
}

bool CluaState::mayKeep(size_t n) {
    CluaState* s = g_running;
    if (!s)
        return true;
    if (s->reachedLimit != limit::none)
        return false;
    if (s->bytes + s->kept + n > kMemoryCap) {
        s->reach(limit::memory, nullptr);
        return false;
    }
    s->kept += n;
    return true;
}

void CluaState::checkLimits(lua_State* L) {
    CluaState* s = of(L);
    if (s && s->depth > 0 && s->reachedLimit != limit::none)
        s->raise(L);
}

// ---------------------------------------------------------------- scriptCall

namespace {

int collect(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

} // namespace

CluaState::scriptCall::scriptCall(CluaState& s) : state(s) {
    if (state.depth++ > 0)
        return;
    state.outer = g_running;
    g_running = &state;
    state.instructionsLeft = kInstructionBudget;
    state.reachedLimit = limit::none;
    state.where[0] = '\0';
    state.collectedAt = 0;
    if (state.L)
        state.arm(state.L, kHookInterval);
}

CluaState::scriptCall::~scriptCall() {
    if (--state.depth > 0)
        return;
    const bool outOfMemory = state.reachedLimit == limit::memory;
    state.reachedLimit = limit::none;
    state.where[0] = '\0';
    g_running = state.outer;
    state.outer = nullptr;
    if (!state.L)
        return;
    state.arm(state.L, kHookInterval);
    // What the stopped script left is garbage now (unless its globals hold
    // it): give it back before the game goes on. A finaliser that fails is
    // dropped with its error.
    if (outOfMemory && lua_cpcall(state.L, &collect, nullptr) != 0)
        lua_pop(state.L, 1);
}
