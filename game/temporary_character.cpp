// TEMPORARY: stand-ins until character creation, the status panel and the
// character file are built. Only enough to walk through the play loop.
#include <cstring>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/char_file.h"
#include "game/character.h"
#include "game/state.h"
#include "game/status.h"

int create_character() {
    std::strcpy(gs.ch.char_name, "demo");
    gs.demo_mode = 1;
    gs.ch.char_level = 1;
    gs.ch.hp = gs.ch.hp_max = 10;
    return 1;
}

void read_name(char* buffer) {
    int count = 0;
    for (uint8_t k; (k = get_key()) != CHAR_ENTER;) {
        if (count < 40 && ((k >= '0' && k <= '9') || ((k | 32) >= 'a' && (k | 32) <= 'z'))) {
            con_putc(k);
            buffer[count++] = static_cast<char>(k);
        }
    }
    buffer[count] = '\0';
}

int read_character(const char*) {
    con_puts("Cannot find character file");
    pause_short();
    pause_short();
    return 0;
}

void draw_status() {}
