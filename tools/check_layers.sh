#!/usr/bin/env bash
# The layers' include rule. The program is three layers, each built on the
# ones below it: platform/, engine/, game/ (world, scripts and front end in
# one library). An include may not cross a layer the wrong way:
#  - platform/ includes nothing from engine/ or game/;
#  - engine/ includes nothing from game/;
#  - game/world/ includes from game/frontend/ only the application object
#    ("game/frontend/CgameApp.h") and the request record
#    ("game/frontend/appRequest.h"): the screen and menu interfaces the world
#    calls live beside the world, their implementations in game/frontend/.
#
#   tools/check_layers.sh [root]     checks the tree at root (default: this
#                                    project); lists every include that breaks
#                                    the rule and fails if there is one
#   tools/check_layers.sh --self-test
#                                    the check passes on tests/layers/clean and
#                                    finds exactly the includes listed in
#                                    tests/layers/broken/expected, no more
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

# Prints "file:line: includes path (why)" for every include that breaks the
# rule under root; file names are relative to root.
violations() { # root
    local root="$1" folder file line path
    for folder in platform engine game/world; do
        [ -d "$root/$folder" ] || continue
        # file:line:the include line, for every include of a project path.
        grep -rnE --include='*.h' --include='*.cpp' \
            '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](platform|engine|game)/' "$root/$folder" |
            while IFS=: read -r file line rest; do
                path="$(sed -E 's/^[^"<]*["<]([^">]*)[">].*$/\1/' <<<"$rest")"
                file="${file#"$root"/}"
                case "$folder:$path" in
                platform:engine/* | platform:game/*)
                    echo "$file:$line: includes $path (platform/ uses no upper layer)" ;;
                engine:game/*)
                    echo "$file:$line: includes $path (engine/ uses nothing of the game)" ;;
                game/world:game/frontend/CgameApp.h | game/world:game/frontend/appRequest.h) ;;
                game/world:game/frontend/*)
                    echo "$file:$line: includes $path (game/world/ uses of game/frontend/ only CgameApp.h and appRequest.h)" ;;
                esac
            done
    done | sort
}

check() { # root
    local found
    found="$(violations "$1")"
    if [ -n "$found" ]; then
        echo "includes that cross a layer the wrong way:" >&2
        echo "$found" >&2
        return 1
    fi
}

self_test() {
    local fixtures="$top/tests/layers" found
    if ! check "$fixtures/clean"; then
        echo "layer check self-test: the clean tree was refused" >&2
        return 1
    fi
    found="$(violations "$fixtures/broken")"
    if [ "$found" != "$(sort "$fixtures/broken/expected")" ]; then
        echo "layer check self-test: the broken tree gave" >&2
        echo "${found:-(nothing)}" >&2
        echo "instead of" >&2
        cat "$fixtures/broken/expected" >&2
        return 1
    fi
    if check "$fixtures/broken" 2>/dev/null; then
        echo "layer check self-test: the broken tree passed" >&2
        return 1
    fi
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
else
    check "${1:-$top}"
fi
