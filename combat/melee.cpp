// The melee: the player's turn of fight, cast or evade, the monster's wounds
// and death, the experience it is worth.
#include "combat/melee.h"

#include "combat/attacks.h"
#include "combat/encounter.h"
#include "console/keyboard.h"
#include "console/pictures/pictures.h"
#include "console/screen.h"
#include "dungeon/generator.h"
#include "dungeon/map_view.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"
#include "spells/casting.h"

// Runs the fight until the player dies or `gs.melee_over` is set. `in_melee` is raised only for
// the span of this loop.
void melee() {
    gs.melee_over = 0;
    gs.in_melee = 1;
    // `rnd(n)` gives 1..n, as the `rnd(4) - 1` index below relies on. With DEX 18 the monster
    // strikes first only on a roll above 86.
    int16_t surprise = rnd(100);
    if (surprise > 2 * gs.ch.stats[DEX] + 50) monster_attack();
    while (!gs.player_dead && !gs.melee_over) {
        melee_turn();
        // The monster answers each used turn unless that turn killed it.
        if (!gs.melee_over && !gs.player_dead) monster_attack();
    }
    gs.in_melee = 0;
}

void melee_turn() {
    for (;;) {
        con_clear_messages();
        con_puts("press ");
        con_puts_hi("f");
        con_puts("ight, ");
        con_puts_hi("c");
        con_puts("ast, or ");
        con_puts_hi("e");
        con_puts("vade:");
        uint8_t key = get_key_timed();
        // A timeout counts as an action (a wait), so an idle player still loses the turn to the
        // monster.
        if (key == 'f' || key == 'c' || key == 'e' || key == KEY_TIMEOUT) {
            // A non-zero result, such as a cast dialogue that used no turn, shows the prompt
            // again.
            if (player_action(key) == 0) return;
        } else {
            con_printf("\nthe %s is not amused", monster_name[gs.monster_kind]);
            pause_short();
        }
    }
}

static void fight() {
    con_puts("fight\n");
    int16_t roll = rnd(20);
    // For example, a roll of 12 at level 3 with sword 2 and STR 14 gives 11 + 3 + 2 + 7 = 23, a
    // hit; anything under 10 misses.
    int to_hit = roll - 1 + gs.ch.char_level + gs.ch.items[SWORD] + gs.ch.stats[STR] / 2;
    if (gs.ch.timers[STRG] > 0) to_hit += 4;
    if (to_hit < 10) {
        con_puts("you missed...\n");
        return;
    }
    int16_t blow = rnd(8);
    int16_t skill = rnd(static_cast<int16_t>(2 * gs.ch.char_level));
    // At least `items[SWORD]` points, since both rolls are at least 1.
    int16_t damage = static_cast<int16_t>(blow + skill - 1 + gs.ch.items[SWORD]);
    con_printf("you do %u points damage\n", as_unsigned(damage));
    wound_monster(damage);
}

int player_action(uint8_t key) {
    switch (key) {
        case KEY_TIMEOUT:
            con_puts("wait\n");
            pause_short();
            return 0;
        case 'f':
            fight();
            return 0;
        case 'c':
            return cast_dialogue();
        case 'e':
            con_puts("evade\n");
            evade(0);
            return 0;
        default:
            return 1;
    }
}

void wound_monster(int16_t points) {
    gs.monster_hp = static_cast<int16_t>(gs.monster_hp - points);
    // Overkill is harmless: any hit points at or below zero kill.
    if (gs.monster_hp <= 0) monster_dies();
}

void monster_dies() {
    con_puts("it died...\n");
    award_experience(10);
}

void award_experience(int16_t multiplier) {
    // Unsigned 16 bits: a level 255 dragon killed still fits.
    uint16_t award = static_cast<uint16_t>((gs.monster_kind + 1) * gs.monster_level * multiplier);
    gs.ch.experience += award;
    pause_short();
    end_effect();
    remove_monster_picture();
    con_clear_messages();
    con_printf("you gain %u experience points\n", unsigned{award});
    draw_status();
    clear_monster_line();
    pause_short();
    // Set before `check_level` so that `melee`'s loop ends after this kill.
    gs.melee_over = 1;
    check_level();
}

void evade(int forced) {
    // North, south, west, east: open or a door.
    const bool open[4] = {wall_north(1, 1) < 3, wall_north(2, 1) < 3, wall_west(1, 1) < 3, wall_west(1, 2) < 3};
    const bool any_open = open[0] || open[1] || open[2] || open[3];
    bool rooted = !any_open;
    if (!forced) {
        int16_t stumble = rnd(18);
        // With DEX 12 and boots 2, rolls 14 to 18 root the player: 5 chances in 18.
        rooted = stumble >= gs.ch.stats[DEX] + gs.ch.items[ELVEN_BOOTS] || !any_open;
    }
    // Walled in on all four sides even a spell's escape has nowhere to go.
    if (rooted) {
        con_puts("you are rooted to the spot\n");
        pause_short();
        con_clear_messages();
        return;
    }
    int16_t side;
    // Ends because `rooted` is false only when some side is open.
    do side = static_cast<int16_t>(rnd(4) - 1);
    while (!open[side]);
    static const char* const side_name[4] = {"NORTH", "SOUTH", "WEST", "EAST"};
    static const int16_t step_y[4] = {-1, 1, 0, 0};
    static const int16_t step_x[4] = {0, 0, -1, 1};
    con_puts(side_name[side]);
    gs.ch.pos_y = static_cast<int16_t>(gs.ch.pos_y + step_y[side]);
    gs.ch.pos_x = static_cast<int16_t>(gs.ch.pos_x + step_x[side]);
    end_effect();
    remove_monster_picture();
    clear_monster_line();
    push_pursuer();
    // The turn starts over on the new square with the map redrawn, the monster pushed to follow.
    gs.turn_phase = PHASE_START_TURN;
    gs.redraw_map = 1;
}

void clear_monster_line() {
    con_goto(19, 23);
    // Blanks the monster line at the spot where `monster_check` wrote it.
    con_puts("               \n");
}
