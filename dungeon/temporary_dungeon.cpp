// TEMPORARY: stand-ins until the generator, the map, the command loop and
// the location features are built. A key at the prompt takes a turn; "q"
// ends the game.
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/features.h"
#include "dungeon/generator.h"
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

void do_command(char) {}
void refuse() {}
void flash_query() {}

Cell cell_at(int16_t, int16_t, int16_t) { return 0; }
int16_t feature_of(Cell cell) { return (cell / 16) % 16; }
void refresh_neighbourhood(int16_t, int16_t, int16_t) {}
int16_t wall_west(int, int) { return 0; }
int16_t wall_north(int, int) { return 0; }

void draw_map(bool) {}
void draw_player() {}
void draw_effect_names() {}
void show_feature_picture(int16_t, int16_t) {}
void show_monster_picture(int16_t) {}
void show_treasure_picture(int16_t) {}
void show_item_picture(int16_t) {}
void show_chest_picture() {}
void remove_treasure_picture() {}
void remove_monster_picture() {}
void show_inn_picture() {}

void enter_location() { gs.turn_phase = 2; }
void use_elevator() {}
void visit_pit() {}
void use_teleporter() {}
void visit_stairs() {}
void visit_cube() {}
double read_number() { return 0.0; }
