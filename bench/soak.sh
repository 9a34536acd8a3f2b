#!/usr/bin/env bash
# A long soak under the sanitizers: dungeon_soak of the sanitizer build, one
# seed a minute, for the minutes given (10 by default); with --colour in the
# colour build's logic, with the test pictures. Prints each seed's line and
# the total of games, keys and keys a second; stops at the first failure,
# whose replay command dungeon_soak prints.
# Usage: bench/soak.sh [MINUTES] [--colour]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=10 colour=() build_kind="sanitizer build"
for arg; do
    case $arg in
    --colour) colour=(--colour "$root/tests/pictures") build_kind="sanitizer build, colour" ;;
    *) minutes=$arg ;;
    esac
done
build=$root/build-asan
if [ ! -x "$build/dungeon_soak" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DKARTH_SANITIZE=ON >/dev/null || exit 1
fi
cmake --build "$build" -j2 --target dungeon_soak >/dev/null || exit 1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
games=0 keys=0 secs=0
for ((seed = 1000; seed < 1000 + minutes; seed++)); do
    line=$("$build/dungeon_soak" --seed $seed --seconds 60 "${colour[@]}") || { echo "$line"; echo "soak failed (seed $seed)"; exit 1; }
    echo "$line"
    read -r g k s < <(sed -E 's/.*: ([0-9]+) games, ([0-9]+) keys .* in ([0-9.]+) s.*/\1 \2 \3/' <<<"$line")
    games=$((games + g)) keys=$((keys + k))
    secs=$(awk -v a="$secs" -v b="$s" 'BEGIN { print a + b }')
done
awk -v g=$games -v k=$keys -v s="$secs" \
    -v kind="$build_kind" 'BEGIN { printf "soak total: %d games, %d keys in %.0f s, %.0f keys/s (%s)\n", g, k, s, k / s, kind }'
