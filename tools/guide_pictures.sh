#!/usr/bin/env bash
# Makes the pictures of the player's guide (docs/playing.md) with the headless
# driver: docs/playing_colour.png, the colour build at a fight, enlarged twice
# and numbered as the guide tells its parts; and prints the monochrome build's
# screen at a fight, for the guide's text block. A new character, Brannoc,
# lights the way and takes a step or four until a monster comes.
# Usage: tools/guide_pictures.sh [BUILD_DIR]   (default build/; needs ImageMagick)
set -euo pipefail
KARTH_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$KARTH_ROOT/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Keys: start, keep the roll, the name, stay on the stairway, cast light.
start='polls 3|key s|polls 5|key enter|polls 5|type Brannoc|key enter|polls 30|key s|polls 30|key c|polls 30|key 1|polls 30|key 4'
script() { tr '|' '\n' <<<"$start|$1"; echo; }

{ script 'polls 30|key x'; echo "bitmap $work/fight.png"; } |
    "$build/dungeon_script" --colour --pictures "$build/pictures" >/dev/null
# The numbers: 1 map window, 2 pursuit column, 3 status panel, 4 monster
# line, 5 message area, 6 effect names.
args=(fight.png -filter point -resize 200% -font DejaVu-Sans-Bold -pointsize 22)
for badge in "160 250 1" "362 250 2" "580 220 3" "600 312 4" "580 364 5" "120 312 6"; do
    read -r x y n <<<"$badge"
    args+=(-fill '#ffd700' -stroke black -strokewidth 2 -draw "circle $x,$y $((x + 13)),$y"
        -fill black -stroke none -draw "text $((x - 7)),$((y + 8)) '$n'")
done
convert "${args[@]}" -strip "$KARTH_ROOT/docs/playing_colour.png"

{ script 'polls 30|key d|polls 30|key d|polls 30|key d|polls 30|key s|polls 30|key s|polls 30|key s'; echo screen; } |
    "$build/dungeon_script" | sed '/^--$/d' | tail -25
