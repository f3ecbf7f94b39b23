#!/usr/bin/env bash
# Takes the README's screenshots from the real game under Xvfb: installs what
# it needs, builds the game, its content and the screenshot taker, and runs
# the taker in the content folder. The pictures go to docs/screenshots/ (or
# the folder given as the first argument); further arguments go to the taker
# (--ship 0-2, --seed N, --boss-seconds S).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
. tools/deps.sh
tbx_install_deps
for p in xvfb xauth libx11-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || extra="${extra:-} $p"
done
if [ -n "${extra:-}" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $extra
fi
out="$(realpath -m "${1:-docs/screenshots}")"
[ $# -gt 0 ] && shift
mkdir -p "$out"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTBX_TESTS=OFF -DTBX_BENCH=OFF >/dev/null
cmake --build build/release --target take_screenshots game-content
cd content
xvfb-run -a -s "-screen 0 1024x768x24" "$top/build/release/take_screenshots" "$out" "$@"
