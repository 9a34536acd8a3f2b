# Shared by ./play and ./check: installs what is missing and builds.
# Sourced, not run.

# Debian packages the build and the tests need.
KARTH_PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libncurses-dev libx11-dev libsdl2-dev libpng-dev tmux xvfb xdotool imagemagick openbox x11-utils libxtst-dev libxdamage-dev clang libclang-rt-14-dev desktop-file-utils man-db lintian dpkg-dev file emscripten chromium nodejs"
# Debian's npm only where no npm came with Node.js (its own conflicts with such a Node).
command -v npm >/dev/null || KARTH_PACKAGES="$KARTH_PACKAGES npm"

install_missing() {
    local missing=""
    for p in $KARTH_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "installing:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# build DIR TYPE [cmake options...]
build() {
    local dir="$1" type="$2"
    shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$KARTH_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    fi
    cmake --build "$dir" -- -j"$(nproc)" | grep -v '^\[' || true
    [ "${PIPESTATUS[0]}" -eq 0 ]
}
