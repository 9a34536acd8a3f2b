#!/usr/bin/env bash
# The three builds side by side, in one run, as a table: the share of one
# core each takes while it waits, measured RUNS times (3) over SPAN seconds
# (10) of the wall clock from the CPU time of its threads (the page: of all
# the browser's processes), with the median, the spread, and how many times
# less than a DOS emulator takes at a DOS prompt. The window runs in a
# 1600 x 1200 Xvfb, the terminal in tmux, the page in headless Chromium.
# "Tune playing" plays to SDL's dummy audio driver, which takes the sound as
# a device would, so that the synthesis is counted; the page's audio opens at
# a key that is none of the game's. The first row is the floor under those:
# a program that only wakes every 5 ms, as the audio device does. The
# machine's other work shows in the spread: run it on a quiet machine.
# Usage: RUNS=3 SPAN=10 bench/side_by_side.sh [BUILD_DIR]   (default: build;
# it needs dungeon_bw, dungeon_col, tests/x_window and tests/make_hero built
# there, and builds build-web/ if it is not there)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
xwin=$build/tests/x_window make_hero=$build/tests/make_hero
for program in "$build/dungeon_bw" "$build/dungeon_col" "$xwin" "$make_hero"; do
    [ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }
done
span=${SPAN:-10}
. "$root/tests/e2e/tmux_lib.sh"
. "$root/bench/cpu_lib.sh"
SPAN=$span
[ -f "$root/build-web/index.html" ] || "$root/tools/web_build.sh" "$build" >&2
"$root/tools/web_test_tools.sh" >/dev/null

high_water() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }

table_head

# The floor: a program that only wakes as often as the audio device does.
g++ -std=c++20 -O2 "$root/bench/wake_floor.cpp" -o "$work/wake_floor" || { echo "cannot build the floor" >&2; exit 1; }
"$work/wake_floor" &
floor=$!
row floor "waking every 5 ms, nothing else" "$floor"
kill $floor

# The terminal, without and with an audio device.
launcher="env SDL_AUDIODRIVER=none" start_in_pane 80 25 "$build/dungeon_bw"
wait_for "Would you like to:"
row terminal "title menu, no audio device" "$pid"
kill $pid; tm kill-session
launcher="env SDL_AUDIODRIVER=dummy" start_in_pane 80 25 "$build/dungeon_bw"
wait_for "Would you like to:"
row terminal "title menu, tune playing" "$pid"
tm send-keys r
wait_for "your name"
row terminal "name prompt, silent" "$pid"
terminal_mb=$(high_water)
kill $pid; tm kill-session

# The window, the same, and at a fight with the monster's picture animating;
# its helpers read the window where those of the terminal read the pane.
cleanup
. "$root/tests/e2e/window_lib.sh"
. "$root/bench/fight_lib.sh"
mkdir "$work/files"
cd "$work/files"
SDL_AUDIODRIVER=none start_window "$build/dungeon_col"
wait_for "Would you like to:"
row window "title menu, no audio device" "$pid"
kill $pid $xvfb
export SDL_AUDIODRIVER=dummy
start_window "$build/dungeon_col"
wait_for "Would you like to:"
row window "title menu, tune playing" "$pid"
xdotool key r
wait_for "your name?"
row window "name prompt, silent" "$pid"
kill $pid $xvfb
start_window "$build/dungeon_col"
walk_to_a_fight
row window "melee prompt, picture animating" "$pid"
window_mb=$(high_water)
kill $pid $xvfb

node "$root/bench/side_by_side.mjs" "$root/build-web" "$SPAN" "$RUNS" "$EMULATOR"

echo
echo "memory at its highest (VmHWM): dungeon_bw $terminal_mb MB, dungeon_col $window_mb MB"
