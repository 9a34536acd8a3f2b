// The small box with four coloured lights: four presses against box_code.
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/places.h"
#include "game/chronicle.h"
#include "game/commands.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

static const char button_key[] = "rygb";
static const char* const button_colour[4] = {"red", "yellow", "green", "blue"};

// The button of a key, or -1 for a key that is not a button.
static int button_of(uint8_t key) {
    for (int k = 0; k < 4; k++) {
        if (key == button_key[k]) return k;
    }
    return -1;
}

// Reads the button of one press; -1 when the player stops.
static int read_press() {
    for (;;) {
        con_clear_messages();
        con_puts("push ");
        con_puts_hi("r");
        con_puts("ed, ");
        con_puts_hi("g");
        con_puts("reen, ");
        con_puts_hi("y");
        con_puts("ellow, ");
        con_puts_hi("b");
        con_puts("lue\n or ");
        con_puts_hi("s");
        con_puts("top:");
        uint8_t key = get_key_timed();
        if (key == 's' || key == KEY_TIMEOUT) {
            con_puts("stop");
            pause_short();
            return -1;
        }
        int k = button_of(key);
        if (k >= 0) return k;
        flash_query();
    }
}

void visit_safe() {
    con_clear_messages();
    con_puts("you see a small box with four colored\n");
    con_puts("lights. ");
    con_puts_hi("p");
    con_puts("ush buttons or ");
    con_puts_hi("i");
    con_puts("gnore:");
    if (get_key_timed() != 'p') {
        con_puts("ignore");
        pause_short();
        return;
    }
    con_puts("push");
    pause_short();
    for (int i = 0; i < 4; i++) {
        int k = read_press();
        if (k < 0) return;
        con_printf("%s\n", button_colour[k]);
        pause_short();
        if (k != gs.ch.box_code[i]) {
            int16_t d = rnd(static_cast<int16_t>(2 * gs.ch.dungeon_level));
            con_puts("an electric bolt shoots through you!!\n");
            con_printf("you suffer %u points damage", static_cast<unsigned>(d));
            chronicle_harm(HARM_BOLT);
            lose_hp(d);
            return;
        }
    }
    con_puts("it opens!!!!");
    pause_short();
    // Taken in full: the square of a deep level does not fit in 16 bits.
    double level = gs.ch.dungeon_level;
    double worth = rnd_real(20000.0 * level * level);
    con_clear_messages();
    con_printf("inside you find jewels worth\n%14.0f in gold", worth);
    gs.ch.gold += worth;
    draw_status();
    // Every safe opens with the same code until one has been opened.
    for (int16_t& button : gs.ch.box_code) button = static_cast<int16_t>(rnd(4) - 1);
    pause_short();
}
