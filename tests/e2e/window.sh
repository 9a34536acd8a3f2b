#!/usr/bin/env bash
# The colour build in a window of a private Xvfb server, keys from xdotool.
# Usage: window.sh CASE DUNGEON_COL WINDOW_KEYS X_WINDOW
set -u
case_name=$1 game=$2 keys_tool=$3 xwin=$4
. "$(dirname "$0")/tmux_lib.sh"
. "$(dirname "$0")/xvfb_lib.sh"

# start_window PROGRAM...: runs the program on a private display of
# $screen (1600x1200 unless set), its output in $work/out and $work/err and
# its exit status, once it has ended, in $work/status. Its process id lands
# in $pid and its window's id in $win.
start_window() {
    need xdotool
    start_xvfb -screen 0 "${screen:-1600x1200}x24"
    export DISPLAY=$display
    rm -f "$work/pid" "$work/status"
    (
        sh -c 'echo $$ >"$0.tmp"; mv "$0.tmp" "$0"; exec "$@"' "$work/pid" "$@" >"$work/out" 2>"$work/err"
        echo $? >"$work/status"
    ) &
    local deadline=$((SECONDS + 10))
    until [ -s "$work/pid" ]; do
        [ $SECONDS -lt $deadline ] || fail "the program did not start"
        sleep 0.05
    done
    pid=$(cat "$work/pid")
    trap 'kill $pid 2>/dev/null; kill -CONT $xvfb; kill $xvfb; cleanup' EXIT
    win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Karthmoor$' | head -1)
    [ -n "$win" ] || fail "no window came: $(cat "$work/err")"
}

# expect_end STATUS: the program ends with that status.
expect_end() {
    local deadline=$((SECONDS + 10))
    until [ -s "$work/status" ]; do
        [ $SECONDS -lt $deadline ] || fail "the program did not end"
        sleep 0.05
    done
    [ "$(cat "$work/status")" = "$1" ] || fail "exit status $(cat "$work/status"), expected $1: $(cat "$work/err")"
}

# wait_for_output TEXT: until what the program printed, its lines joined by
# blanks, holds TEXT.
wait_for_output() {
    local deadline=$((SECONDS + 10))
    until tr '\n' ' ' <"$work/out" | grep -qF -- "$1"; do
        [ $SECONDS -lt $deadline ] || fail "the program printed [$(tr '\n' ' ' <"$work/out")], not [$1]"
        sleep 0.05
    done
}

case $case_name in
key_codes)
    # The codes the game gets: characters as typed (shifted ones too),
    # scan code + 128 for keys without one. F11 and Alt+Enter are the
    # window's own (full screen) and give no key.
    start_window "$keys_tool"
    wait_for_output "keys:"
    xdotool key Up Down Left Right F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Home End Prior Next Insert Delete \
        shift+F1 ctrl+F1 alt+F1 alt+q alt+0 alt+Return Tab shift+Tab Return KP_Enter BackSpace Escape ctrl+a \
        z A exclam at space
    xdotool type 'Hi, 5?'
    want="keys: 119 120 97 100 187 188 189 190 191 192 193 194 195 196 134 199 207 201 209 210 211"
    want="$want 212 222 232 144 129 9 143 13 13 8 27 1 122 65 33 64 32 72 105 44 32 53 63"
    wait_for_output "$want"
    xdotool key F11
    xdotool key q
    expect_end 0
    [ "$(tr '\n' ' ' <"$work/out")" = "$want " ] || fail "more keys than pressed: $(tr '\n' ' ' <"$work/out")"
    ;;
no_display)
    # No display to open a window on: a message and status 1, at once.
    for display in "" ":$((200 + RANDOM % 300))"; do
        if [ -n "$display" ]; then set_display=("DISPLAY=$display"); else set_display=(-u DISPLAY); fi
        timeout 20 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${set_display[@]}" "$game" >"$work/out" 2>"$work/err"
        status=$?
        [ $status = 1 ] || fail "display '$display': status $status, expected 1"
        grep -q "dungeon_col: cannot open a window" "$work/err" || fail "display '$display': no message on stderr"
        [ ! -s "$work/out" ] || fail "display '$display': output on stdout"
    done
    ;;
*)
    fail "no such case: $case_name"
    ;;
esac
echo "ok: $case_name"
