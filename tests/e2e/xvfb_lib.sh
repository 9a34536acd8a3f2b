# Starts a private Xvfb server for a test; sourced after tmux_lib.sh.

# start_xvfb [XVFB OPTIONS...]: the server's display lands in $display, its
# process id in $xvfb; it is stopped when the test ends, or when the test
# starts another.
start_xvfb() {
    need Xvfb
    [ -z "${xvfb:-}" ] || { kill -CONT "$xvfb" && kill "$xvfb"; } 2>/dev/null
    rm -f "$work/display"
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    wait_until -c 'kill -0 $xvfb 2>/dev/null && echo "it runs" || echo "it has ended"' "Xvfb to start" test -s "$work/display"
    display=":$(cat "$work/display")"
    trap 'kill -CONT $xvfb; kill $xvfb; cleanup' EXIT
}
