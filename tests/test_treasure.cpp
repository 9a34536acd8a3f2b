#include <gtest/gtest.h>

#include <cmath>

#include "combat/encounter.h"
#include "combat_fixture.h"
#include "fractions.h"
#include "game/random.h"

TEST(TreasureCheck, LikelierAfterAFight) {
    // Found means a prompt was read: with no keys the run ends there.
    struct Case {
        bool fought;
        int draw;
        bool (*suits)();
        int found;
    };
    const Case cases[] = {
        {false, 2, [] { return true; }, 200},                  // rnd(5) = 5
        {true, 1, [] { rnd_fraction(); return rnd(5) != 5; }, 500},  // rnd(2) = 2 alone
        {true, 2, [] { return rnd(2) == 1; }, 200},            // or rnd(5) = 5
    };
    for (const Case& c : cases) {
        int found = 0;
        for (int k = 0; k < 1000; k++) {
            Played r = play("", [&] {
                gs.monster_fought = c.fought;
                gs.monster_level = 9;
                gs.ch.dungeon_level = 2;
                set_fraction(k, c.draw, c.suits);
            }, treasure_check);
            found += r.ended;
            EXPECT_EQ(gs.monster_fought, 0);
            EXPECT_EQ(gs.turn_phase, PHASE_LOCATION);
            if (r.ended) {
                EXPECT_EQ(gs.treasure_level, c.fought ? 9 : 2);
            }
        }
        EXPECT_EQ(found, c.found) << c.fought << " " << c.draw;
    }
}

TEST(Pile, RefuseIsWorthOneAndTheRestUpToItsKind) {
    // Draws: the kind (rnd(5) - 1, refuse below 200), then the worth.
    for (int k = 0; k < 1000; k++) {
        Played r = play("key enter\n", [&] {
            gs.treasure_level = 3;
            set_fraction(k);
        }, find_pile);
        int kind = k / 200;
        ASSERT_TRUE(has(r.text, std::string("you see some ") + treasure_name[kind] + "\n<ret> to pick up: snarf it\n"))
            << r.text;
        if (kind == 0) {
            EXPECT_EQ(gold(), 1.0);
            EXPECT_TRUE(has(r.text, "it's worth 1 gold"));
        } else {
            EXPECT_GE(gold(), 1.0);
            EXPECT_LE(gold(), 3 * 200 * kind);
        }
    }
}

TEST(Pile, LeftAloneOrTrapped) {
    Played left = play("key x\n", [] { gs.treasure_level = 3; }, find_pile);
    EXPECT_TRUE(has(left.text, "leave it"));
    EXPECT_EQ(gold(), 0.0);
    // A trap that kills stops before the gold.
    Played r = play("key enter\n", [] {
        gs.treasure_level = 3;
        gs.treasure_trapped = 1;
        gs.ch.hp = 1;
    }, find_pile);
    EXPECT_TRUE(has(r.text, "it's trapped!\n")) << r.text;
    EXPECT_EQ(gs.player_dead, 1);
    EXPECT_EQ(gold(), 0.0);
    EXPECT_FALSE(has(r.text, "worth"));
}

// A pursuer that catches up after a pile is met inside the treasure check, and
// its monster check sends the loop back to a second treasure check.
TEST(Pile, APursuerCatchingUpBringsASecondTreasureCheck) {
    Played r = play("key enter\n", [] {
        gs.ch.timers[TMST] = 5;  // frozen when it comes: no melee prompt
        gs.ch.pursuer_kind[0] = 5;
        gs.ch.pursuer_level[0] = 3;
        gs.ch.pursuer_hp[0] = 8;
        gs.treasure_level = 2;
        gs.turn_phase = PHASE_LOCATION;  // as the treasure check left it
        // Draws: the kind (silver), the worth, then rnd(2) = 2 for the pursuer.
        set_fraction(300, 1, [] {
            rnd_fraction();
            rnd_fraction();
            return rnd(2) == 2;
        });
    }, find_pile);
    EXPECT_TRUE(has(r.text, "you have encountered a level 3 orc\n")) << r.text;
    EXPECT_EQ(gs.monster_kind, 5);
    EXPECT_EQ(gs.ch.pursuer_kind[0], 0);
    EXPECT_EQ(gs.turn_phase, PHASE_TREASURE);
}

TEST(Chest, TrappedChestExplodesBeforeTheCobwebs) {
    // Draws: the blast rnd(6 x 2 x level), the amount, then the cobwebs (rnd(10) = 10).
    Played r = play("key enter\n", [] {
        gs.treasure_trapped = 1;
        gs.treasure_level = 5;
        gs.ch.dungeon_level = 2;
        gs.ch.hp = gs.ch.hp_max = 100;
        set_fraction(950, 3, [] { return true; });
    }, find_chest);
    size_t blast = r.text.find("chest explodes!!!!!\n");
    size_t cobwebs = r.text.find("inside, there is only cobwebs...");
    ASSERT_NE(blast, std::string::npos) << r.text;
    ASSERT_NE(cobwebs, std::string::npos) << r.text;
    EXPECT_LT(blast, cobwebs);
    EXPECT_EQ(gold(), 0.0);
    EXPECT_GE(gs.ch.hp, 100 - 24);
    EXPECT_LT(gs.ch.hp, 100);
}

TEST(Chest, GoldAboveOneHundredMillionKeepsItsFraction) {
    // 368 x 368 x 1000 x 0.812 + 1 is not whole in double precision.
    Played r = play("key enter\n", [] {
        gs.treasure_level = 368;
        gs.ch.gold = 0.5;
        set_fraction(812, 1, [] {
            rnd_fraction();
            return rnd(10) != 10;
        });
    }, find_chest);
    double amount = 368.0 * 368.0 * 1000.0 * 0.812 + 1.0;
    ASSERT_NE(amount, std::floor(amount));
    EXPECT_EQ(gold(), 0.5 + amount);
    EXPECT_TRUE(has(r.text, "inside is 109964289 gold pieces!")) << r.text;
    // Beyond the range of 32-bit integers too.
    Played big = play("key enter\n", [] {
        gs.treasure_level = 1500;
        set_fraction(999, 1, [] {
            rnd_fraction();
            return rnd(10) != 10;
        });
    }, find_chest);
    EXPECT_EQ(gold(), 2247750001.0);
    EXPECT_TRUE(has(big.text, "inside is 2247750001 gold pieces!")) << big.text;
}

TEST(Item, FoundItems) {
    // Draws: the slot (rnd(10) - 1 from the first fraction), then the bonus.
    struct Case {
        int k;
        bool trapped;
        int16_t slot, before;
        const char* seen;
        bool taken;
    };
    const Case cases[] = {
        {0, true, SWORD, 5, "you see a sword + 1\n", false},  // hostile
        {0, false, SWORD, 9, "you see a sword + 1\n", true},  // replaces the better sword
        {150, false, ARMOR, 0, "you see a armor + 1\n", true},
        {850, false, POTION_HEALING, 2, "you see a potion of healing\n<ret>", true},
    };
    for (const Case& c : cases) {
        Played r = play("key enter\n", [&] {
            gs.treasure_level = 0;  // the bonus is rnd_bonus(1): always 1
            gs.treasure_trapped = c.trapped;
            gs.ch.items[c.slot] = c.before;
            set_fraction(c.k);
        }, find_item);
        EXPECT_TRUE(has(r.text, c.seen)) << r.text;
        EXPECT_EQ(has(r.text, "\nit's a hostile sword!!\n"), !c.taken);
        EXPECT_EQ(has(r.text, "\nit's yours!"), c.taken);
        int16_t after = !c.taken ? c.before : c.slot > RING_PROTECTION ? c.before + 1 : 1;
        EXPECT_EQ(gs.ch.items[c.slot], after) << c.seen;
        EXPECT_EQ(gs.ch.hp < gs.ch.hp_max, !c.taken);
    }
}
