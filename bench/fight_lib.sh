# The walk of the window benches to a fight; sourced after
# tests/e2e/window_lib.sh, with $make_hero and $xwin set and the current
# directory the game's.

# The rows of the messages as one line, runs of blanks as one.
messages() { "$xwin" text "$win" ${text_at:-} | sed -n '21,25p' | tr '\n' ' ' | tr -s ' '; }

# walk_to_a_fight: reads the hero of the window tests in and walks, answering
# what it meets, until a monster stands and fights.
walk_to_a_fight() {
    "$make_hero" Hero
    wait_for "Would you like to:"
    xdotool key r
    wait_for "your name?"
    xdotool type Hero
    xdotool key Return
    wait_for "Hero LVL 10"
    wait_until -p 300 -e 0.2 -c it_shows "a monster to fight" fighting
}

# fighting: one look of walk_to_a_fight, which walks on, or answers what
# is asked, while no monster fights.
fighting() {
    local now
    now=$(messages)
    [[ $now == *"evade:"* ]] && return
    case $now in
    "-> ") xdotool key "$(echo d x a w | tr ' ' '\n' | shuf -n 1)" ;;
    *"to approach:"*) xdotool key Return ;;
    *"the same level?"*) xdotool key s ;;
    *"descend?"* | *"walk in:"*) xdotool key n ;;
    *"any key"*) xdotool key space ;;
    esac
    return 1
}
