#!/usr/bin/env bash
# Builds dungeon_script and rewrites the expected output of the golden games
# (all of them, or the .keys files named) from what they play now, and the
# bitmaps of the games in colour. Run it only when a change of behaviour is
# intended, then read the diff (and look at the pictures) before committing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target dungeon_script
"$root/tests/golden/golden.sh" accept "$root/build/dungeon_script" "$@"
git -C "$root" status --short -- tests/golden
