#pragma once
// The binding that turns a plain program function with a fixed parameter
// list (ints, floats and strings, no result) into a Lua C function. Each
// registered function keeps its callable in a holder of its own (one
// scriptBinder per registration, keyed by its index); Lua calls the binder's
// entry function, which checks the arguments, copies the holder's callable
// and calls the invoker of the signature, which reads the arguments from the
// Lua stack and calls the callable with them in order.
//
// Argument kinds:
//   int     the value as lua_tonumber gives it (0 for anything that is not a
//           number or a numeric string), truncated toward zero; values past
//           the 32-bit range are clamped to it, and NaN gives 0;
//   float   the value rounded to a 32-bit float; values past its range are
//           clamped to the largest finite float, and NaN gives 0;
//   string  a string, or a number in Lua's string form; valid during the call
//           only, so the program function copies what it keeps. Any other
//           value (nil, a boolean, a table, a function, userdata) raises the
//           argument error "Request string param k" (k its position).
// Too few arguments raise "Request N param"; arguments past the signature's
// are ignored. Both errors are raised through scriptAssert before anything
// with a destructor exists in the entry function, so an error never leaves
// a C++ object behind, whichever way the Lua build unwinds.
#include "game/script/CluaState.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

// The assertion text: "assert fail: %s `%s' (%s)" with the running script
// function's namewhat, its name ("?" when Lua knows none) and the message,
// after the position of the calling script line. Nothing when the condition
// holds; otherwise it raises a Lua error and does not return.
void scriptAssert(lua_State* L, bool condition, const char* message);

// The conversions of the three argument kinds.
int32_t scriptToInt(lua_State* L, int index);
float scriptToFloat(lua_State* L, int index);
// True when the value can be read as a string (a string or a number).
bool scriptIsText(lua_State* L, int index);
const char* scriptToString(lua_State* L, int index);

namespace scriptDetail {

template <class T>
struct argKind;

template <>
struct argKind<int32_t> {
    static constexpr bool text = false;
    static int32_t read(lua_State* L, int index) { return scriptToInt(L, index); }
};

template <>
struct argKind<float> {
    static constexpr bool text = false;
    static float read(lua_State* L, int index) { return scriptToFloat(L, index); }
};

template <>
struct argKind<const char*> {
    static constexpr bool text = true;
    static const char* read(lua_State* L, int index) { return scriptToString(L, index); }
};

// The message for a signature of n parameters.
const char* countMessage(int n);
// Raises the argument error for a string parameter at the position.
[[noreturn]] void stringArgumentError(lua_State* L, int position);

template <class Sig>
struct signature;

template <class... A>
struct signature<void(A...)> {
    static constexpr int arity = static_cast<int>(sizeof...(A));

    // The count first, then every string parameter's kind; raises the error
    // of the first that fails. Holds nothing that needs a destructor.
    static void check(lua_State* L) {
        if (arity == 0)
            return;
        scriptAssert(L, lua_gettop(L) >= arity, countMessage(arity));
        checkText(L, std::index_sequence_for<A...>());
    }

private:
    template <size_t... I>
    static void checkText([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
        (checkOne<I>(L), ...);
    }
    template <size_t I>
    static void checkOne(lua_State* L) {
        using T = std::tuple_element_t<I, std::tuple<A...>>;
        if (argKind<T>::text && !scriptIsText(L, static_cast<int>(I) + 1))
            stringArgumentError(L, static_cast<int>(I) + 1);
    }
};

template <class... A, size_t... I>
void invoke(lua_State* L, const boost::function<void(A...)>& fn, std::index_sequence<I...>) {
    constexpr size_t n = sizeof...(A);
    std::tuple<A...> args;
    // Read from stack index n down to index 1.
    ((std::get<n - 1 - I>(args) =
          argKind<std::tuple_element_t<n - 1 - I, std::tuple<A...>>>::read(L, static_cast<int>(n - I))),
     ...);
    boost::bind(fn, std::get<I>(args)...)();
}

} // namespace scriptDetail

// The invoker of one signature: reads the arguments (already checked by the
// entry function) and calls the callable with Lua argument k as its k-th
// parameter.
template <class... A>
void scriptInvoke(lua_State* L, boost::function<void(A...)> fn) {
    if constexpr (sizeof...(A) == 0) {
        (void)L;
        fn();
    } else {
        scriptDetail::invoke(L, fn, std::index_sequence_for<A...>());
    }
}

// One per registered function: its holder, written only by bind and read
// only by the entry function.
template <int Index, class Sig>
struct scriptBinder {
    static boost::function<Sig> holder;

    // The callable into the holder (replacing what it held); the entry
    // function for Lua.
    static lua_CFunction bind(boost::function<Sig> fn) {
        holder = fn;
        return &scriptThunk;
    }

    // The Lua C function of the script function: the arguments are checked
    // before the callable is copied; no script function gives Lua a result.
    // A limit that the function reached (memory it was refused for what it
    // would keep) is raised once its copy of the callable is gone.
    static int scriptThunk(lua_State* L) {
        scriptDetail::signature<Sig>::check(L);
        scriptInvoke(L, boost::function<Sig>(holder));
        CluaState::checkLimits(L);
        return 0;
    }
};

template <int Index, class Sig>
boost::function<Sig> scriptBinder<Index, Sig>::holder;

// The Lua C function for the program function registered at the index.
template <int Index, class... A>
lua_CFunction makeScriptFunction(void (*fn)(A...)) {
    return scriptBinder<Index, void(A...)>::bind(boost::function<void(A...)>(fn));
}
