/*
 * Changes the character's hit points and level and decides when it dies. suffer and lose_hp both
 * subtract hit points and redraw them: suffer marks the death with its own message, and lose_hp
 * does it through you_died. heal caps at hp_max. check_level compares experience with
 * level_threshold, which doubles from 2000 for each level, and moves the level, hit points and
 * spell units one step up or down. It ends the character when it drops below level 1.
 */
#include "game/damage.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/chronicle.h"
#include "game/random.h"
#include "game/state.h"
#include "game/status.h"

// The double one unit in the last place below 0.1: with whole amounts of
// experience the level-up test means "above the threshold".
static constexpr double LEVEL_UP_MARGIN = 0.09999999999999999;
static_assert(LEVEL_UP_MARGIN < 0.1);

static void add_hp(int16_t n) {
    gs.ch.hp = static_cast<int16_t>(gs.ch.hp + n);
}

void suffer(int16_t n) {
    con_printf("you suffer %d hit points\n", n);
    add_hp(static_cast<int16_t>(-n));
    draw_hp();
    if (gs.ch.hp <= 0) {
        pause_short();
        gs.player_dead = 1;
        con_clear_messages();
        con_puts("your life has been terminated\n");
        pause_short();
    }
}

void suffer_random(int16_t n) {
    // rnd(6n) gives 1..6n, for example 1..18 for n = 3.
    int16_t points = rnd(static_cast<int16_t>(6 * n));
    suffer(points);
}

void lose_hp(int16_t n) {
    add_hp(static_cast<int16_t>(-n));
    draw_hp();
    pause_short();
    if (gs.ch.hp < 1) you_died();
}

void heal(int16_t n) {
    add_hp(n);
    if (gs.ch.hp > gs.ch.hp_max) gs.ch.hp = gs.ch.hp_max;
    draw_hp();
    pause_short();
    if (gs.in_melee == 1) con_clear_messages();
}

// The character is dead from the message on: a hang-up in the pause after
// it must not keep it.
void you_died() {
    con_clear_messages();
    con_puts("you died!\n");
    gs.player_dead = 1;
    pause_short();
}

double level_threshold(int16_t level) {
    if (level == 0) return 0.0;
    double threshold = 2000.0;
    // From level 1 the next level needs 2000, from level 2 it needs 4000, from level 3 it needs
    // 8000.
    for (int16_t i = 1; i < level; i++) threshold *= 2.0;
    return threshold;
}

// At most one level up and one level down per call.
void check_level() {
    CharacterRecord& ch = gs.ch;
    // With whole experience, 2000 tests as 1999.9 and fails while 2001 passes, so the margin turns
    // >= into >.
    if (ch.experience - LEVEL_UP_MARGIN >= level_threshold(ch.char_level)) {
        con_clear_messages();
        con_puts("you went up a level!\n");
        ch.char_level++;
        int16_t gain = rnd(ch.stats[CON]);
        add_hp(gain);
        ch.hp_max = static_cast<int16_t>(ch.hp_max + gain);
        // Experience beyond the next step is lost.
        double next = level_threshold(ch.char_level);
        // For example, level 1 with 5000 rises to 2; the next step is 4000, so experience becomes
        // 3999.
        if (ch.experience > next) ch.experience = next - 1.0;
        // Going up adds the new level to the spell units, and going down subtracts the level
        // before lowering it, so a rise followed by a fall cancels out.
        ch.spell_units = static_cast<int16_t>(ch.spell_units + ch.char_level);
        ch.spell_units_max = static_cast<int16_t>(ch.spell_units_max + ch.char_level);
        draw_status();
        con_clear_messages();
        con_printf("you gain %u hit points\n", as_unsigned(gain));
        pause_short();
    }
    if ((ch.char_level > 1 && level_threshold(static_cast<int16_t>(ch.char_level - 1)) > ch.experience) ||
        ch.experience < 0.0) {
        con_clear_messages();
        con_puts("you go down a level!\n");
        int16_t loss = rnd(ch.stats[CON]);
        add_hp(static_cast<int16_t>(-loss));
        ch.hp_max = static_cast<int16_t>(ch.hp_max - loss);
        ch.spell_units_max = static_cast<int16_t>(ch.spell_units_max - ch.char_level);
        ch.spell_units = static_cast<int16_t>(ch.spell_units - ch.char_level);
        if (ch.spell_units < 0) ch.spell_units = 0;
        ch.char_level--;
        draw_status();
        con_clear_messages();
        con_printf("you lose %u hit points\n", as_unsigned(loss));
        pause_short();
        // Level 0 or no hit points ends the character; the chronicle learns that the level was
        // lost before the death is set.
        if (ch.char_level < 1 || ch.hp < 1) {
            chronicle_level_lost();
            you_died();
        }
    }
}
