// The spells of levels 4 to 6: the heavy combat spells, the spells that move
// the character (refused in a melee), and the long timers.
#include <cstring>

#include "combat/encounter.h"
#include "combat/melee.h"
#include "console/effects.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dungeon/features.h"
#include "dungeon/map_view.h"
#include "game/chronicle.h"
#include "game/commands.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"
#include "spells/casting.h"

// The moving spells stay within these bounds and never look at the maze.
constexpr int16_t EDGE = 200;
// The deepest level teleport accepts; level 1 is the top.
constexpr int16_t DEEPEST = 50;

// Both ends count: 0 and 200 are on the map, and 201 and -1 are not.
static bool on_map(int x) { return x >= 0 && x <= EDGE; }

struct Step {
    uint8_t key;
    const char* name;
    int16_t dx, dy;
};
// Keys w, x, a and d, in screen terms: y grows toward the south.
static const Step STEPS[4] = {{'w', "north", 0, -1}, {'x', "south", 0, 1}, {'a', "west", -1, 0}, {'d', "east", 1, 0}};

static void pass_wall() {
    if (not_in_melee()) return;
    con_puts("direction>");
    int i = -1;
    // The loop waits for one of the four keys; a timeout leaves with nothing moved, and any other
    // key flashes the prompt.
    while (i < 0) {
        uint8_t k = get_key_timed();
        if (k == KEY_TIMEOUT) return;
        for (int j = 0; j < 4; j++)
            if (STEPS[j].key == k) i = j;
        if (i < 0) flash_query();
    }
    const Step& s = STEPS[i];
    // Only the map bounds are checked, so the step goes through whatever wall is there.
    if (!on_map(gs.ch.pos_x + s.dx) || !on_map(gs.ch.pos_y + s.dy)) {
        con_puts("only stone there....");
        pause_short();
        return;
    }
    // Teleport and word of recall do the same after moving the character.
    gs.turn_phase = PHASE_START_TURN;
    // Effects 411 to 414 follow the order of STEPS: north, south, west, east.
    play_effect(411 + i);
    con_puts(s.name);
    gs.ch.pos_x = static_cast<int16_t>(gs.ch.pos_x + s.dx);
    gs.ch.pos_y = static_cast<int16_t>(gs.ch.pos_y + s.dy);
}

// Truncated toward zero; far answers are held at the 16-bit limits, which lie
// beyond every bound anyway.
static int16_t whole16(double v) {
    // The double is clamped before it is cast to int16_t. Any clamped value then fails the edge or
    // depth checks in teleport.
    if (v > 32767.0) return 32767;
    if (v < -32767.0) return -32767;
    return static_cast<int16_t>(v);
}

static void teleport() {
    if (not_in_melee()) return;
    double north, east, up;
    for (;;) {
        con_puts("+north/-south:");
        north = read_number();
        con_puts("\n+east/-west:");
        east = read_number();
        con_puts("\n+up/-down:");
        up = read_number();
        // A level counts as five places.
        double distance = sqrt_approx(east * east + north * north + 25.0 * up * up) - 0.05;
        con_clear_messages();
        if (distance <= 5 * gs.ch.char_level) break;
        con_puts("too far...try again");
        pause_short();
        con_clear_messages();
    }
    int16_t x = whole16(gs.ch.pos_x + east);
    // North lowers y, and up lowers the level number. Going up from level 1 reaches z 0, which the
    // thin-air check refuses.
    int16_t y = whole16(gs.ch.pos_y - north);
    int16_t z = whole16(gs.ch.dungeon_level - up);
    // This is tested before the thin-air case, so a target past the edges or below DEEPEST reports
    // stone.
    if (!on_map(x) || !on_map(y) || z > DEEPEST) {
        con_puts("only stone there...the spell fails..");
        pause_short();
        return;
    }
    if (z < 1) {
        con_puts("only thin air...the spell fails..");
        pause_short();
        return;
    }
    gs.ch.pos_x = x;
    gs.ch.pos_y = y;
    gs.ch.dungeon_level = z;
    play_effect(51);
    con_clear_messages();
    con_puts_hi("&&&poof!&&&");
    pause_short();
    gs.turn_phase = PHASE_START_TURN;
}

// Wall of fire and prismatic wall: the monster is gone, without experience and
// without following the character.
static void send_monster_away() {
    con_printf("the %s is gone", monster_name[gs.monster_kind]);
    clear_monster_line();
    remove_monster_picture();
    // A non-zero melee_over ends the melee; monster_dies is not called.
    gs.melee_over = 1;
    pause_short();
}

static void wall_of_fire() {
    play_effect(55);
    con_puts("wwhhooooosshhh!!!\n");
    con_puts("a wall of fire appears about you\n");
    pause_short();
    if (combat_spell_wasted()) return;
    con_clear_messages();
    int16_t roll = rnd(10);
    // A roll under 5 lets the monster through, taking rnd(12) + 8 damage; any other roll sends it
    // away.
    if (roll < 5) {
        con_printf("the %s walks through!!\n", monster_name[gs.monster_kind]);
        spell_damage(static_cast<int16_t>(rnd(12) + 8));
        return;
    }
    send_monster_away();
}

static void plague() {
    if (combat_spell_wasted() || undead_already_dead()) return;
    con_printf("black death for the %s\n", monster_name[gs.monster_kind]);
    pause_short();
    con_clear_messages();
    int16_t wis = gs.ch.stats[WIS];
    int16_t immunity = rnd(100);
    // For example, with WIS 14 the monster is immune when the roll exceeds 70. Otherwise it dies
    // when rnd(200) is under 142, and on any other roll the spell kills the character.
    if (immunity > 5 * wis) {
        con_puts("it is immune!");
        pause_short();
        return;
    }
    int16_t death = rnd(200);
    if (death < 3 * wis + 100) {
        play_effect(56);
        monster_dies();
        return;
    }
    con_puts("the spell backfires!!\n");
    pause_short();
    // The backfire is recorded in the chronicle before you_died.
    chronicle_harm(HARM_BACKFIRE);
    you_died();
}

static void holy_symbol() {
    con_goto(21, 20);
    play_effect(63);
    // The symbol spins in place and ends blank.
    for (const char* frame = "!@#$%^& "; *frame; frame++) {
        con_putc(*frame);
        con_putc('\b');
        pause_brief();
    }
    con_clear_messages();
    // The animation plays even when there is no monster to hit.
    if (combat_spell_wasted()) return;
    // The symbol fails only when rnd(10) gives exactly 10.
    if (rnd(10) != 10) {
        monster_dies();
        return;
    }
    con_printf("the %s doesn't see...\n", monster_name[gs.monster_kind]);
    pause_short();
}

static void word_of_recall() {
    if (not_in_melee()) return;
    // Every item the character carries is cleared.
    std::memset(gs.ch.items, 0, sizeof gs.ch.items);
    con_puts("***zap!!***");
    pause_short();
    // The start of level 1, at the stairway to the town.
    gs.ch.pos_x = 39;
    gs.ch.pos_y = 11;
    gs.ch.dungeon_level = 1;
    // The whole screen is redrawn around the character's new place.
    con_clear_screen();
    draw_status();
    draw_pursuit_column();
    gs.turn_phase = PHASE_START_TURN;
}

void level4_spell(int number) {
    switch (number) {
    case 1: pass_wall(); break;
    case 2:  // fireball
        play_effect(42);
        con_puts("whoooooshh!!!\n");
        if (combat_spell_wasted()) return;
        con_printf("the %s is burning!\n", monster_name[gs.monster_kind]);
        pause_short();
        pause_short();
        spell_damage(static_cast<int16_t>(rnd(static_cast<int16_t>(12 * gs.ch.char_level)) + 15));
        break;
    case 3:  // cause serious wounds
        if (combat_spell_wasted()) return;
        spell_damage(static_cast<int16_t>(rnd(32) + 10));
        break;
    case 4:  // flesh to stone
        if (combat_spell_wasted()) return;
        // A roll above 6 leaves the monster untouched.
        if (rnd(10) > 6) {
            con_printf("the %s isn't affected\n", monster_name[gs.monster_kind]);
            pause_short();
            return;
        }
        play_effect(44);
        con_puts("one stone statue....\n");
        monster_dies();
        break;
    case 5: add_timer(FEAR, 30); break;
    case 6:  // finger of death
        con_puts("die!!!!!!\n");
        if (combat_spell_wasted() || undead_already_dead()) return;
        // For example, monster level 5 and character level 6 give 20 + 30 - 18 = 32, so a roll
        // above 32 kills. A higher character level lowers the bar.
        if (rnd(100) > 4 * gs.monster_level + 30 - 3 * gs.ch.char_level) {
            play_effect(46);
            monster_dies();
            return;
        }
        con_printf("the %s laughs!\n", monster_name[gs.monster_kind]);
        pause_short();
        break;
    default: break;
    }
}

void level5_spell(int number) {
    switch (number) {
    case 1: teleport(); break;
    case 2: add_timer(ASTW, 16); break;
    case 3:  // power word kill
        con_puts("qwerty!!!!\n");
        if (combat_spell_wasted() || undead_already_dead()) return;
        // The word kills on any rnd(20) above 7.
        if (rnd(20) > 7) {
            monster_dies();
            return;
        }
        con_printf("the %s doesn't hear...", monster_name[gs.monster_kind]);
        pause_short();
        break;
    case 4:  // ice storm
        play_effect(54);
        con_puts("brrrr!!!!\n");
        pause_short();
        if (combat_spell_wasted()) return;
        // The ice storm does a fixed 60 points, whatever the levels.
        spell_damage(60);
        break;
    case 5: wall_of_fire(); break;
    case 6: plague(); break;
    default: break;
    }
}

void level6_spell(int number) {
    switch (number) {
    case 1:  // time stop
        // Time stop has no guard: it ends any melee and starts the TMST timer for 20.
        con_puts("time is frozen, monsters cannot\nattack you");
        play_effect(61);
        pause_short();
        add_timer(TMST, 20);
        clear_monster_line();
        gs.melee_over = 1;
        break;
    case 2: add_timer(RSED, 40); break;
    case 3: holy_symbol(); break;
    case 4: word_of_recall(); break;
    case 5:  // restoration
        con_puts("you feel better!");
        gs.ch.hp = gs.ch.hp_max;
        draw_hp();
        pause_short();
        // The messages are cleared only in a melee.
        if (gs.in_melee == 1) con_clear_messages();
        break;
    case 6:  // prismatic wall
        play_effect(66);
        con_puts("a shifting multi-colored wall appears\n");
        // The wall is shown before the guard, and the pause comes only when there is a monster.
        if (combat_spell_wasted()) return;
        pause_short();
        send_monster_away();
        break;
    default: break;
    }
}
