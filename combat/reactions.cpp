// A monster's first reaction to the character; charisma decides it.
#include "combat/reactions.h"

#include "combat/encounter.h"
#include "combat/melee.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/map_view.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

// Any monster may react like an elf, a hobbit or a dragon, one time in 60.
static bool acts_like(int16_t kind) {
    int16_t odd = rnd(60);
    return odd == 60 || gs.monster_kind == kind;
}

void choose_reaction() {
    int16_t charisma = gs.ch.stats[CHR];
    if (acts_like(ELF)) {
        int16_t liking = rnd(20);
        if (liking <= charisma) {
            likes_your_body();
            return;
        }
    }
    if (acts_like(HOBBIT)) {
        int16_t greed = rnd(100);
        if (greed >= 5 * charisma) {
            steals_item();
            return;
        }
    }
    if (acts_like(DRAGON)) {
        int16_t favour = rnd(100);
        if (30 * favour <= 100 * charisma) {
            gives_item();
            return;
        }
    }
    melee();
    gs.monster_fought = 1;
}

// The monster leaves without a fight.
static void monster_leaves() {
    draw_status();
    clear_monster_line();
    remove_monster_picture();
    pause_short();
}

void likes_your_body() {
    con_printf("the %s likes your body\n", monster_name[gs.monster_kind]);
    con_puts("it heals you to full strength\n");
    gs.ch.hp = gs.ch.hp_max;
    monster_leaves();
}

void steals_item() {
    con_printf("the %s makes a quick move\n", monster_name[gs.monster_kind]);
    // Summed wide: any sum above 0 means some slot holds at least 1.
    int carried = 0;
    for (int16_t n : gs.ch.items) carried += n;
    if (carried <= 0) {
        con_puts("you have nothing it wants to steal!\n");
        pause_short();
        clear_monster_line();
        remove_monster_picture();
        return;
    }
    int16_t slot;
    do slot = static_cast<int16_t>(rnd(NUM_ITEMS) - 1);
    while (gs.ch.items[slot] < 1);
    con_puts("it steals ");
    // A bonus item goes whole; of scrolls and potions one is taken.
    if (slot <= RING_PROTECTION) {
        con_printf("your %s\n", item_name[slot]);
        gs.ch.items[slot] = 0;
    } else {
        con_printf("a %s\n", item_name[slot]);
        gs.ch.items[slot]--;
    }
    monster_leaves();
}

void gives_item() {
    int16_t slot = static_cast<int16_t>(rnd(RING_PROTECTION + 1) - 1);
    int16_t& bonus = gs.ch.items[slot];
    // Nothing better to give: it fights, and the place does not count as fought over.
    if (bonus > gs.monster_level) {
        melee();
        return;
    }
    int16_t gain = rnd(static_cast<int16_t>(gs.monster_level - bonus));
    bonus = static_cast<int16_t>(bonus + gain);
    con_printf("the %s likes you!\n", monster_name[gs.monster_kind]);
    pause_short();
    con_clear_messages();
    con_printf("it gives you a %s +%u\n", item_name[slot], as_unsigned(bonus));
    monster_leaves();
}
