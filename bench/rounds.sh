#!/usr/bin/env bash
# The tests that go through real time, again and again on a busy machine:
# ROUNDS rounds (30 by default) of every terminal_*, window_*, web_*, probe_*
# and install_* case of a build, two at a time (ctest -j2), with LOOPS busy
# loops beside them (2 by default). Prints a line a round and the total; the
# output of each failed round is kept in OUT/round-N.log. Stops at the first
# failing round when STOP=1; CASES, a ctest regular expression, runs those
# cases alone (CASES=web_ the page's).
# Usage: bench/rounds.sh [BUILD_DIR] [OUT]   (default build, /tmp/karth-rounds)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 1
out=${2:-/tmp/karth-rounds}
rounds=${ROUNDS:-30}
mkdir -p "$out"
loops=()
for ((i = 0; i < ${LOOPS:-2}; i++)); do
    sh -c 'while :; do :; done' &
    loops+=($!)
done
trap 'kill "${loops[@]}" 2>/dev/null' EXIT
failed_rounds=0 runs=0 failures=0
cd "$build" || exit 1
for ((round = 1; round <= rounds; round++)); do
    start=$(date +%s)
    log=$out/round-$round.log
    ctest -j2 -R "${CASES:-^(terminal_|window_|web_|probe_|install_)}" --output-on-failure >"$log" 2>&1
    ran=$(sed -nE 's/.*tests passed, [0-9]+ tests failed out of ([0-9]+).*/\1/p' "$log")
    bad=$(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of.*/\1/p' "$log")
    runs=$((runs + ${ran:-0})) failures=$((failures + ${bad:-1}))
    names=$(sed -nE 's/^[[:space:]]*[0-9]+ - ([a-z_0-9]+) \(.*/\1/p' "$log" | tr '\n' ' ')
    echo "round $round: ${ran:-?} cases, ${bad:-?} failed ${names}in $(($(date +%s) - start)) s; load $(cut -d' ' -f1-3 /proc/loadavg)"
    if [ "${bad:-1}" != 0 ]; then
        failed_rounds=$((failed_rounds + 1))
        [ "${STOP:-0}" = 1 ] && break
    else
        rm -f "$log"
    fi
done
echo "$((round > rounds ? rounds : round)) rounds, $runs runs, $failures failures ($failed_rounds rounds with a failure)"
[ "$failures" = 0 ]
