// TEMPORARY: stand-ins until character creation, the status panel, hit
// points and levels, and the character file are built. Only enough to walk
// through the play loop.
#include <cstring>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/char_file.h"
#include "game/character.h"
#include "game/damage.h"
#include "game/state.h"
#include "game/status.h"

// Fills in a fixed level-1 character with 10 hit points at x 39, y 11, in demo mode, and always
// reports success.
int create_character() {
    std::strcpy(gs.ch.char_name, "demo");
    gs.demo_mode = 1;
    gs.ch.char_level = gs.ch.dungeon_level = 1;
    gs.ch.hp = gs.ch.hp_max = 10;
    gs.ch.pos_x = 39;
    gs.ch.pos_y = 11;
    return 1;
}

void read_name(char* buffer) {
    int count = 0;
    for (uint8_t k; (k = get_key()) != CHAR_ENTER;) {
        // `k | 32` folds capital letters onto lower case, so both cases pass the range check.
        // Other keys are ignored, and at most 40 are kept, so `buffer` needs 41 bytes.
        if (count < 40 && ((k >= '0' && k <= '9') || ((k | 32) >= 'a' && (k | 32) <= 'z'))) {
            con_putc(k);
            buffer[count++] = static_cast<char>(k);
        }
    }
    buffer[count] = '\0';
}

// Uses at most 8 characters of the name, for example "adventurer" gives "adventur.plr".
std::string make_file_name(const char* name) { return std::string(name, strnlen(name, 8)) + ".plr"; }
int read_character(const char*) { return 0; }
int store_character() { return 0; }

void draw_status() {}
void draw_hp() {}
void draw_su() {}

void suffer(int16_t n) { lose_hp(n); }
void suffer_random(int16_t n) { lose_hp(n); }
void lose_hp(int16_t n) {
    gs.ch.hp = static_cast<int16_t>(gs.ch.hp - n);
    // Zero or fewer hit points marks the player dead.
    if (gs.ch.hp < 1) you_died();
}
void heal(int16_t n) {
    gs.ch.hp = static_cast<int16_t>(gs.ch.hp + n);
    if (gs.ch.hp > gs.ch.hp_max) gs.ch.hp = gs.ch.hp_max;
}
void you_died() { gs.player_dead = 1; }
// The threshold doubles with each level: level 1 needs 2000, level 3 needs 8000, and level 0 needs
// 0.
double level_threshold(int16_t level) { return level == 0 ? 0.0 : 2000.0 * (1 << (level - 1)); }
void check_level() {}
