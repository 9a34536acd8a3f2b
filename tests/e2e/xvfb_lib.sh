# Starts a private Xvfb server for a test; sourced after tmux_lib.sh.

# start_xvfb [XVFB OPTIONS...]: the server's display lands in $display, its
# process id in $xvfb; it is stopped when the test ends.
start_xvfb() {
    need Xvfb
    rm -f "$work/display"
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    local deadline=$((SECONDS + patience))
    until [ -s "$work/display" ]; do
        [ $SECONDS -lt $deadline ] || fail "Xvfb did not start"
        sleep 0.05
    done
    display=":$(cat "$work/display")"
    trap 'kill -CONT $xvfb; kill $xvfb; cleanup' EXIT
}
