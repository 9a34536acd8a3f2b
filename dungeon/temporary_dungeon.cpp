// TEMPORARY: stand-ins until the map and the command loop are built. A key
// at the prompt takes a turn; "q" ends the game.
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/features.h"
#include "dungeon/map_view.h"
#include "game/commands.h"
#include "game/state.h"

void start_turn() { gs.turn_phase = 3; }

void read_command() {
    con_clear_messages();
    con_puts("->");
    if (get_key_timed() == 'q') {
        gs.player_dead = 1;
        return;
    }
    gs.turn_phase = 1;
}

void enter_location() { gs.turn_phase = 2; }
void draw_effect_names() {}
void remove_monster_picture() {}
