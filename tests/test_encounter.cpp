#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "combat/encounter.h"
#include "combat/reactions.h"
#include "combat_fixture.h"
#include "console/screen.h"
#include "fractions.h"
#include "game/random.h"

TEST(MonsterCheck, UndeadKinds) {
    std::set<int16_t> undead;
    for (int16_t kind = 0; kind < NUM_MONSTERS; kind++)
        if (is_undead(kind)) undead.insert(kind);
    EXPECT_EQ(undead, (std::set<int16_t>{2, 4, 7, 9, 12, 16, 17}));
}

// Time stop freezes the monster met, so a check runs without a key.
static void frozen_time() { gs.ch.timers[TMST] = 5; }

TEST(MonsterCheck, ChanceOfAMeeting) {
    // Over the fractions of one draw, the others fixed to let the monster come:
    // 3 in 10 by the first draw; invisible, 2 in 10 by the second; forced, always.
    struct Case {
        bool invisible, forced;
        int draw;
        int meetings;
    };
    const Case cases[] = {{false, false, 1, 300}, {true, false, 2, 200}, {true, true, 1, 1000}};
    for (const Case& c : cases) {
        int meetings = 0;
        for (int k = 0; k < 1000; k++) {
            play("", [&] {
                frozen_time();
                gs.ch.timers[INVS] = c.invisible;
                gs.monster_forced = c.forced;
                if (c.forced) meet(TROLL, 4, 9);
                set_fraction(k, c.draw, [&] { return c.draw == 1 || rnd(10) <= 3; });
            }, monster_check);
            meetings += gs.monster_level != 0;
        }
        EXPECT_EQ(meetings, c.meetings) << c.invisible << c.forced;
    }
}

TEST(MonsterCheck, ForcedMonsterKeepsItsFieldsAndTimeStopSparesOnlyGiantsAndDwarves) {
    struct Case {
        int16_t kind;
        bool acts;
    };
    for (const Case& c : {Case{TROLL, false}, Case{GIANT, true}, Case{DWARF, true}}) {
        int32_t seed = 0;
        Played r = play("", [&] {
            frozen_time();
            meet(c.kind, 7, 33);
            gs.monster_forced = 1;
            gs.turn_phase = PHASE_MONSTER;
            seed = gs.rnd_seed;
        }, monster_check);
        // A frozen monster draws nothing; one that acts goes on to its reaction and the melee prompt.
        EXPECT_EQ(r.ended, c.acts) << c.kind;
        EXPECT_EQ(gs.rnd_seed != seed, c.acts);
        EXPECT_EQ(gs.monster_kind, c.kind);
        EXPECT_EQ(gs.monster_level, 7);
        EXPECT_EQ(gs.monster_forced, 0);
        EXPECT_EQ(gs.turn_phase, PHASE_TREASURE);
        std::string name = monster_name[c.kind];
        EXPECT_TRUE(has(r.text, "lvl 7 " + name + "\n")) << r.text;
        EXPECT_TRUE(has(r.text, "you have encountered a level 7 " + name + "\n"));
        // The monster line under the panel, highlighted; a frozen monster's is erased at once.
        EXPECT_EQ(screen.cells[19][23].code, c.acts ? 'l' : ' ');
        if (c.acts) {
            EXPECT_EQ(screen.cells[19][23].look, LOOK_HIGHLIGHT);
        }
        EXPECT_EQ(has(r.text, name + "\n               \n"), !c.acts);
    }
}

// The invisibility draw is made even for a forced monster, which it cannot stop.
TEST(MonsterCheck, InvisibilityStillDrawsForAForcedMonster) {
    for (int16_t invisible : {0, 1}) {
        int32_t seed = 0;
        play("", [&] {
            frozen_time();
            gs.ch.timers[INVS] = invisible;
            meet(TROLL, 7, 33);
            gs.monster_forced = 1;
            seed = gs.rnd_seed;
        }, monster_check);
        int32_t after = gs.rnd_seed;
        gs.rnd_seed = seed;
        if (invisible) rnd_fraction();
        EXPECT_EQ(after, gs.rnd_seed) << invisible;
        EXPECT_EQ(gs.monster_kind, TROLL);
    }
}

TEST(MonsterCheck, FearSendsAFighterOrWorseForTheWeakest) {
    // Draws: meeting, kind (a gnoll to a hobbit), replacement.
    std::set<int16_t> kinds;
    for (int k = 0; k < 1000; k++) {
        play("", [&] {
            frozen_time();
            gs.ch.timers[FEAR] = 3;
            set_fraction(k, 3, [] {
                int16_t meeting = rnd(10);
                int16_t kind = rnd(20);
                return meeting <= 3 && kind <= 4;
            });
        }, monster_check);
        kinds.insert(gs.monster_kind);
    }
    std::set<int16_t> fighter_to_dragon;
    for (int16_t kind = 6; kind <= DRAGON; kind++) fighter_to_dragon.insert(kind);
    EXPECT_EQ(kinds, fighter_to_dragon);
}

TEST(MonsterCheck, ElvenCloakPromptTakesOnlyReturn) {
    // A cloak of +20 always hides the character on level 1.
    struct Case {
        const char* script;
        bool met;
    };
    for (const Case& c : {Case{"key enter\n", true}, Case{"key x\n", false}, Case{"polls 9000\nkey enter\n", false}}) {
        Played r = play(c.script, [] {
            frozen_time();
            gs.ch.items[ELVEN_CLOAK] = 20;
            set_fraction(0);
        }, monster_check);
        EXPECT_TRUE(has(r.text, "you have not been noticed...\n<RET> to approach:")) << c.script;
        EXPECT_EQ(gs.monster_level != 0, c.met) << c.script;
        EXPECT_EQ(has(r.text, "you have encountered"), c.met);
    }
}

// A cloak of +0 never hides: rnd(20) + level - 1 is at least 1, even at its lowest draw.
TEST(MonsterCheck, ACloakOfNoBonusNeverHides) {
    Played r = play("", [] {
        frozen_time();
        gs.ch.items[ELVEN_CLOAK] = 0;
        // Draws: meeting, kind, then the cloak's rnd(20) at its lowest.
        set_fraction(0, 3, [] { return rnd(10) <= 3; });
    }, monster_check);
    EXPECT_FALSE(has(r.text, "not been noticed")) << r.text;
    EXPECT_TRUE(has(r.text, "you have encountered")) << r.text;
}

// The reactions, each over the 1000 fractions of its charisma draw.
struct ReactionCase {
    int16_t kind, chr;
    int happened;
};

TEST(Reaction, ElfLikesYourBodyByCharisma) {
    // Draws: the elf's 1 in 60 (the elf reacts anyway), then rnd(20) against CHR.
    for (const ReactionCase& c : {ReactionCase{ELF, 3, 150}, ReactionCase{ELF, 19, 950}, ReactionCase{ELF, 20, 1000}}) {
        int liked = 0;
        for (int k = 0; k < 1000; k++) {
            play("", [&] {
                gs.ch.stats[CHR] = c.chr;
                gs.ch.hp = 1;
                meet(c.kind, 2, 5);
                set_fraction(k, 2, [] { return rnd(60) != 60; });
            }, choose_reaction);
            liked += gs.ch.hp == gs.ch.hp_max;
        }
        EXPECT_EQ(liked, c.happened) << "CHR " << c.chr;
    }
}

TEST(Reaction, HobbitStealsByCharisma) {
    // Draws: the elf's 1 in 60 (missed), the hobbit's (it steals anyway), then rnd(100) against 5 x CHR.
    const ReactionCase cases[] = {{HOBBIT, 3, 860}, {HOBBIT, 18, 110}, {HOBBIT, 20, 10}, {HOBBIT, 21, 0}};
    for (const ReactionCase& c : cases) {
        int stolen = 0;
        for (int k = 0; k < 1000; k++) {
            play("", [&] {
                gs.ch.stats[CHR] = c.chr;
                gs.ch.items[POTION_HEALING] = 1;
                meet(c.kind, 2, 5);
                set_fraction(k, 3, [] {
                    int16_t elf = rnd(60);
                    rnd(60);
                    return elf != 60;
                });
            }, choose_reaction);
            stolen += gs.ch.items[POTION_HEALING] == 0;
        }
        EXPECT_EQ(stolen, c.happened) << "CHR " << c.chr;
    }
}

TEST(Reaction, DragonGivesByCharisma) {
    // Draws: the elf's and the hobbit's 1 in 60 (both missed), the dragon's, then rnd(100).
    const ReactionCase cases[] = {{DRAGON, 3, 100}, {DRAGON, 18, 600}, {DRAGON, 30, 1000}};
    for (const ReactionCase& c : cases) {
        int given = 0;
        for (int k = 0; k < 1000; k++) {
            play("", [&] {
                gs.ch.stats[CHR] = c.chr;
                meet(c.kind, 5, 50);
                set_fraction(k, 4, [] {
                    int16_t elf = rnd(60);
                    int16_t hobbit = rnd(60);
                    rnd(60);
                    return elf != 60 && hobbit != 60;
                });
            }, choose_reaction);
            int sum = 0;
            for (int16_t bonus : gs.ch.items) sum += bonus;
            given += sum > 0;
        }
        EXPECT_EQ(given, c.happened) << "CHR " << c.chr;
    }
}

// An elf that does not take to the character falls through to the other
// reactions: on its own 1 in 60 it may rob like a hobbit.
TEST(Reaction, AnElfThatDoesNotLikeYouMayStillRob) {
    Played r = play("", [] {
        gs.ch.stats[CHR] = 3;
        gs.ch.items[POTION_HEALING] = 2;
        meet(ELF, 2, 5);
        set_fraction(0, 1, [] {
            int16_t elf = rnd(60);
            int16_t liking = rnd(20);
            int16_t hobbit = rnd(60);
            int16_t greed = rnd(100);
            return elf != 60 && liking > 3 && hobbit == 60 && greed >= 15;
        });
    }, choose_reaction);
    EXPECT_TRUE(has(r.text, "the elf makes a quick move\nit steals a potion of healing\n")) << r.text;
    EXPECT_EQ(gs.ch.items[POTION_HEALING], 1);
    EXPECT_FALSE(r.ended);
}

// Whatever ends a melee, evading included, the place counts as fought over;
// but not when a dragon with nothing better to give fights instead.
TEST(Reaction, AnEvadedMeleeStillMarksThePlaceFoughtOver) {
    for (int16_t kind : {ORC, DRAGON}) {
        Played r = play("key e\n", [&] {
            meet(kind, 2, 7);
            for (int slot = SWORD; slot <= RING_PROTECTION; slot++) gs.ch.items[slot] = 9;
            set_fraction(0, 1, [&] {
                int16_t elf = rnd(60);
                int16_t hobbit = rnd(60);
                int16_t dragon = rnd(60);
                if (kind != DRAGON) return elf != 60 && hobbit != 60 && dragon != 60;
                int16_t favour = rnd(100);
                return elf != 60 && hobbit != 60 && favour <= 33;
            });
        }, choose_reaction);
        EXPECT_TRUE(has(r.text, "evade\n")) << r.text;
        EXPECT_EQ(gs.ch.pursuer_kind[0], kind);
        EXPECT_EQ(gs.monster_fought, kind != DRAGON) << kind;
    }
}

TEST(Reaction, TheftTakesAWholeItemOrOneOfACount) {
    struct Case {
        int16_t slot, before, after;
        const char* words;
    };
    const Case cases[] = {{SWORD, 7, 0, "it steals your sword\n"}, {POTION_STRENGTH, 3, 2, "it steals a potion of strength\n"}};
    for (const Case& c : cases) {
        Played r = play("", [&] {
            gs.ch.items[c.slot] = c.before;
            meet(HOBBIT, 2, 5);
        }, steals_item);
        EXPECT_EQ(gs.ch.items[c.slot], c.after);
        EXPECT_TRUE(has(r.text, std::string("the hobbit makes a quick move\n") + c.words)) << r.text;
    }
    Played r = play("", [] { meet(HOBBIT, 2, 5); }, steals_item);
    EXPECT_TRUE(has(r.text, "you have nothing it wants to steal!\n"));
    EXPECT_FALSE(r.ended);
}

TEST(Reaction, GiftRaisesABonusUpToTheMonstersLevel) {
    for (int k = 0; k < 1000; k++) {
        int16_t before[NUM_ITEMS];
        Played r = play("", [&] {
            meet(DRAGON, 6, 50);
            for (int slot = 0; slot <= RING_PROTECTION; slot++) gs.ch.items[slot] = static_cast<int16_t>(slot + 2);
            std::copy(std::begin(gs.ch.items), std::end(gs.ch.items), before);
            set_fraction(k);
        }, gives_item);
        int changed = 0;
        for (int slot = 0; slot < NUM_ITEMS; slot++) {
            if (gs.ch.items[slot] == before[slot]) continue;
            changed++;
            EXPECT_GT(gs.ch.items[slot], before[slot]);
            // The gift's message keeps "a" before every item name.
            std::string gift = std::string("it gives you a ") + item_name[slot] + " +" + std::to_string(gs.ch.items[slot]);
            EXPECT_NE(r.text.find(gift), std::string::npos) << r.text;
            // Equal to the level, rnd(0) gives 1.
            EXPECT_LE(gs.ch.items[slot], std::max(6, before[slot] + 1));
        }
        // Bonuses of 7 and 8 are above the dragon's level: it fights instead, at the melee prompt.
        EXPECT_EQ(changed == 0, r.ended) << k;
        EXPECT_EQ(gs.monster_fought, 0);
    }
}
