#include <gtest/gtest.h>

#include "combat/encounter.h"
#include "combat/melee.h"
#include "combat_fixture.h"
#include "console/screen.h"
#include "fractions.h"
#include "game/random.h"

TEST(Melee, SurpriseWithDexterity18IsFourteenInAHundred) {
    // A monster of level 30 always hits, so a surprise shows as hit points lost.
    int surprised = 0;
    for (int k = 0; k < 1000; k++) {
        play("", [&] {
            gs.ch.stats[DEX] = 18;
            meet(ORC, 30, 10);
            set_fraction(k);
        }, melee);
        surprised += gs.ch.hp < gs.ch.hp_max;
    }
    EXPECT_EQ(surprised, 140);
}

TEST(Melee, PlayerToHitByStrengthAndPotion) {
    struct Case {
        int16_t str, strength_timer, sword;
        int hits;
    };
    const Case cases[] = {
        {3, 0, 0, 600},   // STR / 2 is 1: a roll of 9 or more
        {18, 0, 0, 1000}, // STR / 2 is 9
        {3, 1, 0, 800},   // the potion adds 4
        {3, 0, 2, 700},
    };
    for (const Case& c : cases) {
        int hits = 0;
        for (int k = 0; k < 1000; k++) {
            play("", [&] {
                gs.ch.stats[STR] = c.str;
                gs.ch.timers[STRG] = c.strength_timer;
                gs.ch.items[SWORD] = c.sword;
                meet(ORC, 1, 1000);
                set_fraction(k);
            }, [] { player_action('f'); });
            hits += gs.monster_hp < 1000;
        }
        EXPECT_EQ(hits, c.hits) << "STR " << c.str;
    }
}

TEST(Melee, FightToAKillGivesTheExperience) {
    // A zombie of level 3 with 30 hit points: a sword of +20 always hits for 21 to 29, so
    // it takes two blows; armor of +20 keeps the zombie's own blows off.
    Played r = play("key f\nkey f\n", [] {
        gs.ch.items[SWORD] = 20;
        gs.ch.items[ARMOR] = 20;
        gs.ch.stats[CHR] = 10;
        meet(ZOMBIE, 3, 30);
        gs.monster_forced = 1;
        rnd_set_seed(0);  // the three reaction draws give 11, 24 and 14 of 60: a fight
    }, monster_check);
    EXPECT_FALSE(r.ended) << r.text;
    EXPECT_EQ(count_of(r.text, "you do "), 2);
    EXPECT_EQ(count_of(r.text, "it missed..."), 1);
    EXPECT_TRUE(has(r.text, "it died...\n")) << r.text;
    EXPECT_TRUE(has(r.text, "you gain 150 experience points\n")) << r.text;
    EXPECT_EQ(experience(), 150.0);
    EXPECT_EQ(gs.melee_over, 1);
    EXPECT_EQ(gs.in_melee, 0);
    EXPECT_EQ(gs.monster_fought, 1);
    EXPECT_EQ(gs.turn_phase, PHASE_TREASURE);
}

TEST(Melee, ExperienceIsAnUnsigned16BitAward) {
    struct Case {
        int16_t kind, level, multiplier;
        double award;
    };
    const Case cases[] = {
        {0, 1, 10, 10},         // a level 1 gnoll killed
        {2, 1, 5, 15},          // a level 1 skeleton turned
        {DRAGON, 255, 10, 51000},  // beyond 32767, still whole
        {DRAGON, 400, 10, 14464},  // 80000 keeps its low 16 bits
    };
    for (const Case& c : cases) {
        play("", [&] {
            meet(c.kind, c.level, 0);
            // Well inside level 20, so that no level changes.
            gs.ch.char_level = 20;
            gs.ch.experience = 600000000;
        }, [&] { award_experience(c.multiplier); });
        EXPECT_EQ(experience(), 600000000 + c.award) << c.kind << " " << c.level;
        EXPECT_EQ(gs.melee_over, 1);
    }
}

TEST(Melee, WrongKeysAmuseTheMonsterAndWaitingUsesTheTurn) {
    // "x" and "F" are not actions: the prompt comes again. Waiting lets the kobold strike.
    Played r = play("key x\nkey F\npolls 9000\nkey f\n", [] {
        gs.ch.items[ARMOR] = 20;
        meet(KOBOLD, 1, 5);
    }, melee);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(count_of(r.text, "\nthe kobold is not amused"), 2);
    EXPECT_EQ(count_of(r.text, "press f"), 5) << r.text;
    EXPECT_TRUE(has(r.text, "vade:wait\nit missed...")) << r.text;
}

TEST(Melee, TooFewSpellUnitsLoseTheTurn) {
    Played r = play("key c\nkey 1\n", [] {
        gs.ch.items[ARMOR] = 20;
        gs.ch.spell_units = 0;
        meet(KOBOLD, 1, 5);
    }, melee);
    EXPECT_TRUE(r.ended);
    EXPECT_TRUE(has(r.text, "you don't have enough spell units!\n")) << r.text;
    // The kobold strikes before the prompt comes again.
    size_t refused = r.text.find("enough spell units");
    EXPECT_LT(refused, r.text.find("it missed...", refused)) << r.text;
    EXPECT_EQ(count_of(r.text, "press f"), 2) << r.text;
}

TEST(Melee, EvadeAndMeetThePursuerAgainOnAStay) {
    Played r = play("key e\n", [] {
        meet(ORC, 2, 7);
        set_fraction(0);
    }, [] {
        melee();
        EXPECT_EQ(gs.ch.pursuer_kind[0], ORC);
        EXPECT_EQ(gs.ch.pursuer_level[0], 2);
        EXPECT_EQ(gs.ch.pursuer_hp[0], 7);
        EXPECT_EQ(gs.melee_over, 1);
        EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
        EXPECT_EQ(gs.redraw_map, 1);
        EXPECT_EQ(screen.cells[0][22].code, '@');
        EXPECT_EQ(screen.cells[1][22].code, ' ');
        EXPECT_EQ(std::abs(gs.ch.pos_x - 39) + std::abs(gs.ch.pos_y - 11), 1);
        // The monster fields are lost meanwhile; staying brings the orc back as it was.
        meet(0, 0, 0);
        pop_pursuer();
    });
    EXPECT_TRUE(r.ended);  // at the prompt of the new melee
    EXPECT_TRUE(has(r.text, "evade\n")) << r.text;
    EXPECT_TRUE(has(r.text, "you have encountered a level 2 orc\n")) << r.text;
    EXPECT_EQ(gs.monster_kind, ORC);
    EXPECT_EQ(gs.monster_hp, 7);
    EXPECT_EQ(gs.ch.pursuer_kind[0], 0);
    EXPECT_EQ(gs.in_melee, 1);
}

TEST(Pursuit, TwentyStepsLoseThePursuer) {
    play("", [] { meet(ORC, 2, 7); }, [] {
        gs.melee_over = 0;
        push_pursuer();
        for (int step = 1; step < PURSUIT_DEPTH; step++) push_pursuer();
        EXPECT_EQ(gs.ch.pursuer_kind[19], ORC);
        EXPECT_EQ(screen.cells[19][22].code, '@');
        EXPECT_EQ(screen.cells[0][22].code, ' ');
        push_pursuer();
        for (int16_t kind : gs.ch.pursuer_kind) EXPECT_EQ(kind, 0);
        EXPECT_EQ(screen.cells[19][22].code, ' ');
    });
}

TEST(Pursuit, PopCopiesTheLastEntryAndAnEmptyTopMeetsNothing) {
    play("", [] {}, [] {
        gs.ch.pursuer_kind[19] = DRAGON;
        gs.ch.pursuer_level[19] = 9;
        meet(ORC, 2, 7);
        pop_pursuer();  // the top was empty: the monster fields take its zeros, nothing is met
        EXPECT_EQ(gs.monster_kind, 0);
        EXPECT_EQ(gs.monster_level, 0);
        EXPECT_EQ(gs.monster_forced, 0);
        EXPECT_EQ(gs.ch.pursuer_kind[18], DRAGON);
        EXPECT_EQ(gs.ch.pursuer_kind[19], DRAGON);
        EXPECT_EQ(gs.ch.pursuer_level[18], 9);
        EXPECT_EQ(screen.cells[18][22].code, '@');
        EXPECT_EQ(screen.cells[19][22].code, '@');
    });
}

// Kind 0 marks an empty entry of the stack, so an evaded gnoll never follows:
// its level and hit points are pushed, but a stay meets nothing.
TEST(Pursuit, AnEvadedGnollNeverFollows) {
    Played r = play("key e\n", [] {
        meet(0, 3, 9);
        set_fraction(0);
    }, [] {
        melee();
        EXPECT_EQ(gs.ch.pursuer_kind[0], 0);
        EXPECT_EQ(gs.ch.pursuer_level[0], 3);
        EXPECT_EQ(screen.cells[0][22].code, ' ');
        pop_pursuer();
    });
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(has(r.text, "evade\n")) << r.text;
    EXPECT_EQ(gs.monster_forced, 0);
    EXPECT_EQ(count_of(r.text, "you have encountered"), 0);
}

TEST(Evade, RootedByDexterityAndBoots) {
    struct Case {
        int16_t dex, boots;
        int rooted;
    };
    const Case cases[] = {{18, 0, 55}, {15, 3, 55}, {19, 0, 0}, {10, 0, 500}};
    for (const Case& c : cases) {
        int rooted = 0;
        for (int k = 0; k < 1000; k++) {
            Played r = play("", [&] {
                gs.ch.stats[DEX] = c.dex;
                gs.ch.items[ELVEN_BOOTS] = c.boots;
                meet(ORC, 2, 7);
                gs.melee_over = 0;
                set_fraction(k);
            }, [] { evade(0); });
            bool stuck = has(r.text, "you are rooted to the spot\n");
            rooted += stuck;
            EXPECT_EQ(gs.melee_over, stuck ? 0 : 1);
        }
        EXPECT_EQ(rooted, c.rooted) << "DEX " << c.dex << " boots " << c.boots;
    }
}

// Wall codes of the player's place (row 1, column 1 of the window): north and
// west in its own cell, south in the cell below, east in the cell to the right.
static void walls(int north, int south, int west, int east) {
    gs.neighbourhood[5] = static_cast<Cell>(north | west << 2);
    gs.neighbourhood[9] = static_cast<Cell>(south);
    gs.neighbourhood[6] = static_cast<Cell>(east << 2);
}

TEST(Evade, NeverThroughAWallButThroughADoor) {
    // Walls everywhere but a door to the east: every evade that succeeds goes east.
    for (int k = 0; k < 1000; k += 3) {
        Played r = play("", [&] {
            walls(3, 3, 3, 2);
            meet(ORC, 2, 7);
            gs.melee_over = 0;
            set_fraction(k);
        }, [] { evade(0); });
        if (has(r.text, "rooted")) continue;
        EXPECT_TRUE(has(r.text, "EAST")) << r.text;
        EXPECT_EQ(gs.ch.pos_x, 40);
        EXPECT_EQ(gs.ch.pos_y, 11);
    }
}

TEST(Evade, ForcedEvadeWalledInStaysRooted) {
    Played r = play("", [] {
        walls(3, 3, 3, 3);
        meet(ORC, 2, 7);
        gs.melee_over = 0;
    }, [] {
        int32_t before = gs.rnd_seed;
        evade(1);
        EXPECT_EQ(gs.rnd_seed, before);
    });
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(has(r.text, "you are rooted to the spot\n"));
    EXPECT_EQ(gs.melee_over, 0);
    EXPECT_EQ(gs.ch.pos_x, 39);
    EXPECT_EQ(gs.ch.pursuer_kind[0], 0);
}

TEST(Pursuit, AnEntryThatIsNoMonsterKindFollowsNobody) {
    // A character file can carry any number in the pursuit stack.
    for (int16_t kind : {int16_t{20}, int16_t{-1}, int16_t{32767}}) {
        play("", [] {}, [kind] {
            gs.ch.pursuer_kind[0] = kind;
            gs.ch.pursuer_level[0] = 3;
            gs.ch.pursuer_hp[0] = 5;
            pop_pursuer();
            EXPECT_EQ(gs.monster_kind, 0) << kind;
            EXPECT_EQ(gs.monster_forced, 0) << kind;
        });
    }
}
