#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails on a copy of it with a
# host's header, or a platform/ header, planted in the game or the console,
# with a header of the game other than its state record planted in the
# console, with a header of the console other than its two seams planted in
# a host, or with one planted in a seam.
set -u
root="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$root/tools/check_layers.sh" "$root" >/dev/null || { echo "the tree as it is fails the layer check"; exit 1; }
status=0
while read -r file include; do
    rm -rf "$tmp/tree" && mkdir "$tmp/tree"
    cp -r "$root"/{game,dungeon,combat,spells,console,platform} "$tmp/tree/"
    echo "#include $include" >>"$tmp/tree/$file"
    if "$root/tools/check_layers.sh" "$tmp/tree" >/dev/null 2>&1; then
        echo "not caught: $include in $file"
        status=1
    fi
done <<'TABLE'
console/screen.cpp <curses.h>
console/keyboard.cpp <ncursesw/curses.h>
console/colour/bitmap.h <SDL.h>
console/sound/sound.cpp <SDL2/SDL_audio.h>
console/pictures/pictures.cpp <X11/Xlib.h>
console/devices.cpp <emscripten.h>
console/keyboard.h <termios.h>
console/devices.cpp <csignal>
game/main_loop.cpp <signal.h>
dungeon/inn.cpp <thread>
combat/melee.cpp "platform/realtime/realtime.h"
spells/casting.cpp "platform/pc_keys.h"
console/effects.cpp "dungeon/map_view.h"
console/keyboard.cpp "game/random.h"
console/panel/panel.cpp "game/commands.h"
platform/terminal/terminal.cpp "console/screen.h"
platform/web/page.cpp "console/colour/bitmap.h"
platform/headless/headless.h "console/keyboard.h"
platform/window/window.cpp <console/panel/panel.h>
console/host.h "console/screen.h"
console/backend.h "console/devices.h"
TABLE
exit $status
