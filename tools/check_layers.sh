#!/usr/bin/env bash
# Includes run one way: programs -> game -> console -> console/backend.h and
# console/host.h <- platform.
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
# The console includes nothing of the game but its state record; what else it
# takes from the game comes through console/game_hooks.h, set by the game.
if grep -n -E '#include *"(game|dungeon|combat|spells)/' -r console | grep -v '"game/state.h"'; then
    echo "the console includes more of the game than game/state.h" >&2
    exit 1
fi
# The hosts reach the console through its two seams alone, and the seams
# pass on nothing else of it.
if grep -n -E '#include *[<"]console/' -r platform | grep -v -E '"console/(backend|host)\.h"'; then
    echo "a host includes more of the console than console/backend.h and console/host.h" >&2
    exit 1
fi
if grep -n -E '#include *"' console/backend.h console/host.h; then
    echo "console/backend.h or console/host.h includes a header of the project" >&2
    exit 1
fi
