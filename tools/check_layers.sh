#!/usr/bin/env bash
# Includes run one way: programs -> game -> console -> console/backend.h <- platform.
# The game's folders and console/ (the machine the game sees) never include a
# host's library (terminal, window, browser, threads, signals) nor anything
# under platform/. Plain POSIX file calls stand in for the DOS file functions
# where the character and picture files are read, and may stay.
# Usage: tools/check_layers.sh [ROOT]
cd "${1:-$(dirname "$0")/..}" || exit 2
host='n?curses|term\.h|termios\.h|SDL|X11/|emscripten|csignal|signal\.h|poll\.h|sys/ioctl\.h|pthread\.h|thread>|platform/'
if grep -n -E "#include *[<\"]($host)" -r game dungeon combat spells console; then
    echo "host headers found in the game's or the console's folders" >&2
    exit 1
fi
