#!/usr/bin/env bash
# The monochrome build in a real terminal (a tmux pane).
# Usage: terminal.sh CASE DUNGEON_BW TERMINAL_KEYS MAKE_HERO DUNGEON_SCRIPT
set -u
case_name=$1 game=$2 keys_tool=$3 hero_tool=$4 driver=$5
. "$(dirname "$0")/tmux_lib.sh"
need tmux

MENU="Would you like to: Start a new character or Read in an old one or Exit back to DOS?"

# The program has gone and left the terminal as it found it: the same
# settings, the main screen, normal cursor keys and keypad, the cursor shown.
expect_restored() {
    wait_ended
    wait_for "shell again"
    cmp -s "$work/before" "$work/after" ||
        fail "terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
    local modes
    modes=$(tm display -p '#{alternate_on} #{keypad_cursor_flag} #{keypad_flag} #{cursor_flag}')
    [ "$modes" = "0 0 0 1" ] || fail "terminal modes left as $modes (alternate keypad-cursor keypad cursor)"
    ! pane_text | grep -qF "Would you like" || fail "the game's screen is still shown"
}

expect_status() {
    [ "$(cat "$work/status")" = "$1" ] || fail "exit status $(cat "$work/status"), expected $1"
}

# look: what the game shows, in one snapshot: the cursor's place ("X Y"),
# the text of its line up to the cursor (what the game is asking, if it is
# asking) and the hit points on the panel.
look() {
    local rows line
    mapfile -t rows < <(tm display -p '#{cursor_x} #{cursor_y}' \; capture-pane -p)
    cursor=${rows[0]:-0 0}
    line=${rows[${cursor#* } + 1]:-}
    asked=${line:0:${cursor% *}}
    asked=${asked%"${asked##*[! ]}"}
    asked=${asked#"${asked%%[! ]*}"}  # the blanks left of the screen, in a wider terminal
    [[ ${rows[5]:-} =~ HP\ *([0-9]+) ]] && panel_hp=${BASH_REMATCH[1]} || panel_hp=
}

# walk_answer: in $key, the answer to what the dungeon asks on a walk
# ($asked), taking nothing that is offered: stay on the stairs; do not climb
# down, walk in, approach, pick up, open, drink or worship; ignore what may be
# ignored and fight what comes all the same. Empty for anything else.
walk_answer() {
    case $asked in
    *"same level?") key=s ;;
    *"descend?" | *"to walk in:" | *"to approach:" | *"to pick up:" | *"to pick it up:" | *"to open it:" | \
        *"to drink some:" | *"to worship:") key=n ;;
    *"gnore it:" | *"gnore:") key=i ;;
    *"evade:") key=f ;;
    *) key= ;;
    esac
}

# answer KEY: gives the game KEY, once, and waits until it has taken it
# (what it asks, or where its cursor stands, changed).
answer() {
    local before="$cursor $asked"
    tm send-keys "$1"
    wait_until "the game to take the answer $1 to \"$asked\"" looks_other_than "$before"
}
looks_other_than() { look && [ "$cursor $asked" != "$1" ]; }

# answer_until_command [HP]: answers whatever the dungeon asks on a walk
# (walk_answer) until the game waits for a command ("->" at the cursor) with
# more than HP hit points on the panel, if given.
answer_until_command() { wait_until "the game to come back to its command prompt" at_command "${1:-}"; }

# at_command HP: one look of answer_until_command, which answers what is
# asked if the game is not there yet.
at_command() {
    look
    case $asked in
    "->")
        [ -z "$1" ] || [ "$panel_hp" -gt "$1" ] && return
        key=
        ;;
    *"play again?") fail "the character died" ;;
    *) walk_answer ;;
    esac
    [ -z "$key" ] || answer "$key"
    return 1
}

# die: the character in play dies, by its own sword (q, y) or by what it
# meets first, until the game asks whether to play again.
die() { wait_until "the character to die" dead; }

# dead: one look of die, which answers what is asked until the game asks
# whether to play again.
dead() {
    look
    [[ $asked == *"play again?" ]] && return
    case $asked in
    "->") key=q ;;
    *"are you sure?") key=y ;;
    *) walk_answer ;;
    esac
    [ -z "$key" ] || answer "$key"
    return 1
}

# turn KEY: one command at the command prompt, then the answers until the
# next. The hero's ring shows when the turn has been taken: its hit points
# rise at every turn, whatever the turn meets.
turn() {
    look
    [ "$asked" = "->" ] || fail "no command prompt for $1: \"$asked\""
    local hp=$panel_hp
    tm send-keys "$1"
    answer_until_command "$hp"
}

# read_hero NAME [FOLDER]: a hero of that name made in FOLDER (the current
# directory unless given) and read in from the title menu (which deletes its
# file), waiting for a command at the start place.
read_hero() {
    local folder=${2:-.}
    (cd "$folder" && "$hero_tool" "$1") || fail "no hero"
    start_game
    tm send-keys r
    wait_for "your name?"
    tm send-keys -l "$1"
    tm send-keys Enter
    wait_for "$(printf '%-7sLVL 10' "$1" | tr -s ' ')"
    answer_until_command
    [ -z "$(files_left "$folder")" ] || fail "reading the hero left $(files_left "$folder")"
}

# record_field FILE OFFSET: the 16-bit number at that offset of a character file.
record_field() { od -An -t d2 -j "$2" -N 2 "$1" | tr -d ' '; }

# expect_stored FILE HP X Y: the file holds the hero as it stood.
expect_stored() {
    [ "$(stat -c %s "$1")" = 466 ] || fail "$1 has $(stat -c %s "$1") bytes"
    [ "$(head -c 8 "$1" | tr -d '\0')" = "${1%.plr}" ] || fail "$1 holds another name"
    local stored
    stored="$(record_field "$1" 80) $(record_field "$1" 84) $(record_field "$1" 86)"
    [ "$stored" = "$2 $3 $4" ] || fail "$1 holds HP, x, y $stored, expected $2 $3 $4"
}

# The name, level and attributes on the panel (hit points and the rest can
# change as soon as a monster is met).
# Not the side panel beyond the blanks after them, which changes as the game goes.
character_panel() { tm capture-pane -p | head -4 | grep -o '[A-Za-z]*LVL.*\|STR.*\|INT.*\|WIS.*' | sed 's/   .*//'; }

# The recording of the game played in this folder (the only one here), its
# key lines, and the fields of its Nth (or of a range, "N,$"): "key POLLS CH
# SCAN CLOCK CHECK".
recording() { ls recordings/*.rec 2>/dev/null; }
keys_recorded() { grep -c '^key ' "$(recording)"; }
key_fields() { grep '^key ' "$(recording)" | sed -n "$1p" | cut -d' ' -f"$2"; }

# The real time, in microseconds; the game's clock counts hundredths of a
# timer cycle (1193182 Hz).
now_us() { local t=$EPOCHREALTIME; echo "${t//[!0-9]/}"; }
CLOCK_PER_SECOND=119318200

# expect_clock_still K FROM TO STILL: the recording's keys K and K+1, taken
# after FROM and before TO (now_us), lie no further apart on the game's
# clock than that time less the STILL microseconds the game was paused
# within it (with a quarter of a second for the game's own work): the clock
# stood still all the pause.
expect_clock_still() {
    local moved
    moved=$((($(key_fields $(($1 + 1)) 5) - $(key_fields "$1" 5)) * 1000000 / CLOCK_PER_SECOND))
    [ $moved -le $(($3 - $2 - $4 + 250000)) ] ||
        fail "the game's clock moved $moved us between keys $1 and $(($1 + 1)), taken within $(($3 - $2)) us of which $4 paused"
}

# game_screen: the 40 x 25 screen as the pane shows it at its top left (the
# side panel aside), or as the driver prints it, without the blanks that
# end its rows.
game_screen() {
    local LC_ALL=C.UTF-8 line
    tm capture-pane -p | head -25 | while IFS= read -r line; do
        line=${line:0:40}
        echo "${line%"${line##*[! ]}"}"
    done
}

# wait_for_note TEXT: until the side panel's column (from column 43 of the
# pane), taken as one line, shows TEXT: the terminal's notes are wrapped to it.
wait_for_note() { wait_until "the side panel to note \"$1\"" notes "$1"; }
notes() {
    local LC_ALL=C.UTF-8 line
    tm capture-pane -p | while IFS= read -r line; do echo "${line:42}"; done | tr '\n' ' ' | tr -s ' ' | grep -qF -- "$1"
}

stopped() { [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ]; }
not_paused() { ! pane_shows paused; }
terminal_modes() { tm display -p '#{alternate_on} #{keypad_cursor_flag} #{keypad_flag} #{cursor_flag}'; }

# replays_alike: the driver replays the recording of the game just played
# here to its end in agreement, and leaves the same character files.
replays_alike() {
    rm -rf "$work/kept" && mkdir "$work/kept"
    "$driver" --keep-files "$work/kept" <"$(recording)" >"$work/replayed" 2>"$work/replay_err" ||
        fail "the driver's replay: $(cat "$work/replay_err")"
    for file in *.plr; do
        cmp -s "$file" "$work/kept/$file" || fail "the driver's replay left another $file"
    done
    [ "$(cd "$work/kept" && ls)" = "$(ls ./*.plr 2>/dev/null | sed 's|^\./||')" ] ||
        fail "the driver's replay left $(ls "$work/kept"), the game $(ls ./*.plr 2>/dev/null)"
}

# hp_above HP: the panel shows more hit points than HP.
hp_above() { look && [ "${panel_hp:-0}" -gt "$1" ]; }

# fight: from the command prompt, walks to and fro (south, north) until a
# monster comes, walks up to it and fights it, and is back at the prompt.
fight() {
    fought= step=0
    wait_until "a fight" fight_step
}
fight_step() {
    look
    case $asked in
    "->")
        [ -z "$fought" ] || return 0
        local hp=$panel_hp moves=(x w)
        tm send-keys "${moves[step++ % 2]}"
        wait_until "the step to be taken" turned_or_asked "$hp"
        return 1
        ;;
    *"to approach:") key=Enter ;;
    *"evade:") key=f fought=1 ;;
    *"play again?") fail "the character died" ;;
    *) walk_answer ;;
    esac
    [ -z "$key" ] || answer "$key"
    return 1
}
turned_or_asked() { look && { [ "$asked" != "->" ] || [ "${panel_hp:-0}" -gt "$1" ]; }; }

# store: F4 at the command prompt, until the title menu shows (again, should
# an idle turn have taken the game away from the prompt before F4 came).
store() { wait_until "the title menu after F4" store_step; }
store_step() {
    pane_shows "$MENU" && return
    at_command "" || return 1
    tm send-keys F4
    wait_until "F4 to be taken" left_prompt
    return 1
}
left_prompt() { look && [ "$asked" != "->" ]; }

# folder_state: what a replay must leave as it was: every file of this
# folder, the recordings' too, with its size and time.
folder_state() { ls -lAR --time-style=full-iso .; }

# replay_to_end FILE END: the game ($game) replays FILE in a fresh pane,
# sixteen times as fast, until its note says how it ended ("END: q leaves").
replay_to_end() {
    start_in_pane 80 25 "$game" --replay "$1"
    wait_for replay
    tm send-keys + + + +
    wait_for_note "$2: q leaves"
}

# made_recording: a short game of the hero, its recording in $made.
made_recording() {
    read_hero Brannoc
    turn x
    tm send-keys C-c
    expect_restored
    made=$PWD/$(recording)
}

# start_game: the game in a fresh pane, at its title menu; typed at a
# shell's prompt when $job_shell is set.
start_game() {
    if [ -n "${job_shell:-}" ]; then
        start_in_shell "${cols:-80}" "${rows:-25}" "$game"
    else
        start_in_pane "${cols:-80}" "${rows:-25}" "$game"
    fi
    wait_for "$MENU"
}

case $case_name in
leave)
    start_game
    tm send-keys e
    expect_restored
    expect_status 0
    ;;
ctrl_c_menu)
    start_game
    tm send-keys C-c
    expect_restored
    ;;
ctrl_c_prompt)
    start_game
    tm send-keys r
    wait_for "your name?"
    tm send-keys -l ab
    wait_for "your name? ab"
    tm send-keys C-c
    expect_restored
    ;;
sigterm | sighup | sigint)
    start_game
    kill -"${case_name#sig}" "$pid"
    expect_restored
    ;;
sigsegv)
    # A crash cannot end cleanly, but the terminal is given back all the same.
    start_game
    kill -SEGV "$pid"
    expect_restored
    ;;
small_terminal)
    # A terminal of 80 x 24 that will not grow: the game says what it lacks
    # and waits; once there is room the whole screen comes back.
    start_in_pane 80 24 "$game"
    wait_for "Karthmoor needs one more row: this terminal has 24 rows, the game needs 25. Please make it bigger."
    tm resize-window -x 80 -y 25
    wait_for "$MENU"
    tm resize-window -x 1 -y 1
    sleep 0.5
    kill -0 "$pid" || fail "the game ended at 1 x 1"
    while read -r cols rows says; do
        tm resize-window -x "$cols" -y "$rows"
        wait_for "Karthmoor needs $says Please make it bigger."
    done <<TABLE
30 10 15 more rows and 10 more columns: this terminal has 10 rows and 30 columns, the game needs 25 and 40.
39 40 one more column: this terminal has 39 columns, the game needs 40.
60 2 23 more rows: this terminal has 2 rows, the game needs 25.
TABLE
    tm resize-window -x 60 -y 30
    wait_for "$MENU"
    tm send-keys e
    expect_restored
    ;;
centred)
    # In a larger terminal too narrow for the side panel the screen stands in
    # the middle, and moves there again when the terminal is resized; nothing
    # is left where it stood.
    start_in_pane 40 25 "$game"
    wait_for "$MENU"
    look
    at_corner=$cursor
    tm resize-window -x 79 -y 32
    want="$((${at_corner% *} + 19)) $((${at_corner#* } + 3))"
    cursor_at() { look && [ "$cursor" = "$1" ]; }
    wait_until -c 'echo "it stands at $cursor"' "the cursor to stand at $want" cursor_at "$want"
    tm capture-pane -p >"$work/pane"
    [ -z "$(head -3 "$work/pane" | tr -d ' \n')" ] || fail "the rows above the screen are not blank"
    [ -z "$(cut -c1-19 "$work/pane" | tr -d ' \n')" ] || fail "the columns left of the screen are not blank"
    [ -z "$(cut -c60- "$work/pane" | tr -d ' \n')" ] || fail "the columns right of the screen are not blank"
    grep -q "^ \{19\}[^ ]" "$work/pane" || fail "no row of the screen begins at column 19"
    tm send-keys e
    expect_restored
    ;;
name_prompt_keys)
    # Keys without a character reach the name prompt as keys, not as the
    # letters of their escape sequences; the arrows are w, x, a and d.
    start_game
    tm send-keys r
    wait_for "your name?"
    tm send-keys a Up Down Left Right F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 \
        Home End PPage NPage IC DC S-F1 C-F2 M-F3 M-x M-1 BTab C-Up S-Left b
    wait_for "your name? awxadb"
    pane_text | grep -qF "your name? awxadb " || fail "stray characters after the name"
    tm send-keys C-c
    expect_restored
    ;;
side_panel)
    # At 100 x 30 the side panel stands right of the screen, which keeps to
    # the left: the keys the game waits for, the messages, the map walked
    # (the hero where it was read in). At 40 x 25 there is no room for it.
    mkdir "$work/files" && cd "$work/files"
    cols=100 rows=30 read_hero Brannoc
    wait_for "level 1 map: this run only, not stored"
    mapfile -t lines < <(tm capture-pane -p)
    [ "${lines[0]:42:9}" = "keys now:" ] || fail "no panel right of the screen: [${lines[0]}]"
    [[ ${lines[0]:0:40} == *LVL* ]] || fail "the screen is not at the left: [${lines[0]}]"
    # The map: the player in its middle, a wall on the start place's east side.
    pane_text | grep -qF "X█" || fail "no hero with the start place's east wall on the map"
    tm send-keys C-c
    expect_restored
    tm kill-session
    cols=40 rows=25 read_hero Brannoc
    ! tm capture-pane -p | grep -qF "keys now" || fail "a panel at 40 x 25"
    tm send-keys C-c
    expect_restored
    ;;
chronicle)
    # A hero falls on its sword: at the title menu after it, the side panel
    # (100 x 30) tells its end; at the read prompt it names the characters
    # stored (one stored meanwhile), as they must be typed; --chronicle
    # prints the end.
    mkdir "$work/files" && cd "$work/files"
    cols=100 rows=30 read_hero Wren
    # Typed together: the question's five seconds cannot run out between them.
    tm send-keys q y
    wait_for "play again?"
    "$hero_tool" Brannocseven || fail "no hero"
    tm send-keys y
    wait_for "$MENU"
    wait_for "Wren L10: fell on its sword"
    tm send-keys r
    wait_for "stored here (type as shown):"
    tm capture-pane -p | cut -c43- | grep -qx "  Brannocs *" || fail "the read prompt names no stored character: $(tm capture-pane -p)"
    tm send-keys C-c
    expect_restored
    "$game" --chronicle | grep -q "Wren .* 10 .* fell on its sword" || fail "--chronicle: $("$game" --chronicle)"
    ;;
key_codes)
    # The codes the game gets: scan code + 128 for keys without a character.
    start_in_pane 80 25 "$keys_tool"
    wait_for "keys:"
    tm send-keys Up Down Left Right F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Home End PPage NPage IC DC \
        S-F1 C-F1 M-F1 M-q M-0 'M-\;' M-/ BTab KP5 Enter BSpace Tab C-a z
    want="keys: 119 120 97 100 187 188 189 190 191 192 193 194 195 196 133 134 199 207 201 209 210 211"
    want="$want 212 222 232 144 129 167 181 143 53 13 8 9 1 122"
    wait_for "$want"
    tm send-keys q
    expect_restored
    ;;
escape_at_once)
    # Escape alone must not wait long for the rest of a key sequence. The
    # wait is timed by the program, from the moment the byte can be read, so
    # that no delay of tmux or of a busy machine is counted.
    start_in_pane 80 25 "$keys_tool"
    wait_for "keys:"
    tm send-keys Escape
    wait_for " ms"
    took_ms=$(pane_text | grep -o 'keys: 27 after [0-9]* ms' | tr -dc 0-9 | cut -c3-)
    [ -n "$took_ms" ] || fail "no Escape alone"
    [ "$took_ms" -lt 900 ] || fail "Escape was held $took_ms ms"
    tm send-keys q
    expect_restored
    ;;
not_a_terminal)
    # No terminal to play in: a message and status 1 at once, never a hang.
    for input in /dev/null pipe; do
        if [ $input = pipe ]; then
            echo e | timeout $patience "$game" >"$work/out" 2>"$work/err"
        else
            timeout $patience "$game" <$input >"$work/out" 2>"$work/err"
        fi
        status=$?
        [ $status = 1 ] || fail "stdin $input: status $status, expected 1"
        grep -q "terminal" "$work/err" || fail "stdin $input: no message on stderr"
        [ ! -s "$work/out" ] || fail "stdin $input: output on stdout"
    done
    ;;
unusable_terminal)
    # A terminal that cannot place the cursor, or one nobody knows: said so, status 1.
    for term in dumb no-such-terminal; do
        start_in_pane 80 25 env TERM=$term LSAN_OPTIONS=suppressions="$(dirname "$0")/ncurses.supp" "$game"
        expect_restored
        expect_status 1
        pane_text | grep -qF "cannot use this terminal (TERM=$term)" || fail "TERM=$term: no message"
        tm kill-session
    done
    ;;
server_killed | server_killed_no_hangup)
    # The terminal goes away under the game: it ends instead of spinning,
    # whether or not a hang-up signal tells it so.
    [ $case_name = server_killed_no_hangup ] && launcher=setsid
    start_game
    tm kill-server
    wait_ended
    ;;
keep_sighup | keep_sigterm | keep_sigquit | keep_sigusr1 | keep_sigalrm | keep_sigprof | keep_server_killed | \
    keep_ctrl_c | keep_demo)
    # A character in the dungeon outlives its terminal, Ctrl-C and every
    # signal that ends the game: it is stored as F4 would store it, the
    # demonstration character excepted.
    # From the start place the hero steps south, then east.
    mkdir "$work/files" && cd "$work/files"
    name=Brannoc
    [ $case_name = keep_demo ] && name=demo
    read_hero $name
    turn x
    turn d
    hp=$panel_hp
    case $case_name in
    keep_server_killed) tm kill-server && wait_ended ;;
    keep_demo) kill -HUP "$pid" && expect_restored ;;
    keep_ctrl_c) tm send-keys C-c && expect_restored ;;
    *) kill -"$(echo "${case_name#keep_sig}" | tr a-z A-Z)" "$pid" && expect_restored ;;
    esac
    if [ $case_name = keep_demo ]; then
        [ -z "$(files_left)" ] || fail "the demonstration character left $(files_left)"
    else
        [ "$(files_left)" = $name.plr ] || fail "files left: $(files_left)"
        expect_stored $name.plr "$hp" 40 12
    fi
    ;;
keep_after_death)
    # A character read in after another died in the same run lives only in
    # memory once its file is gone: a hang-up in the pause after "character
    # removed from disk" keeps it.
    mkdir "$work/files" && cd "$work/files"
    "$hero_tool" Brannoc || fail "no hero"
    start_game
    tm send-keys s
    wait_for "<RET> to use stats"
    tm send-keys Enter
    wait_for "your name, noble sire?"
    tm send-keys -l Bran
    tm send-keys Enter
    die
    tm send-keys y
    wait_for "$MENU"
    tm send-keys r
    wait_for "your name?"
    tm send-keys -l Brannoc
    tm send-keys Enter
    wait_for "character removed from disk"
    kill -TERM "$pid"
    expect_restored
    [ "$(files_left)" = Brannoc.plr ] || fail "files left: $(files_left)"
    expect_stored Brannoc.plr 1000 39 11
    ;;
no_keep_dying)
    # A level-1 character whose experience is below 0 climbs to the inn,
    # whose level check takes it down to level 0: it dies there, and a
    # hang-up in the pause after "you died!" keeps nothing.
    mkdir "$work/files" && cd "$work/files"
    "$hero_tool" Doomed 1 -1 || fail "no hero"
    start_game
    tm send-keys r
    wait_for "your name?"
    tm send-keys -l Doomed
    tm send-keys Enter
    wait_for "same level?"
    tm send-keys u
    # The pause after "you died!" is short: on a busy machine the game may be
    # past it before it is seen, where the dead character is not kept either
    # (the pause itself: the Hangup tests).
    died_or_after() { pane_shows "you died!" || pane_shows "play again?"; }
    wait_until "the pane to show \"you died!\" or what follows" died_or_after
    kill -TERM "$pid"
    expect_restored
    [ -z "$(files_left)" ] || fail "the dead character left $(files_left)"
    expect_chronicled died "lost its last level"
    ;;
ctrl_c_ahead)
    # Ctrl-C typed behind keys the game has not yet read acts at once: the
    # keys before it are thrown away, and the character is stored as it
    # stood. Its ring shows how many turns were taken (1000 hit points
    # each); one may have begun before the Ctrl-C came in.
    mkdir "$work/files" && cd "$work/files"
    read_hero Brannoc
    hp=$panel_hp
    tm send-keys s s s s s s s s s s s s s s s s s s s s C-c
    expect_restored
    [ "$(files_left)" = Brannoc.plr ] || fail "files left: $(files_left)"
    stored=$(record_field Brannoc.plr 80)
    [ "$stored" -le $((hp + 1000)) ] || fail "keys typed before Ctrl-C were played: HP $hp became $stored"
    ;;
store_read_back)
    # A whole short adventure in the terminal: the hero walks, is stored with
    # F4, read back from the menu (which deletes its file), and the game is
    # left with Ctrl-C at a dungeon prompt, which stores it again. Waiting at a prompt stirs the
    # game's chances, so what the walk meets varies from run to run; the
    # hero's way does not.
    mkdir "$work/files" && cd "$work/files"
    read_hero Brannoc
    for move in x d d; do
        turn $move
    done
    panel=$(character_panel)
    hp=$panel_hp
    tm send-keys F4
    wait_for "$MENU"
    [ "$(files_left)" = Brannoc.plr ] || fail "files after F4: $(files_left)"
    expect_stored Brannoc.plr "$hp" 41 12
    expect_chronicled stored "stored with F4"
    tm send-keys r
    wait_for "your name?"
    tm send-keys -l Brannoc
    tm send-keys Enter
    wait_for "BrannocLVL 10"
    read_back=$(character_panel)
    [ "$read_back" = "$panel" ] || fail "the character read back differs from the one stored: [$panel] [$read_back]"
    [ -z "$(files_left)" ] || fail "reading the character back left $(files_left)"
    answer_until_command
    hp=$panel_hp
    tm send-keys C-c
    expect_restored
    [ "$(files_left)" = Brannoc.plr ] || fail "files after Ctrl-C: $(files_left)"
    expect_stored Brannoc.plr "$hp" 41 12
    expect_chronicled stored "stored as the game closed"
    ;;
pause_prompt | suspend_ctrl_z | suspend_sigtstp)
    # At the command prompt the game is paused: by Ctrl-Z where no shell
    # is there to go back to, and under a shell with job control by Ctrl-Z
    # or SIGTSTP, which stop it with the terminal given back as it was, the
    # shell's prompt usable, until `fg` brings it back drawn whole (as a
    # resize draws it), still paused. Nothing changes in the pause (the ring
    # would show an idle turn), the key that ends it is not the game's, and
    # its clock stands still: the key after the pause comes no later on it
    # than the time outside the pause.
    mkdir "$work/files" && cd "$work/files"
    [ $case_name = pause_prompt ] || job_shell=1
    hold=30
    [ $case_name = suspend_sigtstp ] && hold=0
    read_hero Brannoc
    from=$(now_us)
    turn s
    taken=$(keys_recorded)
    if [ $case_name = pause_prompt ]; then
        tm send-keys C-z
        wait_for paused
        still_from=$(now_us)
        tm capture-pane -p >"$work/paused"
        sleep $hold # the length of the pause is what is tested
        tm capture-pane -p | cmp -s - "$work/paused" || fail "the screen changed in the pause"
    else
        if [ $case_name = suspend_ctrl_z ]; then tm send-keys C-z; else kill -TSTP "$pid"; fi
        wait_until "the game to stop" stopped
        wait_for Stopped
        still_from=$(now_us)
        [ "$(terminal_modes)" = "0 0 0 1" ] ||
            fail "stopped, the terminal's modes are $(terminal_modes) (alternate keypad-cursor keypad cursor)"
        type_in_shell "stty -g >$work/stopped"
        wait_file "$work/stopped" "let the shell note the terminal's settings"
        cmp -s "$work/before" "$work/stopped" ||
            fail "stopped, the terminal's settings are $(cat "$work/stopped"), not $(cat "$work/before")"
        sleep $hold # the length of the pause is what is tested
        type_in_shell fg
        wait_for paused
        [ "$(terminal_modes)" = "1 1 1 1" ] || fail "back, the terminal's modes are $(terminal_modes)"
        screen=$(game_screen)
        tm resize-window -x 90 -y 25
        screen_is() { [ "$(game_screen)" = "$screen" ] && pane_shows paused; }
        wait_until -c 'echo "as a resize draws it:"; game_screen | diff <(echo "$screen") -' \
            "the screen drawn on fg to be the game's whole" screen_is
    fi
    still=$(($(now_us) - still_from))
    tm send-keys x # a step south, if the game took it
    wait_until "the pause to end" not_paused
    # The idle time left at the prompt may run out before the next key.
    answer_until_command
    turn Down # by the cursor keys: the keypad is as the game set it
    to=$(now_us)
    [ "$(key_fields $((taken + 1)) 3-4)" != "120 0" ] || fail "the game took the key that ended the pause"
    key_fields "$((taken + 1)),\$" 3-4 | grep -qx "0 80" || fail "the down arrow did not come through as itself"
    expect_clock_still "$taken" "$from" "$to" "$still"
    tm send-keys C-c
    if [ -n "${job_shell:-}" ]; then
        wait_ended
        shell_again
    fi
    expect_restored
    replays_alike
    ;;
suspend_hangup)
    # The terminal closes while the game is stopped: the hang-up wakes it
    # (SIGHUP and SIGCONT), and the character is stored as it stood; the
    # recording ends there and replays to the same file.
    mkdir "$work/files" && cd "$work/files"
    job_shell=1 read_hero Brannoc
    turn x
    hp=$panel_hp
    tm send-keys C-z
    wait_until "the game to stop" stopped
    tm kill-server
    wait_ended
    [ "$(files_left)" = Brannoc.plr ] || fail "files left: $(files_left)"
    # An idle turn may have come before the stop.
    [ "$(record_field Brannoc.plr 80)" -ge "$hp" ] || fail "stored with $(record_field Brannoc.plr 80) HP, not $hp"
    expect_stored Brannoc.plr "$(record_field Brannoc.plr 80)" 39 12
    expect_chronicled stored "stored as the game closed"
    replays_alike
    ;;
record_replay)
    # A game played by keys, with idle turns, a fight and a store, is
    # recorded as it is played. The driver replays the recording to the very
    # same game: its last screen is the pane's, its end agrees with the
    # recording's (the state and the clock), and it leaves the same file.
    # dungeon_bw --replay plays it back, faster, to that screen too, says
    # the replay is over, and changes nothing in the folder; q stops it.
    mkdir "$work/files" && cd "$work/files"
    read_hero Brannoc
    look
    wait_until "two idle turns" hp_above $((panel_hp + 1000))
    answer_until_command
    fight
    store
    screen=$(game_screen)
    tm send-keys e
    expect_restored
    expect_status 0
    [ "$(files_left)" = Brannoc.plr ] || fail "files left: $(files_left)"
    replays_alike
    [ "$(head -25 "$work/replayed" | sed 's/ *$//')" = "$screen" ] ||
        fail "the driver's last screen differs: $(head -25 "$work/replayed" | sed 's/ *$//' | diff <(echo "$screen") -)"
    before=$(folder_state)
    # q stops it at once, however far it has come.
    start_in_pane 80 25 "$game" --replay "$PWD/$(recording)"
    wait_for replay
    tm send-keys q
    expect_restored
    expect_status 0
    tm kill-session
    replay_to_end "$PWD/$(recording)" "the replay is over"
    [ "$(game_screen)" = "$screen" ] ||
        fail "the replay's last screen differs: $(game_screen | diff <(echo "$screen") -)"
    tm send-keys q
    expect_restored
    expect_status 0
    [ "$(folder_state)" = "$before" ] || fail "the replay changed the folder: $(folder_state | diff <(echo "$before") -)"
    ;;
replay_refused)
    # A recording changed since it was made is refused, by the driver and
    # by dungeon_bw --replay, with why: a byte of it changed (its first key,
    # r, made s), or made by another build; one cut short (its end and sum
    # gone) plays as far as it goes and says so, changing nothing.
    mkdir "$work/files" && cd "$work/files"
    made_recording
    while IFS='|' read -r what edit says; do
        sed "$edit" "$made" >"$work/$what.rec"
        cmp -s "$made" "$work/$what.rec" && fail "$what: the recording is as it was made"
        "$driver" <"$work/$what.rec" >/dev/null 2>"$work/err"
        status=$?
        [ $status = 2 ] && grep -qF "dungeon_script: $says" "$work/err" ||
            fail "the driver, $what: status $status, said $(cat "$work/err")"
        "$game" --replay "$work/$what.rec" >/dev/null 2>"$work/err"
        status=$?
        [ $status = 1 ] && grep -qF "dungeon_bw: $work/$what.rec: $says" "$work/err" ||
            fail "dungeon_bw --replay, $what: status $status, said $(cat "$work/err")"
    done <<TABLE
edited|0,/^key /s/^key \([0-9]*\) 114 /key \1 115 /|the recording has been changed since it was made (line
built_otherwise|s/^build .*/build 0123456789abcdef/|the recording was made by another build of the game (0123456789abcdef; this is
TABLE
    sed '/^end /,$d' "$made" >"$work/cut.rec"
    "$driver" <"$work/cut.rec" >/dev/null 2>"$work/err"
    status=$?
    [ $status = 1 ] && grep -qF "dungeon_script: the recording is cut short after key" "$work/err" ||
        fail "the driver, cut short: status $status, said $(cat "$work/err")"
    before=$(folder_state)
    replay_to_end "$work/cut.rec" "the recording is cut short here"
    tm send-keys q
    expect_restored
    expect_status 0
    [ "$(folder_state)" = "$before" ] || fail "the replay changed the folder: $(folder_state | diff <(echo "$before") -)"
    ;;
installed)
    # The installed start-up script ($game), started in another folder with
    # no desktop: it starts the terminal build in the data folder, made with
    # mode 700 on first use, and the hero is read from there and stored there,
    # its game recorded there.
    data=$work/data/karthmoor
    launcher="env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=$work/data"
    mkdir "$work/elsewhere" && cd "$work/elsewhere"
    start_game
    [ "$(stat -c %a "$data" 2>&1)" = 700 ] || fail "the data folder: $(stat -c %a "$data" 2>&1)"
    tm send-keys e
    expect_restored
    read_hero Hero "$data"
    hp=$panel_hp
    tm send-keys F4
    wait_for "$MENU"
    tm send-keys e
    expect_restored
    [ -z "$(files_left)" ] || fail "the folder it was started in has $(files_left)"
    (cd "$data" && expect_stored Hero.plr "$hp" 39 11)
    # Its recording, named from where the script is started, replays in the
    # terminal even on a desktop, where a game opens the window: the
    # monochrome build's game has no picture to show.
    . "$(dirname "$0")/xvfb_lib.sh"
    start_xvfb
    DISPLAY=$display "$(dirname "$game")/vidmode"
    [ $? = 2 ] || fail "vidmode finds no desktop on $display"
    launcher="env -u WAYLAND_DISPLAY DISPLAY=$display XDG_DATA_HOME=$work/data"
    replay_to_end "../data/karthmoor/$(cd "$data" && ls recordings/Hero-*.rec)" "the replay is over"
    tm send-keys q
    expect_restored
    expect_status 0
    ;;
*)
    fail "no such case: $case_name"
    ;;
esac
echo "ok: $case_name"
