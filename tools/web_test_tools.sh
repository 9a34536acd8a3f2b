#!/usr/bin/env bash
# Installs the page tests' npm tools (tests/web/package-lock.json) when they
# are missing or the lock file changed.
set -euo pipefail
dir="$(cd "$(dirname "$0")/../tests/web" && pwd)"
stamp="$dir/node_modules/.package-lock.json"
if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
