# The CPU a game takes, for the benches; sourced after tests/e2e/tmux_lib.sh,
# whose cpu_ticks reads the process $pid.
SPAN=10
hz=$(getconf CLK_TCK)

# measure WHAT: the share of one core the game used over the next SPAN seconds.
measure() {
    local before after
    before=$(cpu_ticks)
    sleep $SPAN
    after=$(cpu_ticks)
    awk -v what="$1" -v t=$((after - before)) -v hz="$hz" -v s=$SPAN \
        'BEGIN { printf "%-34s %5.2f%% of one core (%d clock ticks in %d s)\n", what, 100 * t / (hz * s), t, s }'
}
