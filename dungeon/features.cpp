/*
 * Carries out what happens when the player arrives at a place. enter_location reads the feature
 * here and the one below from the neighbourhood filled at the start of the turn, and hands off to
 * one handler. Handlers that move the player change the level or position in gs.ch and set
 * PHASE_START_TURN, so the next turn rebuilds the view; the others leave PHASE_COMMAND.
 * read_number gathers typed numbers for the cube and the altar.
 */
#include "dungeon/features.h"

#include <cstdlib>

#include "console/effects.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/generator.h"
#include "dungeon/inn.h"
#include "dungeon/map_view.h"
#include "dungeon/places.h"
#include "game/chronicle.h"
#include "game/commands.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"

void enter_location() {
    // Set before any handler runs, so one that moves the player can replace it with
    // PHASE_START_TURN.
    gs.turn_phase = PHASE_COMMAND;
    // Entry 5 is the player's own place, row 1 column 1 of the 4 x 4 window.
    gs.here_feature = feature_of(gs.neighbourhood[5]);
    gs.below_feature = feature_of(static_cast<Cell>(gs.cell_below));
    if (gs.here_feature == FEATURE_NONE && gs.below_feature != FEATURE_STAIRS) return;
    show_feature_picture(gs.here_feature, gs.below_feature);
    switch (gs.here_feature) {
        case FEATURE_NONE: visit_stairs(); break;  // the top of a stairway from below
        case FEATURE_ELEVATOR: use_elevator(); break;
        case FEATURE_PIT: visit_pit(); break;
        case FEATURE_TELEPORTER: use_teleporter(); break;
        case FEATURE_STAIRS: visit_stairs(); break;
        case FEATURE_ALTAR: visit_altar(); break;
        case FEATURE_FOUNTAIN: visit_fountain(); break;
        case FEATURE_CUBE: visit_cube(); break;
        case FEATURE_THRONE: visit_throne(); break;
        case FEATURE_SAFE: visit_safe(); break;
        default: break;
    }
}

void use_elevator() {
    con_clear_messages();
    con_puts("you feel heavy for a moment");
    // cell_at turns any elevator on level 1 into a stairway, so this never goes from level 1 to 0.
    gs.ch.dungeon_level--;
    gs.turn_phase = PHASE_START_TURN;
    play_effect(1);
    pause_short();
}

static void go_down() {
    gs.ch.dungeon_level++;
    gs.turn_phase = PHASE_START_TURN;
}

void visit_pit() {
    con_clear_messages();
    con_puts("you see a pit\n");
    if (gs.ch.timers[LEVT] > 0) {
        con_puts("you are hovering over the pit\n");
    } else {
        int16_t roll = rnd(20);
        // Falls when the roll reaches dexterity plus the boots: with DEX 14 and boots 1, a roll of
        // 15 or more.
        if (roll >= gs.ch.stats[DEX] + gs.ch.items[ELVEN_BOOTS]) {
            con_puts("you fall in!!\n");
            chronicle_harm(HARM_PIT);
            suffer_random(3);
            go_down();
            pause_short();
            return;
        }
    }
    con_puts("do you want to descend?");
    // Only 'y' descends; any other key, a timeout included, stays.
    if (get_key_timed() == 'y') {
        con_puts("yes");
        go_down();
    } else {
        con_puts("no");
    }
}

void visit_stairs() {
    // Up needs a stairway here; down needs one on the place below.
    bool up = gs.here_feature == FEATURE_STAIRS;
    bool down = gs.below_feature == FEATURE_STAIRS;
    con_clear_messages();
    con_puts("you have found a stairway\n");
    if (gs.ch.dungeon_level == 1 && up) {
        con_puts("you see ");
        con_puts_hi("light");
        con_puts(" above\n");
    }
    con_puts("do you want to ");
    if (up) {
        con_puts("go ");
        con_puts_hi("u");
        con_puts("p, ");
    }
    if (down) {
        con_puts("go ");
        con_puts_hi("d");
        con_puts("own, ");
    }
    con_puts("\nor ");
    con_puts_hi("s");
    con_puts("tay on the same level? ");
    for (;;) {
        uint8_t k = get_key_timed();
        // A timeout stays put; a key naming a way that is not open flashes and asks again.
        if (k == 's' || k == KEY_TIMEOUT) {
            con_puts("stay");
            return;
        }
        if (k == 'u' && up) {
            con_puts("up");
            gs.ch.dungeon_level--;
            gs.turn_phase = PHASE_START_TURN;
            // Above level 1 is the town: the inn puts the player back on level 1.
            if (gs.ch.dungeon_level == 0) visit_inn();
            return;
        }
        if (k == 'd' && down) {
            con_puts("down");
            go_down();
            return;
        }
        flash_query();
    }
}

// The magnitude of a 16-bit value (-32768 counts as 32768), brought into 0..200.
static int16_t fold(int16_t v) {
    int m = std::abs(static_cast<int>(v));
    while (m > 200) m -= 200;
    return static_cast<int16_t>(m);
}

// One teleporter jump: the level first takes the parity of y, then the place
// is scrambled in wrapping 16-bit arithmetic.
void teleport_jump() {
    int16_t level = gs.ch.dungeon_level, x = gs.ch.pos_x, y = gs.ch.pos_y;
    // This leaves y + level even. The level moves down only when it is even and up only when it is
    // odd, so a level in 1..50 stays in 1..50. Example: level 3, x 10, y 4 gives level 4, x2 94
    // and y2 1626, folded to place 94, 26.
    if ((y + level) & 1) level = static_cast<int16_t>(y & 1 ? level - 1 : level + 1);
    int16_t x2 = static_cast<int16_t>(x + 8 * level + 13 * y);
    int16_t y2 = static_cast<int16_t>(y + 6 * level + 17 * x2);
    gs.ch.pos_x = fold(x2);
    gs.ch.pos_y = fold(y2);
    gs.ch.dungeon_level = level;
}

void use_teleporter() {
    con_clear_messages();
    con_puts("zzapp!! you've been teleported...\n");
    play_effect(51);
    do {
        teleport_jump();
    } while (rnd(5) == 5);
    gs.turn_phase = PHASE_START_TURN;
}

// The fraction dropped, and held within the 16-bit range.
static int16_t to_int16(double v) {
    if (v > 32767.0) return 32767;
    if (v < -32767.0) return -32767;
    // The cast drops the fraction toward zero: -3.7 gives -3.
    return static_cast<int16_t>(v);
}

void visit_cube() {
    con_clear_messages();
    con_puts("you see a large gray misty cube\n");
    con_puts("<ret> to walk in:");
    if (get_key_timed() != CHAR_ENTER) return;
    int16_t target = 0;
    while (target == 0) {
        int16_t chance = rnd(10);
        // Low rolls pick the level without asking.
        if (chance <= 2) {
            target = rnd(50);
            continue;
        }
        con_puts("\na number from 1 to 50:");
        int16_t n = to_int16(read_number());
        // Zero, which an empty or sign-only entry also gives, leaves the choice to chance; the
        // loop ends only on a non-zero target.
        if (n == 0) {
            target = rnd(50);
        } else if (n < 1 || n > 50) {
            con_puts("\nno you fool!!");
            pause_short();
            con_clear_messages();
        } else {
            target = n;
        }
    }
    con_clear_map();
    con_home();
    con_puts("\n\n you float\n");
    con_puts("     in space....");
    gs.ch.dungeon_level = target;
    pause_short();
    gs.turn_phase = PHASE_START_TURN;
}

double read_number() {
    constexpr int MAX_CHARS = 20;
    char typed[MAX_CHARS];
    int count = 0;
    for (;;) {
        uint8_t k = get_key_timed();
        // Return, line feed or a timeout ends the entry, even an empty one.
        if (k == CHAR_ENTER || k == 10 || k == KEY_TIMEOUT) break;
        if (k == CHAR_BACKSPACE) {
            if (count > 0) {
                con_puts("\b \b");
                count--;
            }
            continue;
        }
        // Digits stop at 20, the buffer's size; a sign is kept only as the first character.
        bool digit = k >= '0' && k <= '9' && count < MAX_CHARS;
        bool sign = (k == '+' || k == '-') && count == 0;
        if (!digit && !sign) continue;
        con_putc(k);
        typed[count++] = static_cast<char>(k);
    }
    bool negative = count > 0 && typed[0] == '-';
    int i = count > 0 && (typed[0] == '-' || typed[0] == '+') ? 1 : 0;
    double value = 0.0;
    // Example: "-42" skips the sign, builds 4 then 42, and returns -42.
    for (; i < count; i++) value = value * 10.0 + (typed[i] - '0');
    return negative ? -value : value;
}
