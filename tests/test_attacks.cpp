#include <gtest/gtest.h>

#include "combat/attacks.h"
#include "combat/encounter.h"
#include "combat_fixture.h"
#include "fractions.h"
#include "game/random.h"

// How many of the 1000 fractions of the first to-hit draw let the monster hit.
TEST(MonsterAttack, ToHitOverAllFractions) {
    struct Case {
        int16_t kind, level, armor, shield, prot;
        int hits;
    };
    const Case cases[] = {
        {ORC, 1, 6, 4, 0, 50},      // only a roll of 20 hits
        {ORC, 1, 0, 0, 0, 550},     // 10..20
        {ORC, 7, 0, 0, 0, 850},     // 4..20
        {ORC, 7, 0, 0, 5, 850},     // protection does not hinder an orc
        {SPECTRE, 7, 0, 0, 5, 550}, // but holds a spectre back by 6: 10..20
        {SPECTRE, 7, 0, 0, 0, 850}, // a run-out timer protects no more
        {VAMPIRE, 7, 0, 0, 1, 550},
        {ORC, 12, 0, 0, 0, 1000},
    };
    for (const Case& c : cases) {
        int hits = 0;
        for (int k = 0; k < 1000; k++) {
            play("", [&] {
                meet(c.kind, c.level, 10);
                gs.ch.items[ARMOR] = c.armor;
                gs.ch.items[SHIELD] = c.shield;
                gs.ch.items[RING_PROTECTION] = 9;  // shown in the panel, but it protects from nothing
                gs.ch.timers[PROT] = c.prot;
                set_fraction(k);
            }, monster_attack);
            if (gs.ch.hp < gs.ch.hp_max) hits++;
        }
        EXPECT_EQ(hits, c.hits) << c.kind << " level " << c.level << " armor " << c.armor << " shield " << c.shield;
    }
}

TEST(MonsterAttack, DemonChoosesSwordOrWhipBeforeItsBlow) {
    // The weapon draw comes first (above 6 the sword, +4 to hit; else the whip, +2); then the to-hit draw.
    struct Case {
        bool sword;
        const char* words;
        int hits;
    };
    const Case cases[] = {{true, "it uses its sword!!!\n", 850}, {false, "it uses its whip!!\n", 750}};
    for (const Case& c : cases) {
        int hits = 0;
        for (int k = 0; k < 1000; k++) {
            Played r = play("", [&] {
                meet(DEMON, 3, 10);
                set_fraction(k, 2, [&] { return (rnd(10) > 6) == c.sword; });
            }, monster_attack);
            EXPECT_TRUE(has(r.text, c.words)) << r.text;
            if (gs.ch.hp < gs.ch.hp_max) hits++;
        }
        EXPECT_EQ(hits, c.hits) << c.words;
    }
}

TEST(MonsterAttack, DragonBreathIgnoresArmorAndIsDodgedByTheClumsy) {
    // Draws: breath (k < 300), damage rnd(20 x level), dodge rnd(100) >= 5 x DEX.
    struct Case {
        int16_t dex;
        int dodges;
    };
    const Case cases[] = {{18, 110}, {20, 10}, {21, 0}};
    for (const Case& c : cases) {
        int dodges = 0;
        for (int k = 0; k < 1000; k++) {
            int damage = 0;
            Played r = play("", [&] {
                meet(DRAGON, 5, 10);
                gs.ch.stats[DEX] = c.dex;
                gs.ch.items[ARMOR] = gs.ch.items[SHIELD] = 100;
                set_fraction(k, 3, [&] {
                    int16_t breath = rnd(10);
                    damage = rnd(20 * 5);
                    return breath <= 3;
                });
            }, monster_attack);
            bool dodged = has(r.text, "you partially dodge it");
            dodges += dodged;
            ASSERT_TRUE(has(r.text, "the dragon breathes fire!!!")) << r.text;
            EXPECT_EQ(gs.ch.hp_max - gs.ch.hp, dodged ? damage / 2 : damage);
            EXPECT_EQ(count_of(r.text, "drains") + count_of(r.text, "parylized"), 0);
        }
        EXPECT_EQ(dodges, c.dodges) << "DEX " << c.dex;
    }
}

// A monster of level 20 always hits; its draws are to-hit, damage, damage, then the drain.
static void hit_then(int drain_k) { gs.rnd_seed = state_for(drain_k, 4); }

TEST(MonsterAttack, DrainHalvesExperienceUnlessProtected) {
    struct Case {
        int16_t kind, prot;
        int drain_k;
        bool drains;
    };
    const Case cases[] = {
        {WRAITH, 0, 99, true},    {WRAITH, 0, 100, false},   {SPECTRE, 0, 199, true},
        {VAMPIRE, 0, 299, true},  {VAMPIRE, 0, 300, false},  {VAMPIRE, 3, 0, false},
        {ORC, 0, 0, false},
    };
    for (const Case& c : cases) {
        Played r = play("", [&] {
            meet(c.kind, 20, 10);
            gs.ch.char_level = 3;
            gs.ch.experience = 9000;
            gs.ch.timers[PROT] = c.prot;
            hit_then(c.drain_k);
        }, monster_attack);
        EXPECT_EQ(has(r.text, "it drains a level!!!\n"), c.drains) << c.kind << " " << c.drain_k << r.text;
        EXPECT_EQ(experience(), c.drains ? 4500.0 : 9000.0);
    }
}

// A kind that can neither drain nor paralyse still draws for both after a hit,
// so its blows use up the same chances as a vampire's.
TEST(MonsterAttack, EveryHitDrawsForDrainAndParalysis) {
    int32_t seed = 0;
    Played r = play("", [&] {
        meet(ORC, 20, 10);
        hit_then(0);
        seed = gs.rnd_seed;
    }, monster_attack);
    EXPECT_TRUE(has(r.text, "it does ")) << r.text;
    EXPECT_FALSE(has(r.text, "drains") || has(r.text, "parylized")) << r.text;
    int32_t after = gs.rnd_seed;
    gs.rnd_seed = seed;
    for (int i = 0; i < 5; i++) rnd_fraction();  // to-hit, two for the damage, drain, paralysis
    EXPECT_EQ(after, gs.rnd_seed);
}

TEST(MonsterAttack, LevelOneCharacterDrainedDies) {
    play("", [] {
        meet(WRAITH, 20, 10);
        gs.ch.experience = 1500;
        hit_then(0);
    }, monster_attack);
    EXPECT_EQ(experience(), -1.0);
    EXPECT_EQ(gs.player_dead, 1);
}

TEST(MonsterAttack, ParalysisBringsOneMoreAttackEachTime) {
    // A ghoul paralyses 5 in 10 after a hit; across many states each
    // paralysis is followed by exactly one further blow.
    int paralysed = 0, again = 0;
    for (int k = 0; k < 1000; k += 7) {
        Played r = play("", [&] {
            meet(GHOUL, 20, 10);
            set_fraction(k);
        }, monster_attack);
        int times = count_of(r.text, "you're parylized\n");
        EXPECT_EQ(count_of(r.text, "it does "), times + 1) << r.text;
        paralysed += times > 0;
        again += times > 1;
    }
    EXPECT_GT(paralysed, 0);
    EXPECT_GT(again, 0);
}

TEST(MonsterAttack, VampireDrainsOrParalysesNeverBoth) {
    int drained = 0, paralysed = 0;
    for (int k = 0; k < 1000; k++) {
        Played r = play("", [&] {
            meet(VAMPIRE, 20, 10);
            gs.ch.char_level = 10;
            gs.ch.experience = 1500000;
            hit_then(k);
        }, monster_attack);
        // Only the first blow is looked at: drained first, or paralysed first.
        size_t drain = r.text.find("drains");
        size_t para = r.text.find("parylized");
        size_t second = r.text.find("it does ", r.text.find("it does ") + 1);
        if (drain < second) drained++;
        if (para < second) paralysed++;
        EXPECT_FALSE(drain < second && para < second);
    }
    EXPECT_EQ(drained, 300);
    EXPECT_GT(paralysed, 150);
}
