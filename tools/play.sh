#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in its content folder.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
. tools/deps.sh
tbx_install_deps
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTBX_TESTS=OFF -DTBX_BENCH=OFF >/dev/null
cmake --build build/release --target tembrix0-stg game-content
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "note: no display is set (DISPLAY, WAYLAND_DISPLAY); the window may not be visible" >&2
fi
cd content
exec "$top/build/release/tembrix0-stg"
