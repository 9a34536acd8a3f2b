#!/usr/bin/env bash
# The colour build in a window of a private Xvfb server: keys from xdotool,
# what the window shows compared with the driver's bitmap (through
# ImageMagick) and read back as text, and the ways the game ends.
# Usage: window.sh CASE DUNGEON_COL WINDOW_KEYS X_WINDOW DUNGEON_SCRIPT MAKE_HERO DUNGEON_BW
set -u
case_name=$1 game=$2 keys_tool=$3 xwin=$4 driver=$5 make_hero=$6 terminal=${7:-}
# The built-in pictures, beside the program in the build tree.
pictures=$(dirname "$game")/pictures
. "$(dirname "$0")/window_lib.sh"

MENU="Would you like to:"

# title_bitmap: the title as the driver draws it, in $work/title.png.
title_bitmap() {
    echo "bitmap $work/title.png" | "$driver" --colour >/dev/null || fail "the driver drew no title"
}

# expect_image WANT WHAT: until the window shows the picture WANT, to within
# a rounding of each colour; only the part $crop (WxH+X+Y) of it, if set.
expect_image() {
    local image=$1
    wait_until -e 0.1 -c 'echo "$(compare -metric AE -fuzz 1% "$work/shot.png" "$image" null: 2>&1) pixels differ"' \
        "the window to show $2" shows_image "$image"
}
shows_image() {
    "$xwin" shot "$win" "$work/shot.png" && { [ -z "${crop:-}" ] ||
        convert "$work/shot.png" -crop "$crop" +repage "$work/shot.png"; } &&
        compare -metric AE -fuzz 1% "$work/shot.png" "$1" null: 2>/dev/null
}

# shown WIDTH HEIGHT [BITMAP]: what a window of that size shows of the
# title (or of the driver's BITMAP): the
# bitmap enlarged by the smallest whole factors not smaller than the largest
# 4:3 area that fits (where the game's layout puts it), each pixel a block,
# brought down to that area by linear filtering, black round it; in
# $work/want.png. Where the side panel takes the room beside that area, only
# the picture's part of the window, its full height, is compared ($crop).
shown() {
    local w=$1 h=$2 bitmap=${3:-$work/title.png} area_x area_y area_w area_h panel
    eval "$("$xwin" layout "$w" "$h")"
    crop=
    if [ "$panel" = 1 ]; then
        crop="${area_w}x$h+0+0" w=$area_w
    fi
    convert -size "${w}x$h" xc:black \( "$bitmap" \
        -sample "$((320 * ((area_w + 319) / 320)))x$((200 * ((area_h + 199) / 200)))!" \
        -interpolate bilinear -interpolative-resize "${area_w}x${area_h}!" \) \
        -geometry "+$area_x+$area_y" -composite "$work/want.png"
}

# read_in NAME: at the title menu, the character stored as NAME is read in.
read_in() {
    wait_for "$MENU"
    xdotool key r
    wait_for "your name?"
    xdotool type "$1"
    xdotool key Return
}

# hero_in_dungeon [FOLDER]: a hero nobody can kill, made in FOLDER (a fresh
# $work/files, where the game starts, unless given) and read in from its
# file: the game is at a key wait in the dungeon whatever it meets.
hero_in_dungeon() {
    local folder=${1:-$work/files}
    [ -n "${1:-}" ] || { mkdir "$folder" && cd "$folder"; } || fail "no folder"
    (cd "$folder" && "$make_hero" Hero) || fail "no hero"
    start_window "$game"
    read_in Hero
    wait_for "Hero LVL 10"
    [ -z "$(files_left "$folder")" ] || fail "reading the hero in left $(files_left "$folder")"
}

# The side panel's text without blanks or line ends, so that a message that
# runs on into a second line reads as one.
panel_shows() { "$xwin" panel "$win" | tr -d ' \n' | grep -qF -- "$(printf '%s' "$1" | tr -d ' ')"; }
panel_now() { echo "it shows:"; "$xwin" panel "$win"; }
wait_panel() { wait_until -e 0.1 -c panel_now "the panel to show \"$1\"" panel_shows "$1"; }

# messages: the rows under the map, where the game writes and asks, as one
# line (runs of blanks as one).
messages() { "$xwin" text "$win" ${text_at:-} | sed -n 20,25p | tr '\n' ' ' | tr -s ' ' | sed 's/^ //; s/ $//'; }

# messages_other_than TEXT: the rows under the map no longer read TEXT.
messages_other_than() { [ "$(messages)" != "$1" ]; }

# answer_until PATTERN [STAIRS]: answers what the dungeon asks on the way,
# taking and approaching nothing, the stairway's question with STAIRS (s,
# stay, unless given), until the rows under the map match PATTERN (of bash).
answer_until() {
    wait_until -e 0.1 -c it_shows "the game to come to \"$1\"" came_to "$1" "${2:-s}"
}

# came_to PATTERN STAIRS: one look of answer_until, which answers what is
# asked if it is not there yet. Each answer is given once: the next look
# waits until the game has taken it, or gone on without it.
came_to() {
    local now key
    now=$(messages)
    [[ $now == $1 ]] && return
    key=$(answer_to "$now" "$2")
    [ -n "$key" ] || return 1
    xdotool key "$key"
    wait_until "the game to take the answer $key to \"$now\"" messages_other_than "$now"
    return 1
}

# answer_to MESSAGES STAIRS: the key that answers what the dungeon asks in
# MESSAGES, taking and approaching nothing, the stairway's question with
# STAIRS; nothing when it asks nothing.
answer_to() {
    case $1 in
    *"same level?") echo "$2" ;;
    *"descend?" | *"to walk in:" | *"to approach:" | *"to pick up:" | *"to pick it up:" | *"to open it:" | \
        *"to drink some:" | *"to worship:") echo n ;;
    *"gnore it:" | *"gnore:") echo i ;;
    *"evade:") echo f ;;
    esac
}

# at_prompt KEY ANSWER: KEY typed at the command prompt, the dungeon's
# questions on the way answered, until the game answers with ANSWER; should
# the prompt time out as the key comes, it goes round again.
at_prompt() { wait_until -e 0 "$1 at the command prompt to bring \"$2\"" prompted "$1" "$2"; }

# prompted KEY ANSWER: one round of at_prompt.
prompted() {
    [[ $(messages) == *"$2"* ]] && return
    answer_until "->"
    xdotool key "$1"
    wait_until "the game to take $1 at the command prompt" messages_other_than "->"
    return 1
}

# ends_within MS WHAT: the program has gone within MS milliseconds of
# $asked (date +%s%N), when WHAT was asked for; the time it took lands in
# $took_ms.
ends_within() {
    while kill -0 "$pid" 2>/dev/null; do
        [ $(($(date +%s%N) - asked)) -lt $(($1 * 1000000)) ] || fail "still running $1 ms after $2"
        sleep 0.01
    done
    took_ms=$((($(date +%s%N) - asked) / 1000000))
}

# expect_hero_stored [FILE]: the hero's file (Hero.plr unless given) is
# there, whole, and the only file.
expect_hero_stored() {
    local file=${1:-Hero.plr}
    [ "$(files_left)" = "$file" ] || fail "files left: $(files_left); said $(cat "$work/err")"
    [ "$(stat -c %s "$file")" = 466 ] || fail "$file has $(stat -c %s "$file") bytes"
    [ "$(head -c 8 "$file" | tr -d '\0')" = "${file%.plr}" ] || fail "$file holds another name"
}

# pause_at_prompt: the game paused at the command prompt: Pause typed there;
# should the prompt time out as it comes (the game paused in the turn that
# follows), the pause is ended and the prompt waited for again.
pause_at_prompt() { wait_until -e 0 "the game to pause at the command prompt" paused_at_prompt; }
paused_at_prompt() {
    answer_until "->"
    xdotool key Pause
    wait_for_title "Karthmoor: paused"
    [ "$(messages)" = "->" ] && return
    xdotool key Escape
    wait_for_title Karthmoor
    return 1
}

# paused_asks: the game paused, what it shows under the map in $asked: its
# questions' time stands still while the test reads them, however slow
# the machine.
paused_asks() {
    xdotool key Pause
    wait_for_title "Karthmoor: paused"
    asked=$(messages)
}

# go_on [KEY]: the pause ended (by Escape, which the game does not get) and
# KEY given at once, until the game has taken it.
go_on() {
    local record keys
    record=$(recording) && keys=$(keys_recorded "$record")
    xdotool key Escape ${1:-}
    if [ -n "${1:-}" ]; then
        wait_until "the game to take $1 at \"$asked\"" more_keys_than "$record" "$keys"
    else
        wait_for_title Karthmoor
    fi
}

# recording: the recording of the game played in the current folder (named
# after the character once the game has ended).
recording() { ls -d "$PWD"/recordings/*.rec | head -1; }

# key_line FILE N: the Nth key line of a recording, "key POLLS CH SCAN CLOCK CHECK".
key_line() { grep '^key ' "$1" | sed -n "$2p"; }
keys_recorded() { grep -c '^key ' "$1"; }
more_keys_than() { [ "$(keys_recorded "$1")" -gt "$2" ]; }

# clock_ms UNITS: a recording's clock (a hundredth of a timer cycle a unit) in ms.
clock_ms() { echo $(($1 * 1000 / 119318200)); }

# status_field NAME: the number after NAME (HP, EX) in the status panel; 0 when not shown.
status_field() {
    local n
    n=$("$xwin" text "$win" ${text_at:-} | sed -n 1,19p | sed -n "s/.* $1  *\([0-9][0-9]*\).*/\1/p" | head -1)
    echo "${n:-0}"
}

# driver_replays RECORDING: the driver replays it, agreeing to its end, to
# the character files the game left in the current folder; its last screen
# and state in $work/driver.txt, its last bitmap in $work/driver.png.
driver_replays() {
    rm -rf "$work/kept" && mkdir "$work/kept" || fail "no folder"
    "$driver" --pictures "$pictures" --keep-files "$work/kept" --bitmap "$work/driver.png" <"$1" \
        >"$work/driver.txt" 2>"$work/driver.err" || fail "the driver's replay ended with status $?: $(cat "$work/driver.err")"
    [ "$(ls "$work/kept")" = "$(ls -- *.plr 2>/dev/null)" ] || fail "the driver left $(ls "$work/kept"), the game $(ls -- *.plr)"
    local file
    for file in "$work"/kept/*.plr; do
        cmp -s "$file" "$(basename "$file")" || fail "the driver's $(basename "$file") is not the game's"
    done
}

case $case_name in
installed)
    # The installed start-up script ($game) on a desktop: it starts the
    # colour build, which draws the installed pictures (the cyan of the
    # stairway and of the hero on the map, where no text is cyan), and the
    # hero is read from the data folder and stored there when the window closes.
    need convert
    export XDG_DATA_HOME=$work/data
    data=$XDG_DATA_HOME/karthmoor
    mkdir -p -m 700 "$data" && mkdir "$work/elsewhere" && cd "$work/elsewhere" || fail "no folders"
    hero_in_dungeon "$data"
    # The map is the left 23 columns and 19 rows of the screen, 5 x 6 pixels a pixel.
    picture_on_map() {
        "$xwin" shot "$win" "$work/shot.png" &&
            cyan=$(convert "$work/shot.png" -crop 920x912+0+0 +repage -fill black +opaque '#55FFFF' \
                -fill white -opaque '#55FFFF' -colorspace gray -format '%[fx:int(mean*w*h+0.5)]' info:) &&
            [ "$cyan" -gt 3000 ]
    }
    wait_until -e 0.1 -c 'echo "${cyan:-no} cyan pixels"' "a picture on the map" picture_on_map
    "$xwin" close "$win"
    expect_end 0
    [ -z "$(files_left)" ] || fail "the folder it was started in has $(files_left)"
    [ "$(files_left "$data")" = Hero.plr ] || fail "the data folder has $(files_left "$data")"
    ;;
title)
    # At 1600 x 1200 each pixel of the bitmap is 5 x 6 pixels of the window.
    need convert
    title_bitmap
    convert "$work/title.png" -sample 1600x1200! "$work/want.png"
    start_window "$game"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "${WIDTH}x$HEIGHT" = 1600x1200 ] || fail "the window opened at ${WIDTH}x$HEIGHT on a screen of 1600x1200"
    expect_image "$work/want.png" "the title at 1600x1200"
    compare -metric AE "$work/shot.png" "$work/want.png" null: 2>/dev/null || fail "the title is not exact"
    xdotool key e
    expect_end 0
    ;;
sizes | sizes_small)
    # Made larger and smaller than the title's 1600 x 1200, wider and taller
    # than 4:3, each size the window takes shows the title in it; the sizes
    # shared between two cases on screens no larger than they need, which
    # keeps each case short on a busy machine.
    need convert
    title_bitmap
    case $case_name in
    sizes) screen=2000x1500 sizes="2000x1500 2000x1200 1600x1500 1280x1024" ;;
    *) screen=1440x1080 sizes="1440x1080 1000x750 641x401 320x240" ;;
    esac
    start_window "$game"
    for size in $sizes; do
        xdotool windowsize "$win" "${size%x*}" "${size#*x}"
        shown "${size%x*}" "${size#*x}"
        expect_image "$work/want.png" "the title at $size"
    done
    xdotool key e
    expect_end 0
    ;;
desktop)
    # On a desktop of 1920 x 1080 the window and its frame take its work
    # area's height, and its width with room beside the 4:3 picture for the
    # side panel: what the picture leaves, or a third of the width when that
    # is more, up to 640 pixels; F11 and Alt+Enter take it to full screen and
    # back, the title in 4:3 at the left, the panel beside it.
    need convert
    need xprop
    title_bitmap
    screen=1920x1080 wm=1 start_window "$game"
    framed() { frame=$(xprop -id "$win" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ,) && [ -n "$frame" ]; }
    wait_until -c 'xprop -id "$win" _NET_FRAME_EXTENTS 2>&1' "openbox to put a frame round the window" framed
    read -r left right top bottom <<<"$frame"
    read -r _ _ desk_w desk_h _ <<<"$(xprop -root _NET_WORKAREA | grep -o '[0-9, ]*$' | tr -d ,)"
    opened=$("$xwin" opens $((desk_w - left - right)) $((desk_h - top - bottom)))
    wait_for_geometry "$opened"
    shown "${opened%x*}" "${opened#*x}"
    expect_image "$work/want.png" "the title at $opened"
    for key in F11 alt+Return alt+Return F11; do
        case "$(geometry)" in 1920x1080) size=$opened ;; *) size=1920x1080 ;; esac
        xdotool key $key
        wait_for_geometry $size
        shown "${size%x*}" "${size#*x}"
        expect_image "$work/want.png" "the title at $size after $key"
    done
    xdotool key e
    expect_end 0
    ;;
new_character)
    # Keys make a character: a roll kept with Enter, a name typed with a
    # shifted letter and corrected with Backspace. Ctrl-C ends the game
    # and stores the character, as a closed window does.
    mkdir "$work/files" && cd "$work/files"
    start_window "$game"
    wait_for "$MENU"
    xdotool key s
    wait_for "<RET> to use stats"
    xdotool key Return
    wait_for "your name, noble sire?"
    xdotool type Brannox
    xdotool key BackSpace c Return
    # Ctrl-C as the character goes down into the dungeon, before a monster
    # can meet it: one killed at once is rightly not stored. Should a busy
    # machine show the dungeon first, Ctrl-C comes there.
    wait_until -c it_shows "the character to go down" window_shows -E 'beware|BrannocLVL 1'
    xdotool key ctrl+c
    expect_end 0
    [ "$(files_left)" = Brannoc.plr ] || fail "Ctrl-C left $(files_left)"
    ;;
keep_close | keep_sigterm | keep_sighup)
    # A character in the dungeon outlives its window: it is stored as F4
    # would store it, at whatever key wait the game is.
    hero_in_dungeon
    case $case_name in
    keep_close) "$xwin" close "$win" ;;
    *) kill -"${case_name#keep_sig}" "$pid" ;;
    esac
    expect_end 0
    expect_hero_stored
    # Still at the start place, where it was read in.
    at="$(od -An -t d2 -j 84 -N 4 Hero.plr | tr -s ' ')"
    [ "$at" = " 39 11" ] || fail "Hero.plr has the hero at x, y$at, not at the start place"
    ;;
keep_close_keys_queued | keep_sigterm_keys_queued | keep_ctrl_c_keys_queued)
    # Forty keys typed ahead, each of which the stairway's question at the
    # start place (or the command prompt) refuses with a flash of a third of
    # a second: a close, SIGTERM or Ctrl-C typed after them throws them
    # away, and the hero is stored and the program gone in far less than the
    # 13 s the refusals would take. The bound, 6 s, leaves room for a loaded
    # machine: the sanitizer build, beside two other test runs, took up to
    # 2.7 s.
    hero_in_dungeon
    wait_for "stay on the same level?"
    xdotool type --delay 1 "$(printf 'z%.0s' {1..40})"
    # The display delivers the close and Ctrl-C after the keys; a signal
    # may overtake them, so SIGTERM waits until the game is refusing them:
    # at the question, or at the command prompt if the question timed out
    # first.
    [ $case_name != keep_sigterm_keys_queued ] ||
        wait_until -e 0.1 -c it_shows "the game to refuse a key" window_shows -E 'level\? \?\?\?|->NO'
    asked=$(date +%s%N)
    case $case_name in
    keep_close_keys_queued) "$xwin" close "$win" ;;
    keep_sigterm_keys_queued) kill -TERM "$pid" ;;
    *) xdotool key ctrl+c ;;
    esac
    ends_within 6000 "the end was asked for"
    expect_end 0
    [ "$(files_left)" = Hero.plr ] || fail "files left: $(files_left)"
    [ "$(od -An -t d2 -j 84 -N 4 Hero.plr | tr -s ' ')" = " 39 11" ] || fail "Hero.plr has the hero elsewhere"
    ;;
keep_display_lost)
    # The X server dies under the game: the hero is stored as for a closed window.
    hero_in_dungeon
    kill -KILL "$xvfb"
    expect_end 0
    [ "$(files_left)" = Hero.plr ] || fail "files left: $(files_left); said $(cat "$work/err")"
    [ "$(stat -c %s Hero.plr)" = 466 ] || fail "Hero.plr has $(stat -c %s Hero.plr) bytes"
    ;;
name_prompt_sigterm)
    # At the name prompt the game waits for a key with no time limit:
    # SIGTERM (a desktop's logout, SIGKILL soon after) ends it at once.
    mkdir "$work/files" && cd "$work/files"
    start_window "$game"
    wait_for "$MENU"
    xdotool key r
    wait_for "your name?"
    asked=$(date +%s%N)
    kill -TERM "$pid"
    ends_within 6000 SIGTERM
    expect_end 0
    [ -z "$(files_left)" ] || fail "files left: $(files_left)"
    ;;
inn_sigquit | inn_sigusr1 | inn_sigalrm | inn_sigprof)
    # At the inn, with no picture set to animate (the program is copied
    # where it finds none), the game waits for a key with no time limit:
    # each of the other quit signals, too, ends it at once, the hero stored.
    mkdir "$work/files" "$work/bin" && cp "$game" "$work/bin/" && cd "$work/files" && "$make_hero" Hero ||
        fail "no hero"
    start_window "$work/bin/$(basename "$game")"
    read_in Hero
    wait_for "Hero LVL 10"
    answer_until "*to save character on disk:" u
    signal=${case_name#inn_sig}
    asked=$(date +%s%N)
    kill -"$signal" "$pid"
    ends_within 6000 "SIG${signal^^}"
    expect_end 0
    expect_hero_stored
    ;;
keep_read_in_after_death)
    # A character dies (it falls on its sword), the player plays again and
    # reads a stored one in: from "character removed from disk" on, that one
    # lives in memory alone, and the window closed then stores it again,
    # whatever died before it.
    mkdir "$work/files" && cd "$work/files" && "$make_hero" Doomed && "$make_hero" Hero || fail "no heroes"
    start_window "$game"
    read_in Doomed
    wait_for "Doomed LVL 10"
    # The question waits five seconds for its answer: should y come later, q again.
    took_yes() { answered=$(messages) && [[ $answered == *"good bye"* || $answered == *"sure?no"* || $answered == "->" ]]; }
    until [[ ${answered:-} == *"good bye"* ]]; do
        at_prompt q "are you sure?"
        xdotool key y
        wait_until -c 'echo "it says \"$answered\""' "the game to take y to \"are you sure?\"" took_yes
    done
    wait_for "play again?"
    xdotool key y
    read_in Hero
    wait_for "character removed from disk"
    "$xwin" close "$win"
    expect_end 0
    expect_hero_stored
    ;;
dying_not_kept)
    # A hero of level 1 whose experience is below nothing goes down a level
    # at its next level check, the inn's: to level 0, and it dies. SIGTERM in
    # the pause after "you died!" stores nothing.
    mkdir "$work/files" && cd "$work/files" && "$make_hero" Faller 1 -1 || fail "no hero"
    start_window "$game"
    read_in Faller
    wait_for "Faller LVL 1"
    # The pause after "you died!" is short: on a busy machine the game may be
    # past it, at the question of another game, before it is seen, where the
    # dead hero is not kept either (the pause itself: the Hangup tests).
    died_or_after() { came_to "*you died!*" u || "$xwin" text "$win" | grep -q "play again?"; }
    wait_until -e 0.1 -c it_shows "the game to come to \"you died!\" or past it" died_or_after
    kill -TERM "$pid"
    expect_end 0
    [ -z "$(files_left)" ] || fail "the dead hero was stored: $(files_left)"
    expect_chronicled died "lost its last level"
    ;;
audio_hangs)
    # The sound server stops answering: the disk driver's file is a FIFO
    # whose reader leaves as the device first rests, so that the device
    # hangs as it opens again, for the title's tune. SIGTERM ends the game
    # all the same, at once, the hero stored.
    mkdir "$work/files" && cd "$work/files" && "$make_hero" Hero && mkfifo "$work/sound" || fail "no hero"
    timeout $patience cat "$work/sound" >/dev/null 2>&1 &
    reader=$!
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/sound
    start_window "$game"
    wait_for "$MENU"
    xdotool key r
    wait_for "your name?"
    # The name prompt is silent: the device rests, closed, and the reader goes.
    wait_until "the device to rest" gone $reader
    # No such character: the title again, whose tune wakes the device.
    xdotool key Return
    hung() { grep -qx wait_for_partner /proc/"$pid"/task/*/wchan 2>/dev/null; }
    wait_until -c 'echo "its threads wait in $(cat /proc/"$pid"/task/*/wchan 2>&1 | tr "\n" " ")"' \
        "the device to hang as it opens" hung
    read_in Hero
    wait_for "Hero LVL 10"
    asked=$(date +%s%N)
    kill -TERM "$pid"
    ends_within 6000 SIGTERM
    expect_end 0
    expect_hero_stored
    echo "ended $took_ms ms after SIGTERM"
    ;;
key_codes)
    # The codes the game gets: characters as typed (shifted ones too),
    # scan code + 128 for keys without one. F11 and Alt+Enter are the
    # window's own (full screen) and give no key, Ctrl+Tab too (the side
    # panel); so is F12, which turns the sound off and on (the tool says so
    # before the next key).
    start_window "$keys_tool"
    wait_for_output "keys:"
    xdotool key Up Down Left Right F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Home End Prior Next Insert Delete \
        shift+F1 ctrl+F1 alt+F1 alt+q alt+0 alt+Return Tab shift+Tab ctrl+Tab Return KP_Enter BackSpace Escape ctrl+a \
        z A exclam at space
    xdotool type 'Hi, 5?'
    xdotool key F12 shift+F12 z
    want="keys: 119 120 97 100 187 188 189 190 191 192 193 194 195 196 muted 199 207 201 209 210 211"
    want="$want 212 222 232 144 129 9 143 13 13 8 27 1 122 65 33 64 32 72 105 44 32 53 63 sound 136 122"
    wait_for_output "$want"
    # F12 held down, which the display repeats as if pressed again and
    # again (as a busy machine does by delivering its release late): the
    # sound is switched once a hold. A hold of its own length each time, so
    # that the repeats do not always come in pairs.
    for hold in 1 2 3 4 5 6; do
        xdotool keydown F12
        sleep 0.$((70 + RANDOM % 30))
        xdotool keyup F12
        xdotool key z
        if [ $((hold % 2)) = 1 ]; then want="$want muted 122"; else want="$want sound 122"; fi
        wait_for_output "$want"
    done
    xdotool key F11
    xdotool key q
    expect_end 0
    [ "$(tr '\n' ' ' <"$work/out")" = "$want " ] || fail "more keys than pressed: $(tr '\n' ' ' <"$work/out")"
    ;;
panel)
    # On a wide desktop the side panel stands beside the picture: the keys
    # the game waits for, the messages, the map walked; Ctrl+Tab hides it,
    # the picture centred again, and shows it again.
    screen=1920x1080 text_at=left hero_in_dungeon
    [ "$(geometry)" = 1920x960 ] || fail "the window opened at $(geometry), not 1920x960"
    # The hero at the start place, a wall on its east side; the message the
    # game waits under, whatever it met, written there too: both read again
    # until they agree, as the game goes on by itself after five seconds.
    wait_panel "level 1 map: this run only, not stored"
    wait_panel "X█"
    panel_agrees() {
        message=$("$xwin" text "$win" left | sed -n 21p | tr -s ' ' | sed 's/ $//')
        case $message in
        "->") want="keys now: w north a west d east x south s stay" ;;  # nothing met: the command keys
        *) want="L1 39,11 $message" ;;
        esac
        [ -n "$message" ] && panel_shows "$want"
    }
    wait_until -e 0.1 -c 'echo "the window says \"$message\", the panel should show \"$want\""; panel_now' \
        "the panel to show the message the game waits under" panel_agrees
    xdotool key ctrl+Tab
    text_at= wait_for "Hero LVL 10"
    [ -z "$("$xwin" panel "$win" | grep -F 'keys now')" ] || fail "Ctrl+Tab left the panel"
    xdotool key ctrl+Tab
    wait_panel "keys now:"
    xdotool key ctrl+c
    expect_end 0
    ;;
chronicle)
    # On a 1920 x 1080 desktop, framed and full screen, the panel reads in
    # the larger cells, and at the title menu it tells the chronicle's last end.
    mkdir "$work/files" && cd "$work/files"
    printf '%s\n%s\n' "# Karthmoor chronicle: date, build, end, name, level, experience, gold, depth, place, how" \
        "2026-12-17 10:00	dungeon_col 5.03	died	Wren	3	4500	120	2	12,5	killed by a wraith of level 3" \
        >chronicle.txt
    screen=1920x1080 wm=1 start_window "$game"
    for key in "" F11; do
        [ -z "$key" ] || { xdotool key $key && wait_for_geometry 1920x1080; }
        wait_panel "the last ends: Wren L3: killed by a wraith of level 3"
        size=$(geometry)
        eval "$("$xwin" layout "${size%x*}" "${size#*x}")"
        [ "$panel_scale" = 2 ] || fail "the panel is in cells of $((8 * panel_scale)) pixels at $size"
    done
    xdotool key e
    expect_end 0
    ;;
pause)
    # Paused for 30 s at the command prompt, the game stands still: the
    # picture stays as it was (the stairway's picture beside the hero
    # animates while the game runs), the title and the panel say "paused",
    # and the game's clock does not move: the next key the game takes comes
    # at a clock below the time it ran unpaused, whatever it did before
    # the pause. The key that ends the pause (q, which would ask "are you
    # sure?") is not the game's. Paused again, the window closed stores the
    # hero, and the recording replays in the driver to the same file.
    need convert
    began=$(date +%s%N)
    text_at=left
    screen=1920x1080 hero_in_dungeon
    record=$(recording)
    pause_at_prompt
    wait_panel paused
    keys=$(keys_recorded "$record")
    "$xwin" shot "$win" "$work/paused.png"
    sleep 30 # how long the pause lasts is what is tested
    title_is "Karthmoor: paused" || fail "30 s on, the title is \"$(title)\""
    "$xwin" shot "$win" "$work/shot.png"
    compare -metric AE "$work/shot.png" "$work/paused.png" null: 2>/dev/null || fail "the picture changed while paused"
    xdotool key q
    wait_for_title Karthmoor
    xdotool key s
    wait_until "the game to take s" more_keys_than "$record" "$keys"
    ran_ms=$((($(date +%s%N) - began) / 1000000 - 30000))
    read -r _ _ ch _ clock _ <<<"$(key_line "$record" $((keys + 1)))"
    [ "$ch" = 115 ] || fail "the game took the key $ch after the pause, not s (115)"
    [ "$(clock_ms "$clock")" -le $ran_ms ] ||
        fail "the game's clock says $(clock_ms "$clock") ms at the key after the pause; it ran $ran_ms ms unpaused"
    pause_at_prompt
    "$xwin" close "$win"
    expect_end 0
    expect_hero_stored
    driver_replays "$(recording)"
    ;;
pause_minimised)
    # The window minimised (openbox does it) pauses the game; shown again it
    # is still paused, until a key, which the game does not get: e would
    # end it at the title menu.
    mkdir "$work/files" && cd "$work/files"
    text_at=left
    screen=1920x1080 wm=1 start_window "$game"
    wait_for "$MENU"
    xdotool windowminimize "$win"
    wait_for_title "Karthmoor: paused"
    xdotool windowactivate "$win"
    shown_again() { xprop -id "$win" WM_STATE | grep -q 'state: Normal'; }
    wait_until -c 'xprop -id "$win" WM_STATE' "the window to be shown again" shown_again
    title_is "Karthmoor: paused" || fail "shown again, the title is \"$(title)\""
    xdotool key e
    wait_for_title Karthmoor
    xdotool key r
    wait_for "your name?"
    xdotool key ctrl+c
    expect_end 0
    ;;
record_replay)
    # A game played in the window with the built-in pictures (idle turns, a
    # fight, a store with F4, the hero read in again, the window closed
    # while paused) is recorded, and its recording replays to the same game:
    # in the driver to the same file, and to the same state, screen and
    # bitmap as the game ended (the recording's end holds their check), the
    # status beside the map as the window showed it last (the map's
    # pictures take animation steps while the close stores the hero, which
    # the window never shows); then at the pace played, its speed changed
    # and paused, in a window, to the driver's last picture, and in the
    # terminal to its last screen. The replays store nothing and leave nothing.
    need convert
    hero_in_dungeon
    # Two idle turns: no key, and the ring gains the hero 1000 HP a turn.
    hp=$(status_field HP)
    hp_above() { [ "$(status_field HP)" -ge "$1" ]; }
    wait_until -c it_shows "two idle turns" hp_above $((hp + 2000))
    # Stays until a monster comes, approached and fought until one dies;
    # then F4 at the command prompt. Each answer is chosen with the game
    # paused, so that none comes after the question has timed out.
    fought() {
        [ "$(status_field EX)" -gt 600000 ] && return
        paused_asks
        case $asked in
        "->") go_on s ;;
        *"to approach:") go_on Return ;;
        *) go_on "$(answer_to "$asked" s)" ;;
        esac
        return 1
    }
    wait_until -e 0 -c it_shows "the hero to kill a monster" fought
    stored() {
        window_shows "$MENU" && return
        paused_asks
        case $asked in
        "->") go_on F4 ;;
        *) go_on "$(answer_to "$asked" s)" ;;
        esac
        return 1
    }
    wait_until -e 0 -c it_shows "F4 to store the hero" stored
    read_in Hero
    wait_for "Hero LVL 10"
    pause_at_prompt
    "$xwin" shot "$win" "$work/played.png"
    "$xwin" close "$win"
    expect_end 0
    expect_hero_stored
    record=$(recording)
    driver_replays "$record"
    # The status beside the map as the window showed it last is the driver's.
    convert "$work/driver.png" -sample 1600x1200! -crop 680x912+920+0 +repage "$work/want.png"
    convert "$work/played.png" -crop 680x912+920+0 +repage "$work/shot.png"
    compare -metric AE "$work/shot.png" "$work/want.png" null: 2>/dev/null ||
        fail "the window's last status is not the driver's: $(compare -metric AE "$work/shot.png" "$work/want.png" null: 2>&1) pixels differ"
    # At the pace played: the hero comes no sooner than it was read in.
    mkdir "$work/replay" && cd "$work/replay" || fail "no folder"
    read -r _ _ _ _ read_at _ <<<"$(grep -m1 '^key [0-9]* 13 28 ' "$record")"
    asked=$(date +%s%N)
    screen=1920x1080 start_window "$game" --replay "$record"
    wait_for_title "Karthmoor: replay"
    wait_panel replay
    text_at=left wait_for "Hero LVL 10"
    took_ms=$((($(date +%s%N) - asked) / 1000000))
    [ $took_ms -ge "$(clock_ms "$read_at")" ] ||
        fail "the replay read the hero in after $took_ms ms; the game did after $(clock_ms "$read_at") ms"
    for step in "plus:replay x2" "space:paused" "space:replay x2" "minus:replay" "minus:replay x1/2" \
        "plus plus plus plus plus:replay x16"; do
        xdotool key ${step%%:*}
        wait_for_title "Karthmoor: ${step#*:}"
    done
    wait_for_title "Karthmoor: the replay is over: q leaves"
    wait_panel "the replay is over: q leaves"
    shown $(geometry | tr x ' ') "$work/driver.png"
    expect_image "$work/want.png" "the driver's last picture"
    xdotool key q
    expect_end 0
    [ -z "$(ls -A)" ] || fail "the replay in the window left $(ls -A)"
    # The terminal shows the text, the driver's last screen, and the note under it.
    start_in_pane 40 26 "$terminal" --replay "$record"
    tm send-keys + + + +
    wait_until "the pane to show the replay's end" pane_shows "the replay is over: q leaves"
    sed -n 1,25p "$work/driver.txt" | sed 's/ *$//' >"$work/want.txt"
    tm capture-pane -p | sed -n 1,25p | sed 's/ *$//' >"$work/pane.txt"
    diff "$work/want.txt" "$work/pane.txt" >&2 || fail "the terminal's last screen is not the driver's"
    tm send-keys q
    wait_file "$work/status" end
    [ "$(cat "$work/status")" = 0 ] || fail "dungeon_bw --replay ended with status $(cat "$work/status")"
    [ -z "$(ls -A)" ] || fail "the replay in the terminal left $(ls -A)"
    ;;
replay_refused)
    # A recording changed since it was made is refused with a line that says
    # why; one cut short (its game was killed) plays up
    # to where it stops, which the title and the panel say until q.
    mkdir "$work/files" && cd "$work/files" && "$make_hero" Hero || fail "no hero"
    start_window "$game"
    read_in Hero
    wait_for "Hero LVL 10"
    "$xwin" close "$win"
    expect_end 0
    record=$(recording)
    mkdir "$work/replay" && cd "$work/replay" || fail "no folder"
    sed '0,/^key /s/^key \([0-9]*\)/key 1\1/' "$record" >edited.rec
    timeout $patience "$game" --replay edited.rec >"$work/out" 2>"$work/err"
    status=$?
    want="dungeon_col: edited.rec: the recording has been changed since it was made"
    [ $status = 1 ] && grep -qF "$want" "$work/err" || fail "the edited recording: status $status, said $(cat "$work/err")"
    head -n -3 "$record" >cut.rec
    screen=1920x1080 start_window "$game" --replay cut.rec
    xdotool key plus plus plus plus
    wait_for_title "Karthmoor: the recording is cut short here: q leaves"
    wait_panel "the recording is cut short here: q leaves"
    xdotool key q
    expect_end 0
    [ "$(ls -A)" = "$(printf 'cut.rec\nedited.rec')" ] || fail "the replay left $(ls -A)"
    ;;
no_display)
    # No display to open a window on: a message and status 1, at once.
    for display in "" ":$((200 + RANDOM % 300))"; do
        if [ -n "$display" ]; then set_display=("DISPLAY=$display"); else set_display=(-u DISPLAY); fi
        timeout $patience env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${set_display[@]}" "$game" >"$work/out" 2>"$work/err"
        status=$?
        [ $status = 1 ] || fail "display '$display': status $status, expected 1"
        grep -q "dungeon_col: cannot open a window" "$work/err" || fail "display '$display': no message on stderr"
        [ ! -s "$work/out" ] || fail "display '$display': output on stdout"
    done
    ;;
*)
    fail "no such case: $case_name"
    ;;
esac
echo "ok: $case_name"
