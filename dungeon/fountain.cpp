// The fountain: the darker its water, the less it heals and the more it harms.
#include "combat/melee.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/map_view.h"
#include "dungeon/places.h"
#include "game/chronicle.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

// Indexed by the colour visit_fountain draws; a later entry heals less often and poisons more
// often.
static const char* const water_colour[5] = {"white", "green", "clear", "red", "black"};

static void drink_well(int16_t colour) {
    int16_t level = gs.ch.dungeon_level;
    int16_t heals = rnd(100);
    // With colour c, a roll up to 100 - 15c heals; failing that, a roll under 15c poisons. Red (3)
    // heals on 55 or less, then poisons under 45, and otherwise turns to experience.
    if (heals <= 100 - 15 * colour) {
        con_puts("you feel better\n");
        pause_short();
        // Healing and poison both roll rnd of three times the dungeon level, which is rnd(12) on
        // level 4.
        int16_t h = rnd(static_cast<int16_t>(3 * level));
        con_printf("you heal %u points\n", as_unsigned(h));
        heal(h);
        return;
    }
    int16_t poisons = rnd(100);
    if (poisons < 15 * colour) {
        con_puts("it's poison!!!\n");
        int16_t d = rnd(static_cast<int16_t>(3 * level));
        con_printf("you lose %u hit points\n", as_unsigned(d));
        chronicle_harm(HARM_POISON);
        lose_hp(d);
        return;
    }
    fountain_experience();
}

static void drink_strange() {
    int16_t r = rnd(10);
    // Each outcome needs the earlier rolls to fail: refreshed, then drunk, then dispossessed, and
    // the surge only when all three fail.
    if (r >= 5) {
        con_puts("you feel refreshed!");
        pause_short();
        return;
    }
    r = rnd(10);
    if (r >= 6) {
        con_puts("you feel refreshed!");
        pause_short();
        con_clear_messages();
        con_puts("actually you're drunk!!");
        add_timer(DRNK, 12);
        pause_short();
        return;
    }
    r = rnd(10);
    if (r >= 6) {
        con_puts("you have been disposessed!!");
        // Every item is zeroed, so the screen is cleared and the status, map and pursuit column
        // are redrawn.
        for (int16_t& item : gs.ch.items) item = 0;
        pause_short();
        con_clear_screen();
        draw_status();
        draw_map(true);
        draw_pursuit_column();
        return;
    }
    con_puts("magical power surges through your body\n");
    int16_t more = rnd(static_cast<int16_t>(4 * gs.ch.dungeon_level));
    // The surge may go beyond the maximum.
    gs.ch.spell_units = static_cast<int16_t>(gs.ch.spell_units + more);
    con_printf("you now have %u spells\n", as_unsigned(gs.ch.spell_units));
    draw_su();
    pause_short();
}

void visit_fountain() {
    int16_t colour = static_cast<int16_t>(rnd(5) - 1);
    con_clear_messages();
    con_puts("you have found a fountain\n");
    con_printf("with running %s water\n", water_colour[colour]);
    con_puts("<ret> to drink some:");
    uint8_t key = get_key_timed();
    con_clear_messages();
    // Messages are cleared first, so a refusal also leaves the message area empty.
    if (key != CHAR_ENTER) return;
    int16_t r = rnd(10);
    if (r <= 6) {
        drink_well(colour);
    } else {
        drink_strange();
    }
}

void fountain_experience() {
    // Gain or loss is a coin toss over the same amount, up to 500 times the level; check_level
    // then sees the new total.
    int16_t a = rnd(static_cast<int16_t>(500 * gs.ch.dungeon_level));
    int16_t gained = rnd(2);
    if (gained == 1) {
        con_printf("you just gained %u experience points", as_unsigned(a));
        gs.ch.experience += a;
    } else {
        con_printf("you just lost %u experience points", as_unsigned(a));
        gs.ch.experience -= a;
    }
    pause_short();
    check_level();
}
