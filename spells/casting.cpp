/*
 * Runs the casting dialogue and dispatches each spell. cast_dialogue asks for a level and checks
 * it against the character's level and spell units. It then hands over to choose_spell, which asks
 * for a spell number and calls cast_spell. cast_spell pays the units and calls the level's
 * function through level_spell. Each of those functions uses the shared guards here to stop a
 * spell that needs a monster, one that must not be cast in a melee, or one that cannot work on the
 * undead.
 */
#include "spells/casting.h"

#include "combat/encounter.h"
#include "combat/melee.h"
#include "console/keyboard.h"
#include "console/pictures/pictures.h"
#include "console/screen.h"
#include "game/commands.h"
#include "game/state.h"
#include "game/status.h"

const char* const spell_name[SPELL_LEVELS * SPELLS_PER_LEVEL] = {
    "magic missile", "sleep", "cure light wounds", "light", "turn undead", "prot/evil",
    "web", "levitate", "cause light wnds", "detect traps", "charm", "strength",
    "lightning bolt", "cure serious wnds", "continual light", "invisibility", "hold monster", "phantsml forces",
    "pass wall", "fireball", "cause serious wnd", "flesh to stone", "fear", "finger of death",
    "teleport", "astral walk", "power word kill", "ice storm", "wall of fire", "plague",
    "time stop", "raise dead", "holy symbol", "word of recall", "restoration", "prismatic wall",
};

static void (*const level_spell[SPELL_LEVELS])(int) = {level1_spell, level2_spell, level3_spell,
                                                       level4_spell, level5_spell, level6_spell};

// Level and number both run from 1 to 6; for example, level 2, number 5 gives index 1 * 6 + 4 =
// 10, "charm".
static const char* name_of(int level, int number) { return spell_name[(level - 1) * SPELLS_PER_LEVEL + number - 1]; }

static bool is_spell_digit(uint8_t k) { return k >= '1' && k <= '6'; }

int cast_dialogue() {
    con_puts("cast\n");
    for (;;) {
        con_puts("spell level:");
        uint8_t k;
        for (;;) {
            k = get_key_timed();
            if (k == CHAR_ENTER || k == KEY_TIMEOUT) return 1;
            if (is_spell_digit(k)) break;
            flash_query();
        }
        con_printf("%c\n", k);
        int level = k - '0';
        // The highest level open is char_level / 3 + 1 in integer division; a level-7 character
        // gets 7 / 3 + 1 = 3, so levels 1 to 3.
        if (level > gs.ch.char_level / 3 + 1) {
            con_puts("you don't have that level of spells!!");
            pause_short();
            return 1;
        }
        // A level-n spell costs n units, which cast_spell subtracts, so this check keeps
        // spell_units from going below zero.
        if (level > gs.ch.spell_units) {
            con_puts("you don't have enough spell units!\n");
            pause_short();
            return 0;
        }
        // choose_spell gives 0 on Enter or a timeout; the messages are cleared and the level is
        // asked for again.
        if (choose_spell(level)) return 0;
        con_clear_messages();
    }
}

int choose_spell(int level) {
    for (;;) {
        con_puts("spell( = to list):");
        uint8_t k = get_key_timed();
        if (k == CHAR_ENTER || k == KEY_TIMEOUT) return 0;
        // Any key other than 1..6 lists the level's six spells in two columns. A digit pressed
        // after the list is cast at once; any other key asks again.
        if (!is_spell_digit(k)) {
            con_clear_messages();
            for (int i = 1; i <= 3; i++)
                con_printf("%1u %-17s %1u %-17s\n", i, name_of(level, i), i + 3, name_of(level, i + 3));
            con_puts("press any key to continue...");
            k = get_key_timed();
            con_clear_messages();
            if (!is_spell_digit(k)) continue;
        }
        cast_spell(level, k - '0');
        return 1;
    }
}

void cast_spell(int level, int number) {
    con_printf("%s\n", name_of(level, number));
    gs.ch.spell_units = static_cast<int16_t>(gs.ch.spell_units - level);
    draw_su();
    pause_short();
    con_clear_messages();
    // The spell runs only after the units are spent, so a spell that a guard then stops still
    // costs them.
    level_spell[level - 1](number);
    end_effect();
}

bool combat_spell_wasted() {
    // An in_melee of zero means there is no monster to hit, and the message is printed.
    if (gs.in_melee) return false;
    con_puts("you just wasted a combat spell!\n");
    pause_short();
    return true;
}

bool not_in_melee() {
    // Only an in_melee of exactly 1 stops the spell; combat_spell_wasted tests any non-zero value.
    if (gs.in_melee != 1) return false;
    con_puts("not in melee!!\n");
    pause_short();
    return true;
}

bool undead_already_dead() {
    if (!is_undead(gs.monster_kind)) return false;
    con_puts("undead are already dead!!\n");
    pause_short();
    return true;
}

void spell_damage(int16_t points) {
    con_printf("it suffers %u hit points\n", static_cast<unsigned>(points));
    pause_short();
    wound_monster(points);
}
