#!/usr/bin/env bash
# The web build in headless Chromium on a local server: the time from the
# page's load to the title (aim: under 1 s), the bytes sent for it (aim:
# under 1.5 MB) and the CPU the browser's processes take while the title
# menu waits (aim: below 2% of a core), by process kind.
# Usage: bench/web.sh [SECONDS]   (builds build-web/ first if needed)
set -euo pipefail
KARTH_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
[ -f "$KARTH_ROOT/build-web/index.html" ] || "$KARTH_ROOT/tools/web_build.sh"
"$KARTH_ROOT/tools/web_test_tools.sh"
exec node "$KARTH_ROOT/bench/web.mjs" "$KARTH_ROOT/build-web" "${1:-20}"
