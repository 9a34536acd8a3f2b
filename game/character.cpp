/*
 * Makes a new character. The attributes are rolled again until Enter is pressed, then a name is
 * read with read_name. The rest of the record is set to a fresh start. An empty name becomes
 * "demo" with demo_mode set. is_name_char is the rule for what a name may hold, and name_room cuts
 * a long name at the right edge of the screen row.
 */
#include "game/character.h"

#include <cstring>

#include "console/keyboard.h"
#include "console/panel/panel.h"
#include "console/screen.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

constexpr int NAME_MAX_CHARS = 40;

// Rolls the six attributes on three dice each and shows them beside their names.
static void roll_stats() {
    for (int i = 0; i < NUM_STATS; i++) {
        int16_t a = rnd(6);
        int16_t b = rnd(6);
        int16_t c = rnd(6);
        // Each attribute is the sum of three rnd(6) throws.
        gs.ch.stats[i] = static_cast<int16_t>(a + b + c);
        con_goto(static_cast<int16_t>(i + 1), 3);
        con_printf("%3u", as_unsigned(gs.ch.stats[i]));
    }
}

int create_character() {
    con_clear_screen();
    con_puts("<RET> to use stats\n");
    for (const char* name : stat_name) {
        con_puts(name);
        con_puts("\n");
    }
    // Any key, and the idle key after a while, rolls again.
    do {
        roll_stats();
    } while (get_key_timed() != CHAR_ENTER);

    con_clear_screen();
    con_puts("your name, noble sire? ");
    panel_expect({"type a name", "Backspace corrects", "Enter takes it", "Enter alone: the demonstration"});
    read_name(gs.ch.char_name);
    panel_expect({});
    gs.demo_mode = 0;
    if (gs.ch.char_name[0] == '\0') {
        std::strcpy(gs.ch.char_name, "demo");
        con_puts("demo");
        gs.demo_mode = 1;
    }

    CharacterRecord& ch = gs.ch;
    // Hit points start full at the CON value: CON 14 gives 14 of 14.
    ch.hp = ch.hp_max = ch.stats[CON];
    ch.safe_gold = ch.gold = 0.0;
    ch.char_level = ch.dungeon_level = 1;
    for (int16_t& item : ch.items) item = 0;
    for (int16_t& timer : ch.timers) timer = 0;
    // The safe's code is drawn as visit_safe draws it again after an opening, each button 0..3.
    for (int16_t& button : ch.box_code) button = static_cast<int16_t>(rnd(4) - 1);
    for (int16_t& kind : ch.pursuer_kind) kind = 0;
    ch.pos_x = 39;
    ch.pos_y = 11;
    ch.experience = 0.0;
    ch.spell_units = ch.spell_units_max = 1;
    return 1;
}

bool is_name_char(uint8_t k) {
    return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || (k >= '0' && k <= '9');
}

// A long name goes on being taken after its echo has reached the right edge
// of the screen; `shown` counts the characters echoed.
void read_name(char* buffer) {
    // buffer needs NAME_MAX_CHARS+1 bytes, because the terminator lands at index count, which is
    // at most 40.
    int count = 0;
    int shown = 0;
    for (;;) {
        uint8_t k = get_key();
        if (k == CHAR_ENTER) break;
        if (k == CHAR_BACKSPACE) {
            if (count > 0) {
                // A character is erased on screen only when it was echoed. With 5 columns left and
                // 8 typed, shown is 5 and count is 8, so the first three backspaces drop unseen
                // characters.
                if (count == shown) {
                    con_puts("\b \b");
                    shown--;
                }
                count--;
            }
        } else if (is_name_char(k) && count < NAME_MAX_CHARS) {
            if (screen.col < SCREEN_COLS) {
                con_putc(k);
                shown++;
            }
            buffer[count++] = static_cast<char>(k);
        }
    }
    buffer[count] = '\0';
}

int name_room(int after) {
    // Example: 10 columns left with after 5 gives room 5, so a 9-letter name is cut to 5. A
    // negative room gives 0.
    int room = SCREEN_COLS - screen.col - after;
    int length = static_cast<int>(strnlen(gs.ch.char_name, NAME_SIZE));
    return room < 0 ? 0 : room < length ? room : length;
}
