# Installs the Debian packages the build (and, with "test", the tests) needs.
# Sourced by tools/play.sh and tools/test.sh.

TBX_BUILD_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev liblua5.1-0-dev libbulletml-dev
  libfreetype-dev libboost-dev libsndfile1-dev libpng-dev zlib1g-dev libgl-dev libegl-dev
  libgl1-mesa-dri fonts-wqy-microhei fonts-dejavu-core"
TBX_TEST_PACKAGES="libgtest-dev libgmock-dev xvfb xauth xdotool clang libclang-rt-14-dev"

tbx_install_deps() {
    local wanted="$TBX_BUILD_PACKAGES"
    [ "${1:-}" = test ] && wanted="$wanted $TBX_TEST_PACKAGES"
    local missing=""
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}
