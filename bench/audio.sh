#!/usr/bin/env bash
# Audio latency and synthesis speed, through SDL's disk audio driver (no
# device needed). Builds the project first if needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target karth_audio -- -j2 >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O2 -I"$root" "$root/bench/audio_bench.cpp" -o "$out/audio_bench" \
    "$build/platform/libkarth_audio.a" "$build/platform/libkarth_host.a" "$build/libkarth_core.a" $(pkg-config --cflags --libs sdl2) -lpthread
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/stream.raw" "$out/audio_bench" "$out/stream.raw"
