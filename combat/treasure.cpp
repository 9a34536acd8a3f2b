// The treasure check: piles, magic items and chests, trapped or not.
#include "combat/encounter.h"
#include "combat/melee.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/map_view.h"
#include "game/chronicle.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

// Treasure kind 0, the first name in treasure_name; only its pile may hide an item.
constexpr int16_t REFUSE = 0;

// Rolls once a turn whether treasure turns up, sets gs.treasure_level and gs.treasure_trapped for
// the find functions, then picks one of them.
void treasure_check() {
    // The phase moves on first, so every return below leaves the turn at the location phase.
    gs.turn_phase = PHASE_LOCATION;
    // After a fight treasure is likelier: 6 in 10 instead of 1 in 5.
    int16_t spoils = rnd(2);
    if (spoils == 1 || !gs.monster_fought) {
        int16_t found = rnd(5);
        if (found != 5) {
            // monster_fought is cleared on every path, so the next check starts as after no fight.
            gs.monster_fought = 0;
            return;
        }
    }
    // A fought monster's level sets the treasure level, otherwise the dungeon level: a level-3
    // monster on dungeon level 1 gives treasure level 3.
    gs.treasure_level = gs.monster_fought ? gs.monster_level : gs.ch.dungeon_level;
    gs.monster_fought = 0;
    // Only 18, 19 or 20 traps it: 3 in 20.
    int16_t trap = rnd(20);
    gs.treasure_trapped = trap > 17;
    // Rolls 1 to 7 give a pile, 7 in 10; the other 3 in 10 split evenly between an item and a
    // chest.
    int16_t sort = rnd(10);
    if (sort <= 7) {
        find_pile();
        return;
    }
    int16_t which = rnd(2);
    if (which == 1)
        find_item();
    else
        find_chest();
}

// The detect traps spell warns of a trap, nine times in ten.
static void warn_of_trap() {
    // Silent unless the treasure is trapped and the detect traps timer is still running.
    if (!gs.treasure_trapped || gs.ch.timers[DTRP] <= 0) return;
    int16_t missed = rnd(10);
    if (missed != 10) con_puts("\nyou detect traps! ");
}

static void take_gold(double amount) {
    gs.ch.gold += amount;
    draw_status();
    pause_short();
}

void find_pile() {
    // kind runs 0 to NUM_TREASURES-1 and picks both the picture and the name.
    int16_t kind = static_cast<int16_t>(rnd(NUM_TREASURES) - 1);
    show_treasure_picture(kind);
    con_clear_messages();
    con_printf("you see some %s\n<ret> to pick up: ", treasure_name[kind]);
    warn_of_trap();
    // Only Enter takes the pile; any other key leaves it.
    if (get_key_timed() != CHAR_ENTER) {
        con_puts("leave it");
        pause_short();
        return;
    }
    con_puts("snarf it\n");
    pause_brief();
    remove_treasure_picture();
    if (gs.treasure_trapped) {
        con_clear_messages();
        con_puts("it's trapped!\n");
        // The trap does 1 to three times the treasure level: up to 9 at level 3.
        int16_t hurt = rnd(static_cast<int16_t>(3 * gs.treasure_level));
        chronicle_harm(HARM_TRAP);
        suffer(hurt);
        pause_short();
    }
    // A trap may have killed the player; then no gold is added.
    if (gs.player_dead) return;
    // Refuse (kind 0) is worth exactly 1.
    double worth = rnd_real(gs.treasure_level * 200.0 * kind);
    con_clear_messages();
    con_printf("it's worth %.0f gold", worth);
    take_gold(worth);
    if (kind == REFUSE) {
        int16_t hidden = rnd(5);
        if (hidden == 5) find_item();
    }
    // Half the time, taking a pile brings back the nearest pursuer, if there is one.
    int16_t caught = rnd(2);
    if (caught == 2) pop_pursuer();
}

void find_item() {
    // The bonus is rolled for every item, but shown and stored only for the bonus slots.
    int16_t slot = static_cast<int16_t>(rnd(NUM_ITEMS) - 1);
    int16_t bonus = rnd_bonus(static_cast<int16_t>(gs.treasure_level + 1));
    show_item_picture(slot);
    con_clear_messages();
    con_puts("you see a ");
    // Scrolls and potions are counted, the rest carry a bonus.
    if (slot > RING_PROTECTION)
        con_printf("%s\n", item_name[slot]);
    else
        con_printf("%s + %d\n", item_name[slot], bonus);
    con_puts("<ret> to pick it up:");
    if (get_key_timed() != CHAR_ENTER) {
        con_puts("leave it");
        pause_brief();
        return;
    }
    remove_treasure_picture();
    // Only a trapped sword turns on the player; any other item is taken whole.
    if (slot == SWORD && gs.treasure_trapped) {
        con_puts("\nit's a hostile sword!!\n");
        chronicle_harm(HARM_TRAP);
        suffer_random(1);
        return;
    }
    con_puts("\nit's yours!");
    // A new bonus item replaces the one carried, even a better one.
    if (slot > RING_PROTECTION)
        gs.ch.items[slot]++;
    else
        gs.ch.items[slot] = bonus;
    draw_status();
}

void find_chest() {
    show_chest_picture();
    con_clear_messages();
    con_puts("you have found a treasure chest!!\n");
    con_puts("<ret> to open it:");
    warn_of_trap();
    if (get_key_timed() != CHAR_ENTER) {
        con_puts("ignore it");
        return;
    }
    con_puts("open it");
    pause_brief();
    // The blast comes before the contents, and a death stops here with nothing taken.
    if (gs.treasure_trapped) {
        con_clear_messages();
        con_puts("chest explodes!!!!!\n");
        // The dungeon level, not the treasure level, sets the blast.
        chronicle_harm(HARM_TRAP);
        suffer_random(static_cast<int16_t>(2 * gs.ch.dungeon_level));
        pause_short();
        if (gs.player_dead) return;
    }
    remove_treasure_picture();
    con_clear_messages();
    double level = gs.treasure_level;
    // The amount grows with the square of the treasure level: level 2 draws from rnd_real(4000),
    // level 5 from 25000.
    double amount = rnd_real(level * level * 1000.0);
    int16_t cobwebs = rnd(10);
    // One chest in ten is empty and gives neither gold nor items.
    if (cobwebs == 10) {
        con_puts("inside, there is only cobwebs...");
        pause_short();
        return;
    }
    con_printf("inside is %.0f gold pieces!", amount);
    take_gold(amount);
    // Each 2 adds one more item: none half the time, one a quarter of the time, two an eighth, and
    // so on.
    for (int16_t more = rnd(2); more == 2; more = rnd(2)) find_item();
}
