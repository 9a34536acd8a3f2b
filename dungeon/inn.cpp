// The inn in the town above level 1: cashing in, the night's rest, storing.
#include "dungeon/inn.h"

#include "combat/melee.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/map_view.h"
#include "game/char_file.h"
#include "game/chronicle.h"
#include "game/damage.h"
#include "game/state.h"
#include "game/status.h"

// Every stairway up has its own inn, named by three words from its x and y.
static const char* const inn_first[10] = {"salty",  "bold",  "loud", "old",   "goodly",
                                          "worthy", "lofty", "fine", "rocky", "aged"};
static const char* const inn_second[10] = {"road",  "eye",   "tooth",  "dragon", "mug",
                                           "demon", "wharf", "bridge", "meade",  "ale"};
static const char* const inn_third[10] = {"tavern", "alehouse", "cellar", "club",     "inn",
                                          "house",  "inn",      "lodge",  "meadhall", "resthouse"};

// The F4 key arrives as 128 + 62; ">" has the same low seven bits.
constexpr int KEY_STORE = 62;

// The last digit of a name's number; a character file may put the player
// at a negative place, whose number still names a word of the table.
static int word_of(int32_t n) { return (n % 10 + 10) % 10; }

void visit_inn() {
    // The product reaches 40000: it is taken in full, not in 16 bits.
    int32_t x = gs.ch.pos_x;
    int32_t y = gs.ch.pos_y;
    const char* first = inn_first[word_of(x * y)];
    const char* second = inn_second[word_of(x + y)];
    const char* third = inn_third[word_of(3 * x + 7 * y)];

    con_clear_map();
    show_inn_picture();
    con_printf("        %s\n         %s\n          %s", first, second, third);
    con_clear_messages();
    con_printf("you have found the %s %s %s\n", first, second, third);
    con_puts("they cash in your gold\n");
    // The gold counts twice: as experience and in the safe.
    gs.ch.experience += gs.ch.gold;
    gs.ch.safe_gold += gs.ch.gold;
    gs.ch.gold = 0.0;
    for (int16_t& kind : gs.ch.pursuer_kind) kind = 0;
    draw_status();
    draw_pursuit_column();
    check_level();
    pause_short();
    // A character the cashing in left below level 1 has died: it neither
    // rests nor may be stored. Its effects end as the night would have
    // ended them, so that no raise dead undoes the death.
    if (gs.player_dead) {
        for (int16_t& t : gs.ch.timers) t = 0;
        gs.ch.dungeon_level = 1;
        return;
    }
    con_clear_messages();
    con_printf("you have %.0f in the safe\n", gs.ch.safe_gold);

    for (int16_t& t : gs.ch.timers) t = 0;
    gs.ch.spell_units = gs.ch.spell_units_max;
    gs.ch.hp = gs.ch.hp_max;
    con_puts("you spend the night\n");
    pause_long();
    con_puts("you feel better\n");
    draw_status();
    pause_long();
    con_clear_messages();

    con_puts("press <ret> to return to the dungeon,\n");
    con_puts("<F4> to save character on disk:");
    uint8_t key = get_key();
    gs.ch.dungeon_level = 1;
    con_puts("\n");
    // turn_phase is still 1 from the stairway: unless the store ends the play
    // loop, the next turn starts at the foot of the stairway on level 1.
    if ((key & 127) == KEY_STORE && store_character()) {
        chronicle_store(STORED_AT_INN);
        gs.turn_phase = PHASE_STORED;
    }
}
