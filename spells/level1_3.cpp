// The spells of levels 1 to 3: the light combat spells, healing, the timers
// and the four spells that leave the monster helpless for the kill.
#include "combat/encounter.h"
#include "combat/melee.h"
#include "console/effects.h"
#include "console/keyboard.h"
#include "console/pictures/pictures.h"
#include "console/screen.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "spells/casting.h"

// A spell that holds the monster still: the player may kill it, or walk away.
struct Disabling {
    // The sound effect number passed to play_effect when the spell takes hold.
    int effect;
    bool effect_first;   // played before the combat guard, so even a wasted spell shows it
    const char* undead;  // the refusal of the undead; none when it works on them
    // Called once, after the combat and undead checks; true stops the spell, printing `resisted`
    // with the monster's name.
    bool (*resists)();
    const char* resisted;
    const char* disabled;
    bool (*escapes)();  // drawn when the player goes for the kill
    const char* escaped;
};

// Sleep fails on the undead; it is resisted when rnd(20) exceeds INT, so with INT 14 any roll
// above 14 resists. The monster wakes when rnd(10) gives 2 or less.
static const Disabling SLEEP = {
    12, false, "undead don't sleep!\n",
    [] { return rnd(20) > gs.ch.stats[INT]; }, "the %s isn't sleepy!\n",
    "the %s is sleeping\n",
    [] { return rnd(10) <= 2; }, "it woke up!!\n"};
// Web works on the undead. The monster's level is added to the dodge roll, so deeper monsters
// dodge more often. It breaks free when rnd(100) - 5 * level is at most 20; at level 4 that is a
// roll of 40 or less.
static const Disabling WEB = {
    21, true, nullptr,
    [] { return rnd_bonus(20) + gs.monster_level > gs.ch.stats[INT]; }, "the %s dodges aside!\n",
    "the %s is webbed!\n",
    [] { return rnd(100) - 5 * gs.monster_level <= 20; }, "it broke free!!\n"};
// Charm checks CHR instead of INT, and uses the same escape roll as web.
static const Disabling CHARM = {
    25, false, "the undead ignore your wiles!\n",
    [] { return rnd_bonus(20) > gs.ch.stats[CHR]; }, "the %s resists you!\n",
    "the %s is charmed\n",
    [] { return rnd(100) - 5 * gs.monster_level <= 20; }, "it broke free!!\n"};
// Hold monster breaks when rnd(100) is at most 3 * level + 20; at level 5 that is a roll of 35 or
// less.
static const Disabling HOLD_MONSTER = {
    35, false, nullptr,
    [] { return rnd(20) > gs.ch.stats[INT]; }, "the %s ignores you!\n",
    "the %s is held\n",
    [] { return rnd(100) <= 3 * gs.monster_level + 20; }, "it broke free!!\n"};

// The order is fixed: the optional early effect, the combat guard, the undead refusal, the
// resistance roll, the late effect, the kill prompt, the escape roll, and only then the death.
static void disable(const Disabling& d) {
    if (d.effect_first) play_effect(d.effect);
    if (combat_spell_wasted()) return;
    if (d.undead && is_undead(gs.monster_kind)) {
        con_puts(d.undead);
        pause_short();
        return;
    }
    if (d.resists()) {
        con_printf(d.resisted, monster_name[gs.monster_kind]);
        pause_short();
        return;
    }
    if (!d.effect_first) play_effect(d.effect);
    con_printf(d.disabled, monster_name[gs.monster_kind]);
    con_puts("press <ret> to kill:");
    // Any key other than Enter, a timeout included, passes to evade(1) without a kill.
    if (get_key_timed() != CHAR_ENTER) {
        evade(1);
        return;
    }
    if (d.escapes()) {
        // The effect that was started on success is ended before the escape message.
        end_effect();
        con_puts(d.escaped);
        pause_short();
        return;
    }
    monster_dies();
}

static void turn_undead() {
    if (combat_spell_wasted()) return;
    if (!is_undead(gs.monster_kind)) {
        con_printf("the %s is insulted\n", monster_name[gs.monster_kind]);
        con_puts("at being called undead\n");
        pause_short();
        return;
    }
    int16_t roll = rnd(100);
    // For example, WIS 12, character level 6 and monster level 4 give 60 + 30 - 20 = 70, so a roll
    // under 70 turns the monster.
    if (roll < 5 * gs.ch.stats[WIS] + 5 * gs.ch.char_level - 5 * gs.monster_level) {
        con_puts("it runs in fear!\n");
        // A turned monster is not killed: award_experience(5) is called instead of monster_dies.
        award_experience(5);
        return;
    }
    con_printf("the %s listens with deaf ears\n", monster_name[gs.monster_kind]);
    pause_short();
}

static void phantasmal_forces() {
    play_effect(36);
    if (combat_spell_wasted()) return;
    int16_t roll = rnd(100);
    // This is the test roll * 0.22 + monster level < INT, scaled by 100. With INT 15 against level
    // 5, 22 * roll must stay under 1000, so a roll of 45 or less kills.
    if (22 * roll + 100 * gs.monster_level < 100 * gs.ch.stats[INT]) {
        con_puts("it believes!....arrgh...\n");
        monster_dies();
        return;
    }
    con_printf("the %s doesn't believe!\n", monster_name[gs.monster_kind]);
    pause_short();
}

void level1_spell(int number) {
    switch (number) {
    case 1:  // magic missile
        play_effect(11);
        if (combat_spell_wasted()) return;
        // The damage does not depend on the character: rnd(8) + 5.
        spell_damage(static_cast<int16_t>(rnd(8) + 5));
        break;
    case 2: disable(SLEEP); break;
    case 3:  // cure light wounds
        con_puts("you feel better");
        // Healing has no guard, so it works in and out of a melee.
        heal(rnd(8));
        break;
    case 4: add_timer(LGHT, 11); break;
    case 5: turn_undead(); break;
    case 6: add_timer(PROT, 11); break;
    default: break;
    }
}

void level2_spell(int number) {
    switch (number) {
    case 1: disable(WEB); break;
    case 2: add_timer(LEVT, 21); break;
    case 3:  // cause light wounds
        if (combat_spell_wasted()) return;
        spell_damage(static_cast<int16_t>(rnd(12) + 2));
        break;
    case 4: add_timer(DTRP, 21); break;
    case 5: disable(CHARM); break;
    case 6: add_timer(STRG, 21); break;
    default: break;
    }
}

void level3_spell(int number) {
    switch (number) {
    case 1:  // lightning bolt
        play_effect(31);
        con_puts("zzzzaaaapp!!!\n");
        pause_short();
        if (combat_spell_wasted()) return;
        // The damage grows with the character: rnd(6 * char_level) + 15. The bolt is shown and
        // heard before the guard, so even a wasted one is seen.
        spell_damage(static_cast<int16_t>(rnd(static_cast<int16_t>(6 * gs.ch.char_level)) + 15));
        break;
    case 2:  // cure serious wounds
        con_puts("you feel better\n");
        heal(rnd(24));
        break;
    case 3: add_timer(LGHT, 31); break;
    case 4:
        add_timer(INVS, 21);
        play_effect(34);
        break;
    case 5: disable(HOLD_MONSTER); break;
    case 6: phantasmal_forces(); break;
    default: break;
    }
}
