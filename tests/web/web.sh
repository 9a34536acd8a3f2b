#!/usr/bin/env bash
# Runs the cases of web.mjs (all, or those named) against build-web/. Exit
# status 77 (skipped) when the web build, the test tools or Chromium are
# missing: tools/web_build.sh and tools/web_test_tools.sh make them (./check
# runs both).
# Usage: web.sh DUNGEON_SCRIPT MAKE_HERO [CASE...]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
web="$here/../../build-web"
for need in "$web/index.html" "$here/node_modules/playwright-core" /usr/bin/chromium; do
    [ -e "$need" ] || { echo "skipped: no $need"; exit 77; }
done
exec node "$here/web.mjs" "$web" "$@"
