# Shared by ./play, ./check and the tools: installs what is missing and
# builds. Sourced, not run.

# Debian packages: what building and playing the native game needs, what the
# web build adds, and what the tests and the package add to both.
KARTH_PLAY_PACKAGES="cmake ninja-build g++ pkg-config libncurses-dev libx11-dev libsdl2-dev libpng-dev"
KARTH_WEB_PACKAGES="emscripten nodejs cmark-gfm"
KARTH_PACKAGE_PACKAGES="dpkg-dev file cmark-gfm"
KARTH_CHECK_PACKAGES="$KARTH_PLAY_PACKAGES $KARTH_WEB_PACKAGES $KARTH_PACKAGE_PACKAGES git libgtest-dev tmux xvfb xdotool imagemagick openbox x11-utils libxtst-dev libxdamage-dev clang libclang-rt-14-dev desktop-file-utils man-db lintian chromium"
# Debian's npm only where no npm came with Node.js (its own conflicts with such a Node).
command -v npm >/dev/null || KARTH_CHECK_PACKAGES="$KARTH_CHECK_PACKAGES npm"

# How long an install waits for another package manager (an unattended
# upgrade, a second terminal) to let go of dpkg's lock.
KARTH_LOCK_WAIT=600

# dpkg's lock is held by another process.
dpkg_lock_held() {
    local inode
    inode=$(stat -c %i /var/lib/dpkg/lock-frontend 2>/dev/null) || return 1
    grep -q ":$inode " /proc/locks
}

# install_missing PACKAGE...: installs those of the packages that are missing.
install_missing() {
    local missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "installing:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    if dpkg_lock_held; then
        echo "waiting for another package manager to finish (it holds dpkg's lock; at most $((KARTH_LOCK_WAIT / 60)) minutes)"
    fi
    local wait="-o DPkg::Lock::Timeout=$KARTH_LOCK_WAIT"
    $sudo apt-get $wait update -qq && $sudo apt-get $wait install -y -qq --no-install-recommends $missing >/dev/null
}

# compile DIR [cmake --build options...]: builds what is out of date in DIR, showing the compiler's own
# messages (not the build's progress lines). A failed build says so and
# fails, so that nothing after it starts or packs an old program.
compile() {
    local log
    log=$(mktemp)
    if cmake --build "$@" -- -j"$(nproc)" >"$log" 2>&1; then
        grep -v '^\[' "$log" || true
        rm -f "$log"
        return 0
    fi
    grep -v '^\[' "$log" >&2 || true
    rm -f "$log"
    echo "the build in $1 failed" >&2
    return 1
}

# build DIR TYPE [cmake options...]: configures DIR once, then compiles it.
build() {
    local dir="$1" type="$2"
    shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$KARTH_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    fi
    compile "$dir"
}
