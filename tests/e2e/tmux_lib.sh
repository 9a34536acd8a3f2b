# Helpers for running a program in a pane of a private tmux server and
# reading what it shows. Sourced.

# need PROGRAM: the test is skipped (status 77) when it is not installed.
need() {
    if ! command -v "$1" >/dev/null; then
        echo "$1 is not installed (tools/setup.sh installs it): skipped"
        exit 77
    fi
}

. "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

# The files a game left in a folder (the current one unless named), the
# chronicle of the characters' ends and the recordings of games aside.
files_left() { ls -A "${1:-.}" | grep -vx -e chronicle.txt -e recordings || true; }
# The chronicle's last line holds END (died, stored) and HOW.
expect_chronicled() {
    local last
    last=$(tail -n 1 "${3:-.}/chronicle.txt" 2>/dev/null)
    case $last in *"	$1	"*"	$2") ;; *) fail "the chronicle ends in '$last', not $1 ... $2" ;; esac
}

unset TMUX
# The terminal's game plays its sound through SDL too, whose D-Bus connection
# the leak checker of the sanitizer build would count.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sdl.supp"
work=$(mktemp -d)
sock="karth-$(basename "$work")"
# The server stays until the test ends, however many sessions come and go: a
# server that ends with its last session can take the next session's client
# down with it ("server exited unexpectedly"), and that session never starts.
printf 'set -g status off\nset -g exit-empty off\n' >"$work/tmux.conf"
tm() { tmux -L "$sock" -f "$work/tmux.conf" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if tm has-session 2>/dev/null; then
        echo "--- the pane:"
        tm capture-pane -p
    fi
    exit 1
}

# The pane as one line, runs of blanks as one space, so that text wrapped
# over several rows can be looked for as a whole.
pane_text() { tm capture-pane -p 2>/dev/null | tr '\n' ' ' | tr -s ' '; }

pane_shows() { pane_text | grep -qF -- "$1"; }

# wait_for TEXT: until the pane shows TEXT.
wait_for() { wait_until "the pane to show \"$1\"" pane_shows "$1"; }

# start_in_pane COLS ROWS PROGRAM...: runs the program in a fresh pane of that
# size, between two snapshots of the terminal's settings; afterwards the pane
# stays open and says "shell again". The program's process id lands in $pid.
start_in_pane() {
    local cols=$1 rows=$2
    shift 2
    rm -f "$work/pid" "$work/status" "$work/before" "$work/after"
    cat >"$work/run.sh" <<EOF
stty -g >"$work/before"
${launcher:-} sh -c 'echo \$\$ >"$work/pid.tmp"; mv "$work/pid.tmp" "$work/pid"; exec "\$@"' program $(printf '%q ' "$@")
echo \$? >"$work/status"
stty -g >"$work/after"
echo "shell again"
exec sleep 3600
EOF
    tm new-session -d -x "$cols" -y "$rows" "sh $work/run.sh" || fail "tmux did not start the program"
    wait_started
}

# start_in_shell COLS ROWS PROGRAM...: the same, typed at the prompt
# ("shell$ ") of an interactive shell with job control, as a player starts
# a game: Ctrl-Z gives the terminal back to that shell, and `fg` takes it
# again. Once the program has ended, shell_again notes what start_in_pane
# notes after it.
start_in_shell() {
    local cols=$1 rows=$2
    shift 2
    rm -f "$work/pid" "$work/status" "$work/before" "$work/after"
    tm new-session -d -x "$cols" -y "$rows" "env PS1='shell\$ ' HISTFILE=$work/history bash --norc --noprofile -i" ||
        fail "tmux did not start the shell"
    wait_for 'shell$'
    type_in_shell "stty -g >$work/before"
    wait_file "$work/before" "note the terminal's settings"
    type_in_shell "sh -c 'echo \$\$ >$work/pid.tmp; mv $work/pid.tmp $work/pid; exec \"\$@\"' program $(printf '%q ' "$@")"
    wait_started
}
# The pane then says "shell again" (typed apart, so that the command line
# itself does not say it).
shell_again() { type_in_shell "echo \$? >$work/status; stty -g >$work/after; echo shell' 'again"; }
# type_in_shell LINE: types LINE and Enter at the shell's prompt.
type_in_shell() {
    tm send-keys -l "$1"
    tm send-keys Enter
}

# wait_file FILE WHAT: until FILE holds something, which it does once the
# program has done WHAT.
wait_file() { wait_until "the program to $2" test -s "$1"; }

# wait_started: until the program started has written its process id to
# $work/pid; it lands in $pid.
wait_started() {
    wait_file "$work/pid" start
    pid=$(cat "$work/pid")
}

gone() { ! kill -0 "$1" 2>/dev/null; }

# wait_ended: until the process in $pid has gone.
wait_ended() {
    wait_until -c 'echo "it is still there:"; ps -o pid,stat,wchan:20,args -p "$pid"' "process $pid to end" gone "$pid"
}

# cpu_ticks: user and system time of $pid so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
