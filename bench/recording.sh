#!/usr/bin/env bash
# A recording of a long game, in a Release build: its size in bytes, and
# how long the driver takes to replay it to its end and check it (three
# runs). The game is that of bench_long_recording: KEYS random keys (10000
# unless given) played headless and recorded as the real hosts record.
# Usage: bench/recording.sh [KEYS]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" -j2 --target bench_long_recording dungeon_script >/dev/null || exit 1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
file=$("$build/bench_long_recording" "${1:-10000}" "$folder") || exit 1
echo "recording: $(grep -c '^key ' "$file") keys, $(stat -c %s "$file") bytes"
TIMEFORMAT=%R
for run in 1 2 3; do
    took=$({ time "$build/dungeon_script" <"$file" >/dev/null 2>"$folder/err"; } 2>&1) ||
        { echo "the replay does not agree: $(cat "$folder/err")"; exit 1; }
    echo "replay $run: $took s"
done
