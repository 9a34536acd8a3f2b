#!/usr/bin/env bash
# Builds the character file fuzzer with clang and runs it for a bounded time.
# Usage: tests/fuzz/run.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build-fuzz"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKARTH_SANITIZE=ON -DKARTH_FUZZ=ON \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$out" -j2 --target fuzz_read_character >/dev/null
corpus="$out/corpus"
mkdir -p "$corpus"
cp "$root"/tests/fuzz/corpus/* "$corpus"/
"$out/tests/fuzz_read_character" -max_total_time="${1:-20}" -max_len=2048 "$corpus" 2>"$out/fuzz.log" ||
    { tail -40 "$out/fuzz.log"; exit 1; }
echo "fuzz: $(ls "$corpus" | wc -l) inputs in the corpus, no fault"
