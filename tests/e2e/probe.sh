#!/usr/bin/env bash
# The display probe: 2 with a graphical display, 3 with only a text
# terminal, 0 with neither; the same whatever its arguments; never a word.
# Usage: probe.sh CASE VIDMODE
set -u
case_name=$1 probe=$2
. "$(dirname "$0")/tmux_lib.sh"
. "$(dirname "$0")/xvfb_lib.sh"

ARGUMENTS=("" "-x" "--help extra 42")
NOBODY=":$((200 + RANDOM % 300))"  # a display number no server is likely to have

# expect_status WANT STATUS OUT ERR WHAT
expect_status() {
    [ "$2" = "$1" ] || fail "$5: status $2, expected $1"
    [ ! -s "$3" ] && [ ! -s "$4" ] || fail "$5: the probe wrote something: $(cat "$3" "$4")"
}

# What env(1) needs to give the probe that display, or none.
display_env() { if [ -n "$1" ]; then echo "-u WAYLAND_DISPLAY DISPLAY=$1"; else echo "-u WAYLAND_DISPLAY -u DISPLAY"; fi; }

# probe_detached DISPLAY WANT [ARGUMENTS...]: without a controlling terminal,
# with that display (or none), once for each set of arguments.
probe_detached() {
    local display=$1 want=$2 args
    shift 2
    for args in "$@"; do
        # shellcheck disable=SC2086
        timeout $patience setsid -w env $(display_env "$display") "$probe" $args </dev/null >"$work/out" 2>"$work/err"
        expect_status "$want" $? "$work/out" "$work/err" "display '${display}', arguments '$args'"
    done
}

case $case_name in
graphical)
    start_xvfb
    probe_detached "$display" 2 "${ARGUMENTS[@]}"
    # A server that takes the connection and never answers is no display.
    kill -STOP $xvfb
    probe_detached "$display" 0 ""
    ;;
text_only)
    need tmux
    for display in "" "$NOBODY"; do
        for args in "${ARGUMENTS[@]}"; do
            rm -f "$work/status"
            tm new-session -d "env $(display_env "$display") $probe $args >$work/out 2>$work/err; echo \$? >$work/status.tmp; mv $work/status.tmp $work/status" ||
                fail "tmux did not start the probe"
            wait_until "the probe to end in the terminal" test -s "$work/status"
            expect_status 3 "$(cat "$work/status")" "$work/out" "$work/err" "display '$display', arguments '$args'"
        done
    done
    ;;
neither)
    probe_detached "" 0 "${ARGUMENTS[@]}"
    probe_detached "$NOBODY" 0 "${ARGUMENTS[@]}"
    ;;
*)
    fail "no such case: $case_name"
    ;;
esac
echo "ok: $case_name"
