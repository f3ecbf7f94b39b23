#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice: a
# normal build, and a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (errors fatal). Tests that need a real X server
# run under Xvfb; window and OpenGL tests use SDL's offscreen driver. Then the
# layers are built as another build's subproject. Last, the fuzz targets run
# for a bounded time (FUZZ_SECONDS each, default 30) under memory limits and
# a time limit for each input (10 s): an input that makes a reader allocate
# far more than it holds, or that stalls, fails the run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
. tools/deps.sh
tbx_install_deps test
jobs="$(nproc)"
fuzz_seconds="${FUZZ_SECONDS:-30}"

run_suite() { # build-dir, extra cmake options...
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" -LE xvfb -j "$jobs" --output-on-failure --no-tests=error
    xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$dir" -L xvfb --output-on-failure
}

# Every test program run whole as well: one process, its tests shuffled and
# run twice (ctest's "whole" configuration, in the tests' own environment),
# so that state one test leaves behind fails the test that left it.
run_whole() { # build-dir
    local dir="$1"
    ctest --test-dir "$dir" -C whole -L whole -LE xvfb -j "$jobs" --output-on-failure --no-tests=error
    xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$dir" -C whole -L whole -L xvfb --output-on-failure \
        --no-tests=error
}

echo "== layers"
tools/check_layers.sh --self-test
tools/check_layers.sh

echo "== normal build"
run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTBX_WERROR=ON
run_whole build/test
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTBX_SANITIZE=ON -DTBX_BENCH=OFF
run_whole build/asan

echo "== the layers as a subproject"
cmake -S tests/subproject -B build/subproject -G Ninja >/dev/null
cmake --build build/subproject -j "$jobs"
build/subproject/subproject_check

echo "== fuzz targets (${fuzz_seconds} s each)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DTBX_FUZZ=ON -DTBX_TESTS=OFF -DTBX_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz-all
for f in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name="$(basename "$f")"
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=("tests/fuzz/seeds/${name#fuzz_}")
    # The game's own stage scripts seed the stage-script target as they stand.
    [ "$name" = fuzz_stagescript ] && seeds+=(content/LuaScript)
    echo "-- $name"
    "$f" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=512 -malloc_limit_mb=256 -print_final_stats=0 \
        "$corpus" "${seeds[@]}" \
        2>"build/fuzz/$name.log" || { tail -40 "build/fuzz/$name.log"; exit 1; }
done
echo "all tests passed"
