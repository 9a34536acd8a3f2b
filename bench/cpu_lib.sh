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

# What a DOS emulator takes on this kind of machine at a DOS prompt, % of a core.
EMULATOR=5.7
RUNS=${RUNS:-3}

# cpu_ns PID...: the CPU time each thread of the processes has used so far,
# in ns, a line "THREAD NS" each.
cpu_ns() {
    local p t
    for p; do
        for t in /proc/"$p"/task/*; do
            [ -r "$t/schedstat" ] && echo "${t##*/} $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null)"
        done
    done
}

# cpu_used BEFORE AFTER: the ns the threads of the AFTER list used since the
# BEFORE list (a thread that has ended since counts for nothing).
cpu_used() {
    awk 'NR == FNR { before[$1] = $2; next } { t += $2 - before[$1] } END { printf "%d\n", t }' <(echo "$1") <(echo "$2")
}

# row BUILD STATE PID...: a row of the side-by-side table: the share of one
# core the processes took over SPAN seconds of the wall clock, RUNS times,
# as the median, the spread, and how many times less than the emulator.
row() {
    local build=$1 state=$2 i before after t0 t1
    shift 2
    for ((i = 0; i < RUNS; i++)); do
        before=$(cpu_ns "$@")
        t0=$(date +%s%N)
        sleep $SPAN
        after=$(cpu_ns "$@")
        t1=$(date +%s%N)
        awk -v c="$(cpu_used "$before" "$after")" -v w=$((t1 - t0)) 'BEGIN { printf "%.3f\n", 100 * c / w }'
    done | sort -g | awk -v b="$build" -v s="$state" -v e=$EMULATOR '{ v[NR] = $1 } END {
        m = v[int((NR + 1) / 2)]
        printf "| %-8s | %-40s | %6.2f%% | %5.2f-%.2f%% | %s |\n", b, s, m, v[1], v[NR], (m > 0 ? sprintf("1/%.0f", e / m) : "-") }'
}

table_head() {
    echo "| build    | state                                    | median  | spread      | of the emulator's $EMULATOR% |"
    echo "|----------|------------------------------------------|---------|-------------|------|"
}
