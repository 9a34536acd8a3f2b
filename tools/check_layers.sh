#!/usr/bin/env bash
# The game's rules never see the platform: no file under game/, dungeon/,
# combat/ or spells/ may include a terminal, window, sound or browser library.
cd "$(dirname "$0")/.."
if grep -n -E '#include *[<"](n?curses|SDL|X11/|emscripten)' -r game dungeon combat spells; then
    echo "platform headers found in the game's own folders" >&2
    exit 1
fi
