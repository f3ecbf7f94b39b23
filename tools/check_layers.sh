#!/usr/bin/env bash
# The layers' include rule. The program is built in layers, each on the ones
# below it:
#   0 the platform     platform/
#   1 the engine       engine/
#   2 the application  game/app/ (the application object)
#   3 the stage        game/world/ and game/script/ (one library: the world
#                      owns the script host, which drives the world)
#   4 the front end    game/frontend/ (the states, menus, screens and the
#                      heads-up display)
# A file includes nothing of a layer above its own. The tests of a layer are
# held to the same rule: tests/platform/ and tests/tools/ are the platform's,
# tests/engine/ the engine's, tests/app/ the application's, tests/world/ and
# tests/script/ the stage's; the test support of tests/support/ belongs to the
# layer it starts (the harness and log capture to the engine, the idle state
# to the application, the stand-in gaming state, the presentation fixture,
# the bot and the reach of the world to the stage, the front end's fixture
# and the whole-game driver, pilot and soak to the front end, the rest to the
# platform), and a folder of tests/ (a fixture) to its folder's layer.
# Besides: in game/, only game/world/bullets/ includes libbulletml's headers
# or the runner's ("game/world/bullets/CMyBulletCommand.h"): the bullets are
# the one adapter of the library.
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

# The layer (0 to 4) of a project path or folder; nothing for one that is in
# none.
layer_of() { # path
    case "$1" in
    platform | platform/* | tests/platform | tests/platform/* | tests/tools | tests/tools/*) echo 0 ;;
    engine | engine/* | tests/engine | tests/engine/*) echo 1 ;;
    game/app | game/app/* | tests/app | tests/app/*) echo 2 ;;
    game/world | game/world/* | game/script | game/script/* | tests/world | tests/world/* | tests/script | \
        tests/script/*) echo 3 ;;
    game/frontend | game/frontend/*) echo 4 ;;
    tests/support/game_harness.h | tests/support/log_capture.h | tests/support/recorded_quads.h | \
        tests/support/recording_gx.h) echo 1 ;;
    tests/support/idle_state.h) echo 2 ;;
    tests/support/stand_in_gaming.h | tests/support/front_fixture.h | tests/support/bot_player.h | \
        tests/support/world_reach.h) echo 3 ;;
    tests/support/front_game.h | tests/support/game_driver.h | tests/support/game_pilot.h | \
        tests/support/game_soak.h) echo 4 ;;
    tests/support/*) echo 0 ;;
    esac
}

layer_name() { # layer
    local names=("the platform" "the engine" "the application" "the stage" "the front end")
    echo "${names[$1]}"
}

# Prints "file:line: includes path (why)" for every include that breaks the
# rule under root; file names are relative to root.
violations() { # root
    local root="$1"
    unsorted "$root" | sort
}

unsorted() { # root
    local root="$1" folder file line path mine theirs
    for folder in platform engine game/app game/world game/script \
        tests/platform tests/tools tests/engine tests/app tests/world tests/script; do
        [ -d "$root/$folder" ] || continue
        mine="$(layer_of "$folder")"
        # file:line:the include line, for every include of a project path.
        grep -rnE --include='*.h' --include='*.cpp' \
            '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](platform|engine|game|tests)/' "$root/$folder" |
            while IFS=: read -r file line rest; do
                path="$(sed -E 's/^[^"<]*["<]([^">]*)[">].*$/\1/' <<<"$rest")"
                file="${file#"$root"/}"
                theirs="$(layer_of "$path")"
                if [ -n "$theirs" ] && [ "$theirs" -gt "$mine" ]; then
                    echo "$file:$line: includes $path ($folder/ is $(layer_name "$mine"), which uses nothing of $(layer_name "$theirs"))"
                fi
            done
    done
    # The library's headers (<bulletml...>, "bulletml...") and the runner's.
    [ -d "$root/game" ] || return 0
    grep -rnE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<](bulletml|game/world/bullets/CMyBulletCommand\.h))' \
        "$root/game" |
        while IFS=: read -r file line rest; do
            path="$(sed -E 's/^[^"<]*["<]([^">]*)[">].*$/\1/' <<<"$rest")"
            file="${file#"$root"/}"
            case "$file" in
            game/world/bullets/*) ;;
            *) echo "$file:$line: includes $path (only game/world/bullets/ uses libbulletml)" ;;
            esac
        done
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
