#!/usr/bin/env bash
# The set-up commands on a tree whose code does not compile: ./play, ./check
# and tools/package.sh stop with the compiler's message, and none of them
# starts or packs the program an earlier build left.
# Usage: front_door.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$work/out" ] && sed -n '1,40p' "$work/out"
    exit 1
}

# A copy of the tree as a clone has it, with a line that is not C++ in a
# header every file includes, so that the build fails at its first compile.
tree=$work/tree
mkdir "$tree"
(cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - 2>/dev/null) | tar -xf - -C "$tree" ||
    fail "cannot copy the tree"
planted="this line is not C++"
echo "$planted" >>"$tree/game/state.h"

# What an earlier build left: programs that say so when they are started
# (the start-up script is made again by the configuration, and starts them).
mkdir -p "$tree/build-release"
for program in vidmode dungeon_bw dungeon_col; do
    printf '#!/bin/sh\ntouch "%s/started"\n' "$work" >"$tree/build-release/$program"
    chmod +x "$tree/build-release/$program"
done

for command in ./play ./check tools/package.sh; do
    rm -f "$work/started"
    (cd "$tree" && timeout 900 $command </dev/null >"$work/out" 2>&1)
    status=$?
    [ $status -ne 0 ] || fail "$command ended with status 0"
    [ $status -ne 124 ] || fail "$command did not stop"
    grep -q "error:.*" "$work/out" && grep -qF "$planted" "$work/out" || fail "$command: no compiler's message"
    [ ! -e "$work/started" ] || fail "$command started the old program"
    ! grep -q "tests passed" "$work/out" || fail "$command ran the tests"
    ! ls "$tree"/build-package/karthmoor_*.deb >/dev/null 2>&1 || fail "$command packed a program"
done
echo "ok"
