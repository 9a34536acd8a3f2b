// The monster check: whether a monster is met here, which, of what level and
// strength, and the monster line under the status panel.
#include "combat/encounter.h"

#include <cstdio>

#include "combat/melee.h"
#include "combat/reactions.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/map_view.h"
#include "game/random.h"
#include "game/state.h"

const char* const monster_name[NUM_MONSTERS] = {
    "gnoll", "kobold", "skeleton", "hobbit", "zombie", "orc",  "fighter", "mummy",   "elf",   "ghoul",
    "dwarf", "troll",  "wraith",   "ogre",   "minotaur", "giant", "spectre", "vampire", "demon", "dragon"};

const char* const treasure_name[NUM_TREASURES] = {"refuse", "silver", "gold", "gems", "jewels"};

bool is_undead(int16_t kind) {
    return kind == SKELETON || kind == ZOMBIE || kind == MUMMY || kind == GHOUL || kind == WRAITH || kind == SPECTRE ||
           kind == VAMPIRE;
}

static int16_t roll_kind() { return static_cast<int16_t>(rnd(NUM_MONSTERS) - 1); }

// The elven cloak hides the character: 1 when the player still approaches.
static int not_noticed_prompt() {
    con_clear_messages();
    con_puts("you have not been noticed...\n<RET> to approach:");
    if (get_key_timed() != CHAR_ENTER) return 0;
    pause_brief();
    con_clear_messages();
    return 1;
}

// A new monster: kind, then level and hit points. 0 when the cloak kept it away.
static int roll_monster() {
    gs.monster_kind = roll_kind();
    // Light drives away the undead, each time with an even chance.
    while (gs.ch.timers[LGHT] > 0 && is_undead(gs.monster_kind)) {
        int16_t again = rnd(2);
        if (again != 2) break;
        gs.monster_kind = roll_kind();
    }
    // Under fear the weakest kinds stay away and a fighter or worse comes instead.
    if (gs.ch.timers[FEAR] > 0 && gs.monster_kind <= HOBBIT) gs.monster_kind = static_cast<int16_t>(rnd(14) + 5);
    int16_t unseen = static_cast<int16_t>(rnd(20) + gs.ch.dungeon_level - 1);
    if (unseen <= gs.ch.items[ELVEN_CLOAK] && !not_noticed_prompt()) return 0;
    gs.monster_level = rnd_monster_level(static_cast<int16_t>(2 * gs.ch.dungeon_level + 1));
    gs.monster_hp = rnd_monster_hp(static_cast<int16_t>(gs.monster_level * (gs.monster_kind + 1)));
    return 1;
}

void monster_check() {
    gs.turn_phase = PHASE_TREASURE;
    gs.monster_fought = 0;
    if (!gs.monster_forced) {
        int16_t meet = rnd(10);
        if (meet > 3) return;
    }
    if (gs.ch.timers[INVS] > 0) {
        int16_t seen = rnd(10);
        if (seen > 2 && !gs.monster_forced) return;
    }
    if (!gs.monster_forced && !roll_monster()) return;
    gs.monster_forced = 0;
    show_monster_picture(gs.monster_kind);
    con_goto(19, 23);
    std::snprintf(gs.msg_buf, sizeof gs.msg_buf, "lvl %u %s\n", as_unsigned(gs.monster_level),
                  monster_name[gs.monster_kind]);
    con_puts_hi(gs.msg_buf);
    con_clear_messages();
    con_printf("you have encountered a level %u %s\n", as_unsigned(gs.monster_level), monster_name[gs.monster_kind]);
    pause_short();
    if (gs.ch.timers[TMST] > 0 && gs.monster_kind != GIANT && gs.monster_kind != DWARF) {
        clear_monster_line();
        return;
    }
    choose_reaction();
}
