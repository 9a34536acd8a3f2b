/*
 * Turns a key press into one action of the character. read_command takes a key from the table,
 * lets confusion swap a move or a stay for a random one, and passes it to do_command, which runs a
 * step, stay, item, store, quit, re-plot, spell or help. The handlers work on the shared gs record
 * and set gs.turn_phase for the play loop. A step hands over to start_turn, which ticks the effect
 * timers, applies regeneration and sends the loop on to the monster phase. refuse and flash_query
 * give the cursor's short refusals.
 */
#include "game/commands.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "combat/melee.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/generator.h"
#include "dungeon/map_view.h"
#include "game/char_file.h"
#include "game/character.h"
#include "game/chronicle.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"
#include "spells/casting.h"

// The command keys, in the order that confusion relies on: the first six are
// the four moves and the two stays.
const char command_keys[] = "wadxs&;<=>qpch";
// Confusion picks only among indices 0..5, so a key from F1 to h keeps its own command.
constexpr int MOVES_AND_STAYS = 6;
// Each command key with its word, as the side panel lists them; the idle
// key "&" is nobody's to press.
const char* const command_words[] = {"w north",  "a west",    "d east",      "x south",      "s stay",
                                     "",         "F1 rescue", "F2 healing",  "F3 strength",  "F4 store",
                                     "q quit",   "p re-plot", "c cast",      "h help"};
// Each key needs a word at the same index; the terminator of command_keys is not counted.
static_assert(sizeof command_words / sizeof *command_words == sizeof command_keys - 1);

void start_turn() {
    for (int16_t& timer : gs.ch.timers) {
        // Expired timers keep falling, but stop at the bottom instead of
        // wrapping round to a long running effect.
        if (timer > INT16_MIN) timer--;
        // A timer reaching exactly 0 on this turn asks for the map to be redrawn below.
        if (timer == 0) gs.redraw_map = 1;
    }
    // Each turn adds the count of regeneration rings to hp and then caps it: with 2 rings at 9 of
    // 10 hp, hp ends at 10.
    gs.ch.hp = static_cast<int16_t>(gs.ch.hp + gs.ch.items[RING_REGENERATION]);
    if (gs.ch.hp > gs.ch.hp_max) gs.ch.hp = gs.ch.hp_max;
    if (gs.ch.items[RING_REGENERATION] > 0) draw_hp();
    // redraw_map is 1 here unless stay() cleared it, so a stay redraws only when a timer ran out;
    // it is set back to 1 for the next turn.
    if (gs.redraw_map == 1) {
        refresh_neighbourhood(gs.ch.dungeon_level, gs.ch.pos_y, gs.ch.pos_x);
        draw_map(true);
    }
    gs.redraw_map = 1;
    gs.turn_phase = PHASE_MONSTER;
}

void read_command() {
    con_clear_messages();
    con_puts("->");
    int position;
    for (;;) {
        // The high bit is masked off and the letter lowered, so W and w give the same command.
        int k = std::tolower(get_key_timed() & 0x7F);
        // A zero key is refused before strchr, which would otherwise match the string's terminator
        // and give index 14, past the table.
        const char* found = k != 0 ? std::strchr(command_keys, k) : nullptr;
        if (found) {
            position = static_cast<int>(found - command_keys);
            break;
        }
        refuse();
    }
    if (gs.ch.timers[DRNK] > 0 && position < MOVES_AND_STAYS) {
        con_puts("you're confused ->");
        // rnd(6) gives 1..6, so the new index is 0..5: any of the four moves, the stay or the idle
        // key.
        position = rnd(MOVES_AND_STAYS) - 1;
    }
    do_command(command_keys[position]);
}

// A wall stops the step unless the astral walk runs and the player is not
// on the edge line of that direction.
static void step(int16_t wall, bool on_edge, const char* word, int dy, int dx) {
    // Wall code 3 blocks; astral walk (ASTW above 0) passes it except on the edge line.
    if (wall == 3 && (gs.ch.timers[ASTW] < 1 || on_edge)) {
        refuse();
        return;
    }
    con_puts(word);
    gs.ch.pos_y = static_cast<int16_t>(gs.ch.pos_y + dy);
    gs.ch.pos_x = static_cast<int16_t>(gs.ch.pos_x + dx);
    // After a step the play loop runs start_turn next.
    gs.turn_phase = PHASE_START_TURN;
    push_pursuer();
}

static void stay() {
    con_puts("STAY");
    gs.redraw_map = 0;
    // start_turn runs at once and leaves the phase at PHASE_MONSTER.
    start_turn();
    pause_brief();
    pop_pursuer();
}

static void replot() {
    con_puts("RE-PLOT");
    pause_brief();
    con_clear_screen();
    draw_status();
    draw_map(true);
    draw_pursuit_column();
}

static void help() {
    con_clear_map();
    con_home();
    con_set_color(15);
    con_puts("         w  NORTH\n");
    con_puts("WEST   a   d  EAST\n");
    con_puts("  SOUTH  x\n\n");
    con_puts("p RE-PLOT\nc CAST SPELL\n");
    con_puts("s STAY\n");
    con_puts("<F1> scroll of rescue\n");
    con_puts("<F2> potion of healing\n");
    con_puts("<F3> strength potion\n");
    con_puts("<F4> store character\n");
    con_clear_messages();
    con_set_color(15);
    con_puts("Press any key to continue....");
    get_key_timed();
    draw_map(true);
    // Help costs no turn: the prompt comes back.
    gs.turn_phase = PHASE_COMMAND;
}

static void use_scroll_of_rescue() {
    con_puts("use scroll of rescue\n");
    if (gs.ch.items[SCROLL_RESCUE] > 0) {
        gs.ch.items[SCROLL_RESCUE]--;
        gs.ch.pos_x = 39;
        gs.ch.pos_y = 11;
        gs.ch.dungeon_level = 1;
        con_puts("***zap!!***");
        // The rescue takes the character to 39, 11 on level 1, and all the gold it carries is
        // lost.
        gs.ch.gold = 0.0;
        draw_status();
        gs.turn_phase = PHASE_START_TURN;
    } else {
        con_puts("you don't have one!!");
    }
    pause_short();
}

static void drink_healing() {
    con_puts("drink healing potion\n");
    if (gs.ch.items[POTION_HEALING] < 1) {
        con_puts("you don't have one");
    } else {
        gs.ch.items[POTION_HEALING]--;
        draw_status();
        // Heals 1..20; heal caps the result at hp_max.
        heal(rnd(20));
        pause_short();
        con_clear_messages();
        con_puts("you feel better!");
        draw_hp();
    }
    pause_short();
}

static void drink_strength() {
    con_puts("drink strength potion\n");
    if (gs.ch.items[POTION_STRENGTH] < 1) {
        con_puts("you don't have one!!");
    } else {
        con_puts("strength flows through your body");
        gs.ch.items[POTION_STRENGTH]--;
        draw_status();
        pause_short();
        // rnd(20) + 5 adds 6..25 turns of strength.
        add_timer(STRG, 20);
    }
    pause_short();
}

static void store() {
    // %.*s prints at most name_room(6) characters of the name.
    con_printf("store %.*s\n", name_room(6), gs.ch.char_name);
    // Only a return of 1 counts as stored; the chronicle then gets the F4 line and PHASE_STORED
    // ends the play loop.
    if (store_character() == 1) {
        chronicle_store(STORED_WITH_F4);
        gs.turn_phase = PHASE_STORED;
    }
}

static void quit() {
    con_puts("quit [fall on your sword]\nare you sure?");
    // Only a lower-case y confirms; this key is not lowered as command keys are.
    if (get_key_timed() == 'y') {
        con_puts("yes\ngood bye cruel world!!");
        // The sword is marked as the harm before the death is set.
        chronicle_harm(HARM_SWORD);
        gs.player_dead = 1;
    } else {
        con_puts("no");
    }
    pause_short();
}

void do_command(char key) {
    CharacterRecord& c = gs.ch;
    switch (key) {
        // North and west stop on the 0 line, south and east on the 200 line.
        case 'w': step(wall_north(1, 1), c.pos_y == 0, "NORTH", -1, 0); break;
        case 'x': step(wall_north(2, 1), c.pos_y == 200, "SOUTH", 1, 0); break;
        case 'a': step(wall_west(1, 1), c.pos_x == 0, "WEST", 0, -1); break;
        case 'd': step(wall_west(1, 2), c.pos_x == 200, "EAST", 0, 1); break;
        case 's':
        case '&': stay(); break;
        case ';': use_scroll_of_rescue(); break;
        case '<': drink_healing(); break;
        case '=': drink_strength(); break;
        case '>': store(); break;
        case 'q': quit(); break;
        case 'p': replot(); break;
        case 'c': cast_dialogue(); break;
        case 'h': help(); break;
        default: break;
    }
}

void refuse() {
    // The backspaces bring the cursor back, so the spaces written after the pause erase the word
    // and leave the cursor where it was.
    con_puts("NO\b\b");
    pause_brief();
    con_puts("  \b\b");
}

void flash_query() {
    con_puts("???\b\b\b");
    pause_brief();
    con_puts("   \b\b\b");
}
