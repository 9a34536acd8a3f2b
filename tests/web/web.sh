#!/usr/bin/env bash
# Runs one case of web.mjs against build-web/. Exit status 77 (skipped) when
# the web build, the test tools or Chromium are missing: tools/web_build.sh
# and tools/web_test_tools.sh make them (./check runs both).
# Usage: web.sh CASE DUNGEON_SCRIPT MAKE_HERO
set -u
here="$(cd "$(dirname "$0")" && pwd)"
web="$here/../../build-web"
for need in "$web/index.html" "$here/node_modules/playwright-core" /usr/bin/chromium; do
    [ -e "$need" ] || { echo "skipped: no $need"; exit 77; }
done
exec node "$here/web.mjs" "$1" "$web" "$2" "$3"
