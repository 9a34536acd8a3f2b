/*
 * Tests level changes, hit point losses and healing on the headless platform. character() resets
 * the game and sets up a named character; next_rnd peeks at the coming random draw, so each
 * expectation can use the exact number the code under test will draw. Messages are read through a
 * Transcript, the panel through screen_cols, and pauses through the change in tick_count.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "tests/transcript.h"

// hp and hp_max start equal, and spell units start at 20, so a level change can be checked as 20
// plus or minus a level.
static void character(int16_t level, double experience, int16_t hp, int16_t con) {
    ASSERT_TRUE(headless_begin(""));
    std::snprintf(gs.ch.char_name, NAME_SIZE, "Ab");
    gs.ch.char_level = level;
    gs.ch.experience = experience;
    gs.ch.hp = gs.ch.hp_max = hp;
    gs.ch.stats[CON] = con;
    gs.ch.spell_units = gs.ch.spell_units_max = 20;
}

// The draw rnd(n) will give next, without taking it.
static int16_t next_rnd(int16_t n) {
    // Restoring the saved seed rewinds the generator, so the next rnd(n) made by the code under
    // test gives the same v.
    int32_t seed = gs.rnd_seed;
    int16_t v = rnd(n);
    rnd_set_seed(seed);
    return v;
}

TEST(Levels, ThresholdsDoubleFromTwoThousand) {
    // Level 0 is 0, and each level after it is 2000 doubled level-1 times: level 10 is 2000 * 512
    // = 1024000.
    const std::pair<int16_t, double> table[] = {{0, 0.0},     {1, 2000.0},     {2, 4000.0},          {3, 8000.0},
                                                {5, 32000.0}, {10, 1024000.0}, {20, 1048576000.0}};
    for (auto [level, threshold] : table) EXPECT_EQ(level_threshold(level), threshold) << level;
}

TEST(Levels, CheckLevelMovesAtMostOneStepEachWay) {
    struct Case {
        int16_t level;
        double experience;
        int16_t hp;
        int16_t level_after;
        double experience_after;
        int direction;  // +1 up, -1 down, 0 none
        bool dead;
    };
    // A level goes up when experience is above threshold(level), and down when it is below
    // threshold(level-1). A jump of several levels stops after one, and experience is cut to one
    // below the new threshold: 10000 at level 1 becomes level 2 with 3999. At level 2, 4000 is not
    // above 4000, so it is kept.
    const Case cases[] = {
        {1, 2000.0, 10, 1, 2000.0, 0, false},
        {1, 2001.0, 10, 2, 2001.0, +1, false},
        {1, 10000.0, 10, 2, 3999.0, +1, false},
        {1, 4000.0, 10, 2, 4000.0, +1, false},
        {2, 1999.0, 30, 1, 1999.0, -1, false},
        {2, 2000.0, 30, 2, 2000.0, 0, false},
        {5, 16000.0, 30, 5, 16000.0, 0, false},
        {5, 15999.0, 30, 4, 15999.0, -1, false},
        {1, -1.0, 30, 0, -1.0, -1, true},
        {1, 0.0, 30, 1, 0.0, 0, false},
        {3, 100.0, 1, 2, 100.0, -1, true},  // hit points run out with the level
    };
    for (const Case& c : cases) {
        character(c.level, c.experience, c.hp, 12);
        // The hit point change is the next rnd(12) draw, read here before check_level takes it.
        int16_t g = next_rnd(12);
        Transcript t;
        check_level();
        std::string label = std::to_string(c.level) + " " + std::to_string(c.experience);
        EXPECT_EQ(gs.ch.char_level, c.level_after) << label;
        EXPECT_EQ(double(gs.ch.experience), c.experience_after) << label;
        EXPECT_EQ(gs.player_dead, c.dead ? 1 : 0) << label;
        std::string text = t.text();
        if (c.direction > 0) {
            EXPECT_TRUE(text.starts_with("you went up a level!\n")) << label << text;
            EXPECT_NE(text.find("you gain " + std::to_string(g) + " hit points\n"), std::string::npos);
            EXPECT_EQ(gs.ch.hp, c.hp + g);
            EXPECT_EQ(gs.ch.hp_max, c.hp + g);
            // Going up adds the new level to the spell units; going down (below) takes away the
            // old level.
            EXPECT_EQ(gs.ch.spell_units, 20 + c.level_after);
            EXPECT_EQ(gs.ch.spell_units_max, 20 + c.level_after);
            // The panel was drawn again with the new level.
            EXPECT_EQ(screen_cols(0, 23, 30), "Ab     L");
        } else if (c.direction < 0) {
            EXPECT_TRUE(text.starts_with("you go down a level!\n")) << label << text;
            std::string lose = "you lose " + std::to_string(g) + " hit points\n";
            // Everything from "you lose" on is the loss line, followed by the death line only when
            // hit points ran out.
            EXPECT_EQ(text.substr(text.find("you lose")), lose + (c.dead ? "you died!\n" : "")) << label;
            EXPECT_EQ(gs.ch.hp, c.hp - g);
            EXPECT_EQ(gs.ch.hp_max, c.hp - g);
            EXPECT_EQ(gs.ch.spell_units, 20 - c.level);
            EXPECT_EQ(gs.ch.spell_units_max, 20 - c.level);
        } else {
            EXPECT_EQ(text, "") << label;
            EXPECT_EQ(gs.ch.hp, c.hp);
        }
    }
}

TEST(Levels, ALevelCutOffExperienceStaysPut) {
    character(1, 10000.0, 10, 12);
    // At level 2 with 3999, 3999 is neither above threshold(2) = 4000 nor below threshold(1) =
    // 2000, so the second call changes nothing.
    check_level();
    check_level();
    EXPECT_EQ(gs.ch.char_level, 2);
    EXPECT_EQ(double(gs.ch.experience), 3999.0);
}

TEST(Levels, SpellUnitsLostWithALevelStopAtZero) {
    character(5, 100.0, 50, 12);
    gs.ch.spell_units = 2;
    // Dropping from level 5 takes 5 units: 2 - 5 stops at 0, while the maximum goes from 20 to 15.
    check_level();
    EXPECT_EQ(gs.ch.char_level, 4);
    EXPECT_EQ(gs.ch.spell_units, 0);
    EXPECT_EQ(gs.ch.spell_units_max, 15);
}

TEST(HitPoints, LossesHealingAndDeath) {
    struct Case {
        void (*act)();
        int16_t hp_after;
        bool dead;
        const char* written;
        int32_t ticks;  // pauses taken
    };
    // Every case starts at 5 of 10 hit points. lose_hp pauses 18 ticks, or 36 with a death, while
    // suffer(4) pauses none. A negative loss raises hit points, and heal stops at hp_max.
    const Case cases[] = {
        {[] { suffer(5); }, 0, true, "you suffer 5 hit points\nHP     0/10   your life has been terminated\n", 36},
        {[] { suffer(4); }, 1, false, "you suffer 4 hit points\nHP     1/10   ", 0},
        {[] { lose_hp(5); }, 0, true, "HP     0/10   you died!\n", 36},
        {[] { lose_hp(4); }, 1, false, "HP     1/10   ", 18},
        {[] { lose_hp(-3); }, 8, false, "HP     8/10   ", 18},
        {[] { heal(20); }, 10, false, "HP    10/10   ", 18},
        {[] { heal(2); }, 7, false, "HP     7/10   ", 18},
    };
    for (const Case& c : cases) {
        character(1, 0.0, 10, 12);
        gs.ch.hp = 5;
        Transcript t;
        int32_t start = tick_count;
        c.act();
        EXPECT_EQ(gs.ch.hp, c.hp_after) << c.written;
        EXPECT_EQ(gs.player_dead, c.dead ? 1 : 0) << c.written;
        EXPECT_EQ(t.text(), c.written);
        EXPECT_EQ(tick_count - start, c.ticks) << c.written;
    }
}

TEST(HitPoints, SufferRandomTakesOneToSixTimesN) {
    character(1, 0.0, 1000, 12);
    // For n = 3 the whole loss is one rnd(18) draw, that is 6 times 3.
    int16_t expected = next_rnd(18);
    suffer_random(3);
    EXPECT_EQ(gs.ch.hp, 1000 - expected);
}

TEST(HitPoints, HealingInMeleeClearsTheMessages) {
    // With in_melee set, healing blanks the message row the orc text stood on; without it, that
    // text stays.
    for (uint8_t melee : {0, 1}) {
        character(1, 0.0, 10, 12);
        gs.in_melee = melee;
        con_goto(21, 0);
        con_puts("the orc hits");
        heal(1);
        EXPECT_EQ(screen_cols(21, 0, 11), melee ? std::string(12, ' ') : "the orc hits");
    }
}
