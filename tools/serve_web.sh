#!/usr/bin/env bash
# ./play --web: installs what is missing, builds the web build (its pictures
# from build-release/) and serves it on 127.0.0.1 until Ctrl-C; prints the
# address. KARTH_WEB_PORT chooses the port (default 8017).
set -euo pipefail
KARTH_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$KARTH_ROOT/tools/setup.sh"
install_missing $KARTH_PLAY_PACKAGES $KARTH_WEB_PACKAGES
native="$KARTH_ROOT/build-release"
[ -f "$native/build.ninja" ] || cmake -S "$KARTH_ROOT" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKARTH_TESTS=OFF >/dev/null
"$KARTH_ROOT/tools/web_build.sh" "$native" >&2
exec node "$KARTH_ROOT/tools/serve_web.mjs" "$KARTH_ROOT/build-web" "${KARTH_WEB_PORT:-8017}"
