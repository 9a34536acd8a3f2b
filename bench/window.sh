#!/usr/bin/env bash
# What the colour build costs in a 1600 x 1200 window of a private Xvfb
# server:
#   - the CPU it takes over 10 s at the title menu, the title tune playing
#     (the aim: below 1% of one core);
#   - the time from a key to the window showing its echo, at the name prompt
#     (the aim: within a frame of the display, 16.7 ms at 60 Hz);
#   - the CPU over 10 s at a melee prompt with the monster's picture of the
#     built-in set animating (below 5%), the hero of the window tests
#     walking until it meets one;
#   - its memory, resident (RSS) and at its highest (HWM) (below 40 MB).
# The title menu is measured twice: without an audio device, as on a
# machine that has none, and with SDL's dummy audio driver, which takes the
# sound as a device would, so that the speaker's synthesis is counted. The
# rest is measured with the dummy driver.
# Usage: bench/window.sh [BUILD_DIR]   (default: build; it needs dungeon_col,
# tests/x_window and tests/make_hero built there)
# On a wide desktop, with the side panel beside the picture:
#   screen=1920x1080 text_at=left bench/window.sh
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
game=$build/dungeon_col xwin=$build/tests/x_window make_hero=$build/tests/make_hero
for program in "$game" "$xwin" "$make_hero"; do
    [ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }
done
. "$root/tests/e2e/window_lib.sh"
. "$root/bench/cpu_lib.sh"
. "$root/bench/fight_lib.sh"

g++ -std=c++20 -O2 "$root/bench/window_latency.cpp" -o "$work/window_latency" \
    $(pkg-config --cflags --libs x11 xtst xdamage) || fail "cannot build the latency probe"

memory() {
    awk -v what="$1" '/^VmRSS|^VmHWM/ { kb[$1] = $2 } END {
        printf "%-34s RSS %.1f MB, at its highest %.1f MB\n", what, kb["VmRSS:"] / 1024, kb["VmHWM:"] / 1024 }' \
        "/proc/$pid/status"
}

mkdir "$work/files"
cd "$work/files"
SDL_AUDIODRIVER=none start_window "$game"
wait_for "Would you like to:"
measure "title menu, no audio device"
memory "title menu"
xdotool key e
expect_end 0
kill $xvfb

export SDL_AUDIODRIVER=dummy
start_window "$game"
wait_for "Would you like to:"
measure "title menu, dummy audio device"
xdotool key r
wait_for "your name?"
"$work/window_latency" "$win" 100 || fail "no latency measured"
xdotool key ctrl+c
expect_end 0
kill $xvfb

start_window "$game"
walk_to_a_fight
measure "melee prompt, picture animating"
memory "after the melee"
