/*
 * Draws the character's status panel from columns 23 to 39 out of the global game state `gs.ch`.
 * Row 0 holds the name and level, rows 1 to 3 the six stats in two columns, rows 4 and 5 hit
 * points and spell units, and rows 6 and 7 experience and gold. The item list starts at row 8 and
 * can change length between calls. `draw_hp` and `draw_su` can also be called alone to redraw just
 * their row.
 */
#include "game/status.h"

#include <cstring>

#include "console/screen.h"
#include "game/state.h"

// Experience and gold switch to scientific notation when the whole number
// would no longer fit.
static void draw_amount(int16_t row, const char* label, double amount) {
    con_goto(row, 23);
    // Whole numbers up to 9999999 print plainly; from 10000000 on, for example 12345678, the value
    // prints as 1.23456780e+07.
    if (amount < 10000000.0)
        con_printf("%s %-14.0f", label, amount);
    else
        con_printf("%s %-14.8e", label, amount);
}

void draw_hp() {
    con_goto(4, 23);
    con_printf("HP %5d/%-5d", gs.ch.hp, gs.ch.hp_max);
}

void draw_su() {
    con_goto(5, 23);
    con_printf("SU %5d/%-5d", gs.ch.spell_units, gs.ch.spell_units_max);
}

void draw_status() {
    const CharacterRecord& ch = gs.ch;
    char name[9];
    // `char_name` may fill all 8 bytes with no terminator, so `strnlen` caps the length at 8 and
    // the 9-byte copy is always terminated.
    std::size_t len = strnlen(ch.char_name, 8);
    std::memcpy(name, ch.char_name, len);
    name[len] = '\0';
    con_goto(0, 23);
    con_printf("%-7sLVL %u\n", name, as_unsigned(ch.char_level));

    // Stat i and stat i+3 share row i+1, at columns 23 and 30.
    for (int i = 0; i < 3; i++) {
        con_goto(static_cast<int16_t>(i + 1), 23);
        con_printf("%3s %2u", stat_name[i], as_unsigned(ch.stats[i]));
        con_goto(static_cast<int16_t>(i + 1), 30);
        con_printf("%3s %2u", stat_name[i + 3], as_unsigned(ch.stats[i + 3]));
    }
    draw_hp();
    draw_su();
    draw_amount(6, "EX", ch.experience);
    draw_amount(7, "GD", ch.gold);

    int16_t row = 8;
    for (int s = 0; s < NUM_ITEMS; s++) {
        int16_t value = ch.items[s];
        // Items up to SHIELD always take a row, and the blanks cover an earlier bonus when the
        // value is no longer positive.
        if (s <= SHIELD) {
            con_goto(row++, 24);
            con_printf("%s", item_short_name[s]);
            if (value > 0)
                con_printf(" +%-3u", as_unsigned(value));
            else
                con_puts("      ");
        } else if (value > 0) {
            con_goto(row++, 24);
            // Items up to RING_PROTECTION show a bonus, and later ones show a count before the
            // name; items with no positive value take no row.
            if (s <= RING_PROTECTION)
                con_printf("%s +%-3u ", item_short_name[s], as_unsigned(value));
            else
                con_printf(" %u %s ", as_unsigned(value), item_short_name[s]);
        }
    }
    // Erases the old last line when the list has become one shorter.
    con_goto(row, 23);
    con_puts("               ");
}
