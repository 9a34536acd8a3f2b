// The jewel encrusted throne: pry out its jewels, sit on it or read its runes.
#include "combat/encounter.h"
#include "console/effects.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/features.h"
#include "dungeon/places.h"
#include "game/commands.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

// Passed to play_effect as the throne's question is shown.
constexpr int THRONE_EFFECT = 8;

// The shared dead end of pry, sit and gong.
static void nothing_happens() {
    con_puts("nothing happens...");
    pause_short();
}

// Two throws decide. A throw of 8 or more on rnd(10) brings the king back. Otherwise a second
// throw of 5 or more gives nothing. Only the rest pay out, with up to 1000 gold a dungeon level:
// on level 3 the worth comes from rnd_real(3000.0).
static void pry() {
    int16_t king = rnd(10);
    if (king >= 8) return king_returns();
    int16_t stuck = rnd(10);
    if (stuck >= 5) return nothing_happens();
    con_puts("they pop into your greedy hands!!\n");
    // Taken in full: a thousand times a deep level does not fit in 16 bits.
    double worth = rnd_real(1000.0 * gs.ch.dungeon_level);
    // The width of 1 and precision of 0 print the worth without decimals, whatever its size.
    con_printf("they are worth %-1.0f gold\n", worth);
    gs.ch.gold += worth;
    draw_status();
    pause_short();
}

// One throw of rnd(2) chooses: a 1 halves the experience. Any other throw promotes only a
// character whose level is no higher than the dungeon level.
static void gong() {
    con_puts("a load gong sounds!\n");
    pause_short();
    con_clear_messages();
    int16_t r = rnd(2);
    if (r == 1) {
        gs.ch.experience /= 2.0;
        // A first-level character drops to level 0 and dies.
        if (gs.ch.char_level == 1) gs.ch.experience = -1.0;
        // check_level is what turns the new experience into a level change.
        check_level();
        pause_short();
    } else if (gs.ch.dungeon_level >= gs.ch.char_level) {
        // Exactly the next level's threshold: one level up, nothing beyond.
        gs.ch.experience = level_threshold(static_cast<int16_t>(gs.ch.char_level + 1));
        check_level();
        pause_short();
    } else {
        nothing_happens();
    }
}

// A throw of 7 or more does nothing. Below that, a second throw of 5 or more sends the player
// through use_teleporter, and the rest sound the gong.
static void sit() {
    int16_t r = rnd(10);
    if (r >= 7) return nothing_happens();
    r = rnd(10);
    if (r >= 5) return use_teleporter();
    gong();
}

static void read_runes() {
    int16_t king = rnd(10);
    if (king >= 8) return king_returns();
    int16_t r = rnd(100);
    // Understanding needs rnd(100) below five times INT: with INT 12, a throw under 60.
    if (r >= 5 * gs.ch.stats[INT]) {
        con_puts("you don't understand them...");
        pause_short();
        return;
    }
    con_puts("a mysterious magic grips you..\n");
    throne_attribute_change();
}

void visit_throne() {
    con_clear_messages();
    con_puts("you see a jewel encrusted throne\n");
    con_puts("do you want to ");
    con_puts_hi("p");
    con_puts("ry some jewels\n");
    con_puts_hi("s");
    con_puts("it down, ");
    con_puts_hi("r");
    con_puts("ead the runes,\nor ");
    con_puts_hi("i");
    con_puts("gnore it:");
    play_effect(THRONE_EFFECT);
    // Each key names the word echoed and the act run. An unknown key flashes and waits again,
    // while 'i' or the idle timeout leaves.
    struct Choice {
        uint8_t key;
        const char* word;
        void (*act)();
    };
    static const Choice choices[] = {{'p', "pry", pry}, {'s', "sit", sit}, {'r', "read", read_runes}};
    for (;;) {
        uint8_t key = get_key_timed();
        if (key == 'i' || key == KEY_TIMEOUT) return;
        for (const Choice& c : choices) {
            if (key != c.key) continue;
            con_puts(c.word);
            pause_short();
            con_clear_messages();
            // One act ends the visit, and the loop never asks twice.
            return c.act();
        }
        flash_query();
    }
}

// The kind comes from rnd(20)-1. The level adds 5 to a throw scaled by depth: on dungeon level 2
// it is rnd(10)+5. The hit points scale with level times kind+1, and monster_forced is set before
// monster_check runs.
void king_returns() {
    gs.monster_kind = static_cast<int16_t>(rnd(20) - 1);
    gs.monster_level = static_cast<int16_t>(rnd(static_cast<int16_t>(5 * gs.ch.dungeon_level)) + 5);
    gs.monster_hp = rnd_monster_hp(static_cast<int16_t>(gs.monster_level * (gs.monster_kind + 1)));
    gs.monster_forced = 1;
    con_printf("the %s king returns!!", monster_name[gs.monster_kind]);
    pause_short();
    monster_check();
}

void throne_attribute_change() {
    int16_t s;
    int16_t d;
    // The loop draws again until the step stays within 3..18. A stat at 18 can always go down, so
    // some draw always fits.
    do {
        s = static_cast<int16_t>(rnd(6) - 1);
        int16_t up = rnd(2);
        // A throw of 2 on rnd(2) raises the stat, and any other lowers it.
        d = up == 2 ? 1 : -1;
    } while ((d == 1 && gs.ch.stats[s] == 18) || (d == -1 && gs.ch.stats[s] == 3));
    con_printf("your %3s goes ", stat_name[s]);
    con_puts(d == 1 ? "up" : "down");
    con_puts(" by 1");
    gs.ch.stats[s] = static_cast<int16_t>(gs.ch.stats[s] + d);
    draw_status();
    pause_short();
}
