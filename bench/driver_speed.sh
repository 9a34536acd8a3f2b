#!/usr/bin/env bash
# The headless driver's speed in keys a second, in a Release build: 20 s of
# dungeon_soak (the driver with its checks after every key, so the plain
# driver is at least this fast). The aim is 100000 keys a second or more.
# Usage: bench/driver_speed.sh [SECONDS]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" -j2 --target dungeon_soak >/dev/null || exit 1
"$build/dungeon_soak" --seed 7 --seconds "${1:-20}"
