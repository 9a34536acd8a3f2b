// One attack of the monster met: an ordinary blow, the demon's sword or whip,
// the dragon's fire, and the undead's level drain and paralysis.
#include "combat/attacks.h"

#include "combat/encounter.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "game/chronicle.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"

struct Blow {
    int16_t multiplier = 1;
    int16_t to_hit = 0;
    int16_t drain = 0;      // chance in 10 of draining a level
    int16_t paralysis = 0;  // chance in 10 of paralysing
};

// Fire ignores armor and shield; the nimble may dodge half of it.
static void breathe_fire() {
    con_puts("the dragon breathes fire!!!\n");
    int16_t damage = rnd(static_cast<int16_t>(20 * gs.monster_level));
    int16_t dodge = rnd(100);
    if (dodge >= 5 * gs.ch.stats[DEX]) {
        pause_short();
        con_clear_messages();
        con_puts("you partially dodge it\n");
        damage = static_cast<int16_t>(damage / 2);
    }
    con_puts("you're on fire!!!");
    pause_short();
    con_clear_messages();
    con_printf("you burn for %u points damage\n", as_unsigned(damage));
    lose_hp(damage);
    pause_short();
}

static void drain_level() {
    con_clear_messages();
    con_puts("it drains a level!!!\n");
    // At level 1 the loss is of one point only, but it falls below level 1 and the character dies.
    if (gs.ch.char_level == 1)
        gs.ch.experience = -1.0;
    else
        gs.ch.experience /= 2.0;
    chronicle_harm(HARM_DRAIN);
    check_level();
    chronicle_harm(HARM_MONSTER);
    pause_short();
}

void monster_attack() {
    const int16_t kind = gs.monster_kind;
    chronicle_harm(HARM_MONSTER);
    Blow blow;
    if (kind == WRAITH) blow.drain = 1;
    if (kind == SPECTRE) blow.drain = 2;
    if (kind == VAMPIRE) blow = {1, 0, 3, 3};
    if (kind == GHOUL) blow.paralysis = 5;
    if (kind == DEMON) {
        pause_short();
        con_clear_messages();
        int16_t weapon = rnd(10);
        if (weapon > 6) {
            con_puts("it uses its sword!!!\n");
            blow.to_hit = 4;
            blow.multiplier = 3;
        } else {
            con_puts("it uses its whip!!\n");
            blow.multiplier = 2;
            blow.to_hit = 2;
        }
    }
    if (kind == DRAGON) {
        int16_t bite = rnd(10);
        if (bite <= 3) {
            breathe_fire();
            return;
        }
        blow.to_hit = 5;
        blow.multiplier = 2;
    }
    const bool protection = gs.ch.timers[PROT] > 0;
    int16_t roll = rnd(20);
    int to_hit = roll - 1 + gs.monster_level - gs.ch.items[ARMOR] - gs.ch.items[SHIELD] + blow.to_hit;
    // Protection from evil holds off the spectre, the vampire and the demon.
    if ((kind == SPECTRE || kind == VAMPIRE || kind == DEMON) && protection) to_hit -= 6;
    if (to_hit < 10) {
        con_puts("it missed...");
        pause_short();
    } else {
        int16_t base = rnd(8);
        int16_t strength = rnd(static_cast<int16_t>(2 * gs.monster_level));
        int16_t damage = static_cast<int16_t>(base + strength * blow.multiplier);
        con_printf("it does %u points damage\n", as_unsigned(damage));
        lose_hp(damage);
        if (!gs.player_dead) {
            int16_t drain = rnd(10);
            if (drain <= blow.drain && !protection) {
                drain_level();
            } else {
                int16_t paralysis = rnd(10);
                if (paralysis <= blow.paralysis) {
                    con_clear_messages();
                    con_puts("you're parylized\n");
                    pause_short();
                    monster_attack();
                }
            }
        }
    }
    pause_short();
}
