#!/usr/bin/env bash
# How much CPU the terminal build takes while it waits: 10 s at the title
# menu (the title tune playing) and 10 s at a key prompt of the game.
# The aim is below 1% of one core in both.
# Usage: bench/idle_cpu.sh [DUNGEON_BW]   (default: build/dungeon_bw)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/dungeon_bw}
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
. "$root/tests/e2e/tmux_lib.sh"
. "$root/bench/cpu_lib.sh"
need tmux

start_in_pane 80 25 "$game"
wait_for "Would you like to:"
measure "title menu"

# A new character: roll (Enter takes the stats), name it, and down to the
# command prompt.
tm send-keys s
rolled() { pane_text | grep -qE -- "->|<RET> to use stats"; }
wait_until -p 20 "the roll screen or a prompt after s" rolled
if pane_text | grep -qF "<RET> to use stats"; then
    tm send-keys Enter
    wait_for "your name"
    tm send-keys -l Bench
    tm send-keys Enter
fi
wait_for "->" 20
measure "key prompt"
