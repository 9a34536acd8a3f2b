# Helpers for running a program in a window of a private Xvfb server and
# reading what it shows. Sourced; $xwin is the x_window tool.
. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sdl.supp"

# start_window PROGRAM...: runs the program on a private display of
# $screen (1600x1200 unless set), with the window manager openbox if $wm is
# set, its output in $work/out and $work/err and its exit status, once it
# has ended, in $work/status. Its process id lands in $pid and its window's
# id in $win.
start_window() {
    need xdotool
    start_xvfb -screen 0 "${screen:-1600x1200}x24"
    export DISPLAY=$display
    [ -z "${wm:-}" ] || start_openbox
    rm -f "$work/pid" "$work/status"
    (
        sh -c 'echo $$ >"$0.tmp"; mv "$0.tmp" "$0"; exec "$@"' "$work/pid" "$@" >"$work/out" 2>"$work/err"
        echo $? >"$work/status"
    ) &
    wait_started
    # A program that failed its test may hang for good, holding the test's output open.
    trap 'kill -KILL $pid 2>/dev/null; kill -CONT $xvfb; kill $xvfb; cleanup' EXIT
    win=$(timeout $patience xdotool search --sync --onlyvisible --name '^Karthmoor(: .*)?$' | head -1)
    [ -n "$win" ] || fail "no window came ($(kill -0 "$pid" 2>/dev/null && echo "the program runs" || echo "the program has ended")): $(cat "$work/err")
--- the display's windows:
$(xwininfo -root -children 2>&1)
--- the window manager's log:
$(cat "$work/openbox.log" 2>/dev/null)"
}

# expect_end STATUS: the program ends with that status.
expect_end() {
    wait_file "$work/status" end
    [ "$(cat "$work/status")" = "$1" ] || fail "exit status $(cat "$work/status"), expected $1: $(cat "$work/err")"
}

# output_text: what the program printed so far, its lines joined by blanks.
output_text() { tr '\n' ' ' <"$work/out"; }
output_holds() { output_text | grep -qF -- "$1"; }

# wait_for_output TEXT: until what the program printed holds TEXT.
wait_for_output() { wait_until -c 'echo "it printed [$(output_text)]"' "the program to print [$1]" output_holds "$1"; }

# window_text: what the window shows as text; the picture read beside the
# side panel when $text_at is "left".
window_text() { "$xwin" text "$win" ${text_at:-}; }
# window_shows [-E] TEXT: the window shows TEXT, or with -E something that
# matches it as a pattern of grep -E; its rows joined by blanks, runs of
# blanks as one.
window_shows() {
    local how=-F
    [ "$1" != -E ] || { how=-E; shift; }
    window_text | tr '\n' ' ' | tr -s ' ' | grep -q $how -- "$1"
}
# it_shows: what the window shows, told when a wait gives up.
it_shows() { echo "it shows:"; window_text; }

# wait_for TEXT: until the window shows TEXT.
wait_for() { wait_until -e 0.1 -c it_shows "the window to show \"$1\"" window_shows "$1"; }

# Openbox manages the display once it runs what it is told to run when it
# has started: a window shown before that can be left unmapped, its request
# lost, and SDL waits for ever for the window to show (seen on a loaded
# machine). Openbox ends with the display.
start_openbox() {
    need openbox
    local openbox_pid=
    wait_until -c 'kill -0 $xvfb 2>/dev/null && echo "Xvfb runs" || echo "Xvfb is gone"; cat "$work/openbox.log"' \
        "openbox to start" openbox_ready
}

# openbox_ready: openbox has started; else one is started unless the one
# in start_openbox's $openbox_pid runs. One that could not open the display
# (it happened once, on a loaded machine) is started again; should the
# server be gone, the failure says so.
openbox_ready() {
    [ -e "$work/openbox.ready" ] && return
    if [ -z "$openbox_pid" ] || ! kill -0 $openbox_pid 2>/dev/null; then
        openbox --sm-disable --startup "touch $work/openbox.ready" >>"$work/openbox.log" 2>&1 &
        openbox_pid=$!
    fi
    return 1
}

# title: the window's title; the game's note ("paused") follows "Karthmoor: ".
title() { xdotool getwindowname "$win" 2>&1; }
title_is() { [ "$(title)" = "$1" ]; }

# wait_for_title TITLE: until the window's title is TITLE.
wait_for_title() { wait_until -c 'echo "it is \"$(title)\""' "the window's title to be \"$1\"" title_is "$1"; }

# geometry: the window's size as WIDTHxHEIGHT.
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p'; }

has_geometry() { [ "$(geometry)" = "$1" ]; }

# wait_for_geometry SIZE: until the window has that size.
wait_for_geometry() { wait_until -c 'echo "it is $(geometry)"' "the window to be $1" has_geometry "$1"; }
