# How the tests wait for what a program does: never for a time, always for
# the thing itself, within a bound. Sourced by a script that has its own
# fail (tmux_lib.sh sources it).

# How long a wait for the program may last before the test fails. A wait
# ends as soon as what it waits for is there, so this is only a bound for a
# program that never gets there, far beyond what a busy machine takes.
patience=120

# wait_until [-p SECONDS] [-e SECONDS] [-c CONTEXT] WHAT COMMAND [ARGS...]:
# runs the command until it succeeds, every 0.05 s (-e), for at most
# $patience seconds (-p), then fails saying "waited N s for WHAT" and, with
# -c, what the shell code CONTEXT prints at that moment. The command runs in
# this shell, so that what it sets stays set, and may act (answer what is
# asked) before it gives a look up as failed. A wait inside another's
# command gives up no later than that one, which is what bounds both.
wait_until() {
    local _wait_for=$patience _wait_every=0.05 _wait_context= _wait_begun=$SECONDS
    while :; do
        case $1 in
        -p) _wait_for=$2 ;;
        -e) _wait_every=$2 ;;
        -c) _wait_context=$2 ;;
        *) break ;;
        esac
        shift 2
    done
    local _wait_what=$1 _wait_outer=${wait_deadline:-}
    shift
    local wait_deadline=$((SECONDS + _wait_for))
    [ -z "$_wait_outer" ] || [ "$_wait_outer" -ge $wait_deadline ] || wait_deadline=$_wait_outer
    until "$@"; do
        [ $SECONDS -lt $wait_deadline ] ||
            fail "waited $((SECONDS - _wait_begun)) s for $_wait_what${_wait_context:+; $(eval "$_wait_context")}"
        sleep "$_wait_every"
    done
}
