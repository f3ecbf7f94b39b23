#!/usr/bin/env bash
# The layers' include rule. The program is built in layers, each on the ones
# below it: platform/, engine/, game/app/ (the application object), the stage
# (game/world/ and game/script/, one library: the world owns the script host,
# which drives the world) and game/frontend/ (the states, menus, screens and
# the heads-up display). An include may not cross a layer the wrong way:
#  - platform/ includes nothing from engine/ or game/;
#  - engine/ includes nothing from game/;
#  - game/app/ includes nothing of the world, the scripts or the front end;
#  - game/world/ and game/script/ include nothing of game/frontend/;
#  - in game/, only game/world/bullets/ includes libbulletml's headers or
#    the runner's ("game/world/bullets/CMyBulletCommand.h"): the bullets are
#    the one adapter of the library.
# The tests of a layer are held to the same rule, the test support of the
# front end counting as the front end:
#  - tests/platform/, tests/engine/ and tests/tools/ include nothing from
#    game/;
#  - tests/app/ includes nothing of the world, the scripts or the front end;
#  - tests/world/ and tests/script/ include nothing of game/frontend/ nor the
#    front end's test support (tests/support/front_game.h, game_driver.h,
#    game_pilot.h, game_soak.h).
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
    local root="$1"
    unsorted "$root" | sort
}

unsorted() { # root
    local root="$1" folder file line path
    for folder in platform engine game/app game/world game/script \
        tests/platform tests/engine tests/tools tests/app tests/world tests/script; do
        [ -d "$root/$folder" ] || continue
        # file:line:the include line, for every include of a project path.
        grep -rnE --include='*.h' --include='*.cpp' \
            '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](platform|engine|game|tests)/' "$root/$folder" |
            while IFS=: read -r file line rest; do
                path="$(sed -E 's/^[^"<]*["<]([^">]*)[">].*$/\1/' <<<"$rest")"
                file="${file#"$root"/}"
                case "$folder:$path" in
                platform:engine/* | platform:game/*)
                    echo "$file:$line: includes $path (platform/ uses no upper layer)" ;;
                engine:game/*)
                    echo "$file:$line: includes $path (engine/ uses nothing of the game)" ;;
                game/app:game/world/* | game/app:game/script/* | game/app:game/frontend/*)
                    echo "$file:$line: includes $path (game/app/ uses nothing of the world, the scripts or the front end)" ;;
                game/world:game/frontend/* | game/script:game/frontend/*)
                    echo "$file:$line: includes $path (the stage uses nothing of game/frontend/)" ;;
                tests/platform:game/* | tests/engine:game/* | tests/tools:game/*)
                    echo "$file:$line: includes $path (the engine's tests use nothing of the game)" ;;
                tests/app:game/world/* | tests/app:game/script/* | tests/app:game/frontend/* | \
                    tests/app:tests/support/front_game.h | tests/app:tests/support/game_driver.h | \
                    tests/app:tests/support/game_pilot.h | tests/app:tests/support/game_soak.h)
                    echo "$file:$line: includes $path (the application's tests use nothing of the world, the scripts or the front end)" ;;
                tests/world:game/frontend/* | tests/script:game/frontend/* | \
                    tests/world:tests/support/front_game.h | tests/script:tests/support/front_game.h | \
                    tests/world:tests/support/game_driver.h | tests/script:tests/support/game_driver.h | \
                    tests/world:tests/support/game_pilot.h | tests/script:tests/support/game_pilot.h | \
                    tests/world:tests/support/game_soak.h | tests/script:tests/support/game_soak.h)
                    echo "$file:$line: includes $path (the stage's tests use nothing of the front end)" ;;
                esac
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
