#!/usr/bin/env bash
# Loading the whole picture set once, in a Release build.
# The median and the slowest of 50 runs; every run reads each file again.
# Usage: bench/picture_load.sh
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" -j2 --target bench_picture_load picture_set >/dev/null || exit 1
"$build/bench_picture_load" "$build/pictures"
