#!/usr/bin/env bash
# Plays the golden games and compares what they show with what they showed
# when they were last accepted.
#
#   golden.sh check DUNGEON_SCRIPT GAME.keys [PNG_COMPARE]
#                                              one game: status 1 and a diff if it changed
#   golden.sh accept DUNGEON_SCRIPT [GAME.keys...]
#                                              (re)writes GAME.expected for the games
#                                              named, or for every game here and in colour/
#
# A game is a script of keys for dungeon_script, played in an empty directory;
# its output is what the script's screen and state dumps print, then every file
# the game left in that directory, byte by byte, then the transcript of every
# character the game wrote (which keeps the messages that are cleared before
# a dump can show them).
#
# The games in colour/ are played by the colour build, with the test pictures
# (tests/pictures/*.i4n) in their directory; the pictures and the bitmap dumps
# are left out of the files listed. Each dump "bitmap NAME.png" is compared,
# pixel for pixel by PNG_COMPARE, with GAME.NAME.png beside the game, and
# accept writes those files.
set -u
mode=$1 tool=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)

is_colour() { [ "$(basename "$(dirname "$(realpath "$1")")")" = colour ]; }

# Plays GAME.keys in DIR/game and prints its output; the bitmaps stay in DIR/game.
play() {
    local keys=$(realpath "$1") dir=$2 status colour=""
    mkdir "$dir/game"
    if is_colour "$keys"; then
        colour=--colour
        cp "$here"/../pictures/*.i4n "$dir/game"
    fi
    (cd "$dir/game" && "$tool" $colour --transcript "$dir/transcript" <"$keys")
    status=$?
    echo "== status $status"
    for file in $(cd "$dir/game" && ls -A | sort); do
        [ -n "$colour" ] && case $file in *.i4n | *.png) continue ;; esac
        # The chronicle's lines hold the date; its own tests read it.
        [ "$file" = chronicle.txt ] && continue
        echo "== file $file"
        od -An -tx1 -v "$dir/game/$file"
    done
    echo "== transcript"
    cat "$dir/transcript"
}

# The bitmaps a colour game dumped into DIR/game against the committed ones.
check_bitmaps() {
    local keys=$1 dir=$2 compare=$3 failed=0 png name
    for png in "$dir"/game/*.png; do
        [ -e "$png" ] || continue
        name=${keys%.keys}.$(basename "$png")
        if [ ! -e "$name" ]; then
            echo "the game dumped $(basename "$png"), but there is no $name"
            failed=1
        elif ! (want=$(realpath "$name") && cd "$dir/game" && "$compare" "$want" "$(basename "$png")"); then
            failed=1
        fi
    done
    for png in "${keys%.keys}".*.png; do
        [ -e "$png" ] || continue
        name=${png#"${keys%.keys}".}
        [ -e "$dir/game/$name" ] || { echo "the game no longer dumps $name ($png)"; failed=1; }
    done
    return $failed
}

case $mode in
check)
    keys=$1 dir=$(mktemp -d) failed=0
    diff -u --label expected --label played "${keys%.keys}.expected" <(play "$keys" "$dir") || failed=1
    if is_colour "$keys"; then
        if [ $# -lt 2 ]; then
            echo "usage: golden.sh check DUNGEON_SCRIPT GAME.keys PNG_COMPARE (a colour game)" >&2
            failed=1
        else
            check_bitmaps "$keys" "$dir" "$(realpath "$2")" || failed=1
        fi
    fi
    rm -rf "$dir"
    [ $failed = 0 ] && exit 0
    echo "the game in $keys plays differently; if the change is intended, run"
    echo "tools/accept_golden.sh and commit the new .expected (and .png) files"
    exit 1
    ;;
accept)
    [ $# -gt 0 ] || set -- "$here"/*.keys "$here"/colour/*.keys
    for keys; do
        dir=$(mktemp -d)
        play "$keys" "$dir" >"${keys%.keys}.expected"
        if is_colour "$keys"; then
            rm -f "${keys%.keys}".*.png
            for png in "$dir"/game/*.png; do
                [ -e "$png" ] && cp "$png" "${keys%.keys}.$(basename "$png")"
            done
        fi
        rm -rf "$dir"
        echo "accepted ${keys%.keys}.expected"
    done
    ;;
*)
    echo "usage: golden.sh check DUNGEON_SCRIPT GAME.keys [PNG_COMPARE]" >&2
    echo "       golden.sh accept DUNGEON_SCRIPT [GAME.keys...]" >&2
    exit 2
    ;;
esac
