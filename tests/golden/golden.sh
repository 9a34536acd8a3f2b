#!/usr/bin/env bash
# Plays the golden games and compares what they show with what they showed
# when they were last accepted.
#
#   golden.sh check DUNGEON_SCRIPT GAME.keys   one game: status 1 and a diff if it changed
#   golden.sh accept DUNGEON_SCRIPT [GAME.keys...]
#                                              (re)writes GAME.expected for the games
#                                              named, or for every game here
#
# A game is a script of keys for dungeon_script, played in an empty directory;
# its output is what the script's screen and state dumps print, then every file
# the game left in that directory, byte by byte, then the transcript of every
# character the game wrote (which keeps the messages that are cleared before
# a dump can show them).
set -u
mode=$1 tool=$(realpath "$2")
shift 2

play() {
    local keys dir status
    keys=$(realpath "$1")
    dir=$(mktemp -d)
    mkdir "$dir/game"
    (cd "$dir/game" && "$tool" --transcript "$dir/transcript" <"$keys")
    status=$?
    echo "== status $status"
    for file in $(cd "$dir/game" && ls -A | sort); do
        echo "== file $file"
        od -An -tx1 -v "$dir/game/$file"
    done
    echo "== transcript"
    cat "$dir/transcript"
    rm -rf "$dir"
}

case $mode in
check)
    keys=$1
    diff -u --label expected --label played "${keys%.keys}.expected" <(play "$keys") && exit 0
    echo "the game in $keys plays differently; if the change is intended, run"
    echo "tools/accept_golden.sh and commit the new .expected files"
    exit 1
    ;;
accept)
    [ $# -gt 0 ] || set -- "$(dirname "$0")"/*.keys
    for keys; do
        play "$keys" >"${keys%.keys}.expected"
        echo "accepted ${keys%.keys}.expected"
    done
    ;;
*)
    echo "usage: golden.sh check|accept DUNGEON_SCRIPT [GAME.keys...]" >&2
    exit 2
    ;;
esac
