#!/usr/bin/env bash
# Builds the web build into build-web/ with Debian's emscripten; the picture
# set comes from the native build folder given (default build/), built first.
# Emscripten compiles its system libraries on first use, into a cache kept
# outside the work tree so that a fresh clone reuses it.
# Usage: tools/web_build.sh [NATIVE_BUILD_DIR]
set -euo pipefail
KARTH_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$KARTH_ROOT/tools/setup.sh"
native="${1:-$KARTH_ROOT/build}"
out="$KARTH_ROOT/build-web"
export EM_CACHE="${KARTH_EM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/karthmoor/emscripten}"
export EM_FROZEN_CACHE=""      # Debian's configuration freezes the cache in /usr/share
export NODE_PATH=/usr/share/nodejs  # where the optimizer's modules are
mkdir -p "$EM_CACHE"
compile "$native" --target picture_set --target dungeon_i4n >/dev/null
# Configured every time: the pictures may come from another native build.
log="$(mktemp)"
emcmake cmake -S "$KARTH_ROOT" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKARTH_WEB_PICTURES="$native/pictures" -DKARTH_WEB_I4N="$native/dungeon_i4n" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
rm -f "$log"
compile "$out"
