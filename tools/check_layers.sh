#!/usr/bin/env bash
# The game's rules never see the platform: no file under game/, dungeon/,
# combat/ or spells/ may include a terminal, window or sound library.
cd "$(dirname "$0")/.."
if grep -n -E '#include *[<"](n?curses|SDL|X11/)' -r game dungeon combat spells; then
    echo "platform headers found in the game's own folders" >&2
    exit 1
fi
