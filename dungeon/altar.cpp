// The holy altar: worship, donations, blessings and the undead it sends.
#include "combat/encounter.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/features.h"
#include "dungeon/places.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

// Turning away from the altar is punished seven times in ten.
static void refuse_worship() {
    int16_t r = rnd(10);
    if (r <= 7) altar_punishment();
}

void visit_altar() {
    con_clear_messages();
    con_puts("you have found a holy altar\n");
    con_puts("press <ret> to worship: ");
    if (get_key_timed() != CHAR_ENTER) return refuse_worship();
    con_puts("\npress <ret> to donate money: ");
    if (get_key_timed() != CHAR_ENTER) return refuse_worship();
    con_puts("\nhow much gold? ");
    double amount = read_number();
    if (amount > gs.ch.gold || amount < 0.0) {
        pause_short();
        con_clear_messages();
        con_puts("you don't have that much!");
        return altar_punishment();
    }
    gs.ch.gold -= amount;
    draw_status();
    con_clear_messages();
    // Too small a gift is taken all the same.
    if (amount < 50.0 * gs.ch.dungeon_level) return altar_punishment();

    // The chance of a blessing is the share of his gold the player gave.
    double held = gs.ch.gold + amount;
    int16_t t = rnd(1000);
    if (t > 1000.0 * amount / held) {
        con_puts("thank you for your donation");
        pause_short();
        return;
    }
    int16_t effect = static_cast<int16_t>(rnd(7) - 1);
    int16_t n = static_cast<int16_t>(100.0 * amount / held + 1.0);
    add_timer(effect, n);
    con_puts("you've been heard");
    pause_short();
}

void altar_punishment() {
    gs.monster_kind = 0;
    while (!is_undead(gs.monster_kind)) gs.monster_kind = static_cast<int16_t>(rnd(20) - 1);
    gs.monster_level = rnd_bonus(static_cast<int16_t>(2 * gs.ch.dungeon_level + 1));
    gs.monster_hp = rnd_monster_hp(static_cast<int16_t>(gs.monster_level * (gs.monster_kind + 1)));
    gs.monster_forced = 1;
    con_puts("\ndirty pagan trash!");
    pause_short();
    monster_check();
}
