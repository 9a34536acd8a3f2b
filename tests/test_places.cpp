/*
 * Tests the dungeon's places (inn, fountain, throne, safe and altar) on the headless console. Each
 * test starts a game with set_up, which queues scripted key presses and gives a plain level-1
 * character. seed_giving then searches for a generator state whose next draws fall in chosen
 * ranges, so that a chosen random branch is taken. play runs the place's routine with a temporary
 * file as transcript and returns the text written, which the tests search with has while also
 * checking gs.ch and gs afterwards. All tests share the global game state, so each case calls
 * set_up again before changing it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "combat/encounter.h"
#include "console/screen.h"
#include "dungeon/inn.h"
#include "dungeon/places.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/scratch_dir.h"
#include "platform/screen_text.h"

namespace fs = std::filesystem;

namespace {

// A fresh game on the headless console with the keys of `script` queued and a
// plain character of level 1 on dungeon level 1.
void set_up(const std::string& script) {
    ASSERT_TRUE(headless_begin(script));
    // The character fields are written after headless_begin, so these values replace whatever the
    // new game holds.
    std::strcpy(gs.ch.char_name, "Tamsin");
    for (int16_t& s : gs.ch.stats) s = 10;
    gs.ch.char_level = gs.ch.dungeon_level = 1;
    gs.ch.hp = gs.ch.hp_max = 20;
    gs.ch.spell_units = gs.ch.spell_units_max = 1;
    // 39,11 is the stairway whose inn is the aged road inn in the naming test, and the place the
    // inn test expects after a night.
    gs.ch.pos_x = 39;
    gs.ch.pos_y = 11;
    // Command phase by default; the inn tests set PHASE_START_TURN themselves when they check the
    // phase the visit leaves.
    gs.turn_phase = PHASE_COMMAND;
}

// Runs f and gives everything the game wrote meanwhile.
template <typename F>
std::string play(F f) {
    // The transcript points at this file only while run_to_end runs, so text from set_up or from
    // later cases never reaches it.
    FILE* t = std::tmpfile();
    headless.transcript = t;
    run_to_end(f);
    headless.transcript = nullptr;
    std::string text;
    // Read back from the first byte. A std::tmpfile file is removed when it is closed, so nothing
    // is left on disk.
    std::rewind(t);
    for (int c; (c = std::fgetc(t)) != EOF;) text += static_cast<char>(c);
    std::fclose(t);
    return text;
}

// Plain substring search; an empty part always matches.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// rnd(n) must give lo..hi; {1000, 1, 1000} lets a draw be anything.
struct Draw {
    // n is the argument passed to rnd; lo and hi are the inclusive bounds its result must land in.
    int16_t n, lo, hi;
};
// A slot that must still be drawn, in order, but whose value the test does not care about, as for
// the jewel draw in OpeningSetsANewCode.
constexpr Draw ANY = {1000, 1, 1000};

// Sets the generator to the first state whose next draws give what is asked.
void seed_giving(std::initializer_list<Draw> draws) {
    // Tries states from 0 up to ten million. rnd advances gs.rnd_seed, so each candidate is drawn
    // from exactly as the routine will draw: in the listed order, with the listed arguments.
    for (int32_t s = 0; s < 10000000; s++) {
        gs.rnd_seed = s;
        bool fits = true;
        for (const Draw& d : draws) {
            int16_t v = rnd(d.n);
            if (v < d.lo || v > d.hi) {
                fits = false;
                break;
            }
        }
        if (fits) {
            // The checks used up draws, so the state goes back to s and the routine under test
            // repeats them. An empty list fits at once and leaves state 0.
            gs.rnd_seed = s;
            return;
        }
    }
    // Reached only when no state below ten million meets every range.
    FAIL() << "no state gives these draws";
}

}  // namespace

// ---- the inn

TEST(Inn, NamedByThePlaceOfItsStairway) {
    // Each case pairs a stairway position with the three words expected for its inn.
    struct Case {
        int16_t x, y;
        const char* words[3];
    };
    // The cases cover the origin, large coordinates and negative ones, so the choice of words is
    // tested across the whole 16-bit range.
    const Case cases[] = {
        {39, 11, {"aged", "road", "inn"}},
        {52, 1, {"loud", "dragon", "club"}},
        {195, 175, {"worthy", "road", "tavern"}},
        // 35717 does not fit in 16 bits: the product must be taken in full.
        {187, 191, {"fine", "meade", "meadhall"}},
        {0, 0, {"salty", "road", "tavern"}},
        {5, 0, {"salty", "demon", "house"}},
        {2, 0, {"salty", "tooth", "inn"}},  // "inn" is the seventh third word as well as the fifth
        {200, 200, {"salty", "road", "tavern"}},
        // Only a character file can put the player at a negative place; its
        // inn still has a name from the tables.
        {-2, 2, {"lofty", "road", "meadhall"}},
        {-32768, -32768, {"goodly", "mug", "tavern"}},
    };
    for (const Case& c : cases) {
        // Each case restarts the game so nothing from the last visit remains; Return is the only
        // key, and it leaves the inn.
        set_up("key enter\n");
        gs.ch.pos_x = c.x;
        gs.ch.pos_y = c.y;
        std::string text = play([] { visit_inn(); });
        // The sign shows the words on three lines indented by 8, 9 and 10 spaces; the message line
        // then names them together.
        std::string under = std::string("        ") + c.words[0] + "\n         " + c.words[1] + "\n          " +
                            c.words[2];
        EXPECT_TRUE(has(text, under)) << c.x << "," << c.y << "\n" << text;
        std::string found = std::string("you have found the ") + c.words[0] + " " + c.words[1] + " " + c.words[2];
        EXPECT_TRUE(has(text, found)) << text;
    }
}

TEST(Inn, CashesInTheGoldAndRestsTheNight) {
    set_up("key enter\n");
    gs.ch.gold = 120;
    gs.ch.safe_gold = 300;
    gs.ch.experience = 700;
    gs.ch.hp = 3;
    gs.ch.spell_units = 0;
    gs.ch.spell_units_max = 6;
    // A running light timer and a drink timer already below zero must both end at 0: the night
    // resets every timer whatever its sign.
    gs.ch.timers[LGHT] = 12;
    gs.ch.timers[DRNK] = -4;  // run out long ago
    // Pursuers at both ends of the array, indices 0 and 19, so every slot between must be cleared
    // for the check to pass.
    gs.ch.pursuer_kind[0] = 5;
    gs.ch.pursuer_kind[19] = 19;
    // Starts on dungeon level 0 in PHASE_START_TURN; the visit must leave level 1 and keep the
    // phase.
    gs.ch.dungeon_level = 0;
    gs.turn_phase = PHASE_START_TURN;
    std::string text = play([] { visit_inn(); });
    EXPECT_TRUE(has(text, "they cash in your gold\n")) << text;
    // 120 in hand plus 300 already in the safe gives 420. The cashed 120 also goes to experience:
    // 700 + 120 = 820.
    EXPECT_TRUE(has(text, "you have 420 in the safe\n")) << text;
    EXPECT_TRUE(has(text, "you spend the night\nyou feel better\n")) << text;
    EXPECT_EQ(double{gs.ch.gold}, 0.0);
    EXPECT_EQ(double{gs.ch.safe_gold}, 420.0);
    EXPECT_EQ(double{gs.ch.experience}, 820.0);
    for (int16_t t : gs.ch.timers) EXPECT_EQ(t, 0);
    for (int16_t k : gs.ch.pursuer_kind) EXPECT_EQ(k, 0);
    // hp back to hp_max 20 and spell units to their maximum 6.
    EXPECT_EQ(gs.ch.hp, 20);
    EXPECT_EQ(gs.ch.spell_units, 6);
    // Back to the foot of the stairway.
    EXPECT_EQ(gs.ch.dungeon_level, 1);
    EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
    EXPECT_EQ(gs.ch.pos_x, 39);
    EXPECT_EQ(gs.ch.pos_y, 11);
}

TEST(Inn, CashedGoldCanRaiseALevel) {
    set_up("key enter\n");
    // From 0 experience, cashing 3000 gives 3000 experience, enough for level 2.
    gs.ch.gold = 3000;
    std::string text = play([] { visit_inn(); });
    EXPECT_TRUE(has(text, "you went up a level!\n")) << text;
    EXPECT_EQ(gs.ch.char_level, 2);
    EXPECT_EQ(double{gs.ch.experience}, 3000.0);
    // The night restores the new maximum.
    EXPECT_GT(gs.ch.hp_max, 20);
    EXPECT_EQ(gs.ch.hp, gs.ch.hp_max);
    // 3 spell units, not the old maximum 1, shows the night fills the raised maximum.
    EXPECT_EQ(gs.ch.spell_units, 3);
}

TEST(Inn, StoringEndsThePlay) {
    // The file is looked for in the working directory under the character's name. It is removed
    // after each key so the second key's check cannot be met by the first file.
    ScratchDir scratch("inn");
    ASSERT_FALSE(scratch.dir.empty());
    // F4 and > both store the character.
    for (const char* key : {"f4", ">"}) {
        set_up(std::string("key ") + key + "\n");
        gs.ch.gold = 50;
        gs.ch.dungeon_level = 0;
        gs.turn_phase = PHASE_START_TURN;
        std::string text = play([] { visit_inn(); });
        EXPECT_TRUE(has(text, "[character written]\n")) << key << "\n" << text;
        // PHASE_STORED ends play, yet the dungeon level still becomes 1 as on a normal leave.
        EXPECT_EQ(gs.turn_phase, PHASE_STORED) << key;
        EXPECT_EQ(gs.ch.dungeon_level, 1) << key;
        std::error_code error;
        // A stored file holds exactly one CharacterRecord. file_size with an error_code reports
        // failure by its return value instead of throwing.
        EXPECT_EQ(fs::file_size("Tamsin.plr", error), sizeof(CharacterRecord)) << key;
        fs::remove("Tamsin.plr", error);
    }
}

// Experience below 0 drops a level-1 character to level 0 in the inn's level
// check: it dies there, and the inn neither rests it nor lets it be stored,
// nor leaves a raise dead running to undo the death.
TEST(Inn, ACharacterThatDiesThereIsNeitherRestedNorStored) {
    ScratchDir scratch("inn");
    ASSERT_FALSE(scratch.dir.empty());
    set_up("key f4\n");
    // Experience of -1 sets off the level check: level 1 drops to 0 and the character dies.
    gs.ch.experience = -1.0;
    // A running raise dead timer must come out as 0, so nothing can undo the death.
    gs.ch.timers[RSED] = 30;
    gs.ch.dungeon_level = 0;
    gs.turn_phase = PHASE_START_TURN;
    std::string text = play([] { visit_inn(); });
    EXPECT_TRUE(has(text, "you go down a level!\n")) << text;
    EXPECT_TRUE(has(text, "you died!\n")) << text;
    EXPECT_FALSE(has(text, "you spend the night")) << text;
    // No "<F4>" in the transcript means the store offer was never shown.
    EXPECT_FALSE(has(text, "<F4>")) << text;
    EXPECT_EQ(gs.player_dead, 1);
    EXPECT_EQ(gs.ch.char_level, 0);
    EXPECT_EQ(gs.ch.timers[RSED], 0);
    // An empty working directory shows no character file was written.
    EXPECT_TRUE(fs::is_empty("."));
}

TEST(Inn, NoGoldStillShowsTheSafe) {
    // The fresh game has no gold in hand or in the safe; the cash message and a total of 0 still
    // appear.
    set_up("key enter\n");
    std::string text = play([] { visit_inn(); });
    EXPECT_TRUE(has(text, "they cash in your gold\n")) << text;
    EXPECT_TRUE(has(text, "you have 0 in the safe\n")) << text;
}

TEST(Inn, OnlyTheStoreKeysLeaveTheDungeon) {
    // A refused store (the demonstration character) goes back like Return.
    for (const char* key : {"enter", "esc", "q", "f3", "f4", ">"}) {
        set_up(std::string("key ") + key + "\n");
        std::strcpy(gs.ch.char_name, "demo");
        gs.ch.dungeon_level = 0;
        gs.turn_phase = PHASE_START_TURN;
        std::string text = play([] { visit_inn(); });
        EXPECT_EQ(gs.turn_phase, PHASE_START_TURN) << key;
        EXPECT_EQ(gs.ch.dungeon_level, 1) << key;
    }
}

// ---- the fountain

TEST(Fountain, OutcomesOverTheDraws) {
    // Failure messages print an outcome as its number through std::to_string.
    enum Outcome { HEAL, POISON, EXPERIENCE, REFRESHED, DRUNK, DISPOSSESSED, SURGE, DECLINED };
    struct Case {
        const char* key;
        std::initializer_list<Draw> draws;
        const char* colour;
        Outcome outcome;
    };
    // In these cases the first draw, rnd(5), names the colour: 1 white, 2 green, 3 clear, 4 red, 5
    // black. For black water, a third draw up to 40 heals; above 40, a fourth draw of 1 to 59
    // poisons and 60 gives experience. For clear water, a second draw of 7 to 10 leads through
    // further rnd(10) draws to refreshment, drink, dispossession or a spell surge.
    const Case cases[] = {
        {"enter", {{5, 1, 1}, {10, 6, 6}, {100, 100, 100}}, "white", HEAL},
        {"enter", {{5, 5, 5}, {10, 1, 6}, {100, 40, 40}}, "black", HEAL},
        {"enter", {{5, 5, 5}, {10, 1, 6}, {100, 41, 100}, {100, 59, 59}}, "black", POISON},
        {"enter", {{5, 5, 5}, {10, 1, 6}, {100, 41, 41}, {100, 1, 59}}, "black", POISON},
        {"enter", {{5, 5, 5}, {10, 1, 6}, {100, 41, 100}, {100, 60, 60}}, "black", EXPERIENCE},
        {"enter", {{5, 4, 4}, {10, 1, 6}, {100, 55, 55}}, "red", HEAL},
        {"enter", {{5, 4, 4}, {10, 1, 6}, {100, 56, 56}, {100, 1, 44}}, "red", POISON},
        {"enter", {{5, 4, 4}, {10, 1, 6}, {100, 56, 100}, {100, 45, 45}}, "red", EXPERIENCE},
        {"enter", {{5, 2, 2}, {10, 1, 6}, {100, 86, 100}, {100, 15, 100}}, "green", EXPERIENCE},
        {"enter", {{5, 3, 3}, {10, 7, 7}, {10, 5, 5}}, "clear", REFRESHED},
        {"enter", {{5, 3, 3}, {10, 7, 10}, {10, 4, 4}, {10, 6, 10}}, "clear", DRUNK},
        {"enter", {{5, 3, 3}, {10, 7, 10}, {10, 1, 4}, {10, 5, 5}, {10, 6, 10}}, "clear", DISPOSSESSED},
        {"enter", {{5, 3, 3}, {10, 7, 10}, {10, 1, 4}, {10, 1, 5}, {10, 5, 5}}, "clear", SURGE},
        {"x", {{5, 1, 1}, {10, 1, 1}}, "white", DECLINED},
    };
    for (const Case& c : cases) {
        set_up(std::string("key ") + c.key + "\n");
        // Level 3 on dungeon level 4, with 10 hp, 5000 experience and two of every item, so each
        // effect shows as a change from these values.
        gs.ch.dungeon_level = 4;
        gs.ch.char_level = 3;
        gs.ch.hp = 10;
        gs.ch.experience = 5000;
        for (int16_t& item : gs.ch.items) item = 2;
        // Every screen cell gets '~', so a full clear and redraw can be seen; only dispossession
        // is expected to remove them.
        for (auto& row : screen.cells)
            for (auto& cell : row) cell = {'~', LOOK_NORMAL};
        seed_giving(c.draws);
        // Snapshot for the declined case, which must leave the record unchanged byte for byte.
        const CharacterRecord before = gs.ch;
        std::string text = play([] { visit_fountain(); });
        std::string what = std::string(c.colour) + " outcome " + std::to_string(c.outcome) + "\n" + text;
        EXPECT_TRUE(has(text, std::string("with running ") + c.colour + " water\n")) << what;
        // Each outcome's text is checked both ways: present in its own case and absent in every
        // other.
        EXPECT_EQ(has(text, "you feel better\nyou heal"), c.outcome == HEAL) << what;
        if (c.outcome == HEAL) {
            EXPECT_GT(gs.ch.hp, 10) << what;
        }
        EXPECT_EQ(has(text, "it's poison!!!\nyou lose"), c.outcome == POISON) << what;
        if (c.outcome == POISON) {
            EXPECT_LT(gs.ch.hp, 10) << what;
            // Poison takes at most 12 here, so hp ends between -2 and 9.
            EXPECT_GE(gs.ch.hp, 10 - 12) << what;
        }
        EXPECT_EQ(gs.ch.experience != 5000, c.outcome == EXPERIENCE) << what;
        if (c.outcome == EXPERIENCE) {
            EXPECT_LE(std::abs(gs.ch.experience - 5000), 2000) << what;
        }
        EXPECT_EQ(has(text, "you feel refreshed!"), c.outcome == REFRESHED || c.outcome == DRUNK) << what;
        EXPECT_EQ(gs.ch.timers[DRNK] > 0, c.outcome == DRUNK) << what;
        // Starting the drunk timer clears the message area: the warning is wiped at once.
        EXPECT_EQ(has(text, "actually you're drunk!!"), c.outcome == DRUNK) << what;
        EXPECT_FALSE(has(screen_text(), "drunk")) << screen_text();
        // The sword count reaching 0 marks dispossession, since every item started at 2.
        EXPECT_EQ(gs.ch.items[SWORD] == 0, c.outcome == DISPOSSESSED) << what;
        EXPECT_EQ(has(text, "you have been disposessed!!"), c.outcome == DISPOSSESSED) << what;
        if (c.outcome == DISPOSSESSED) {
            for (int16_t item : gs.ch.items) EXPECT_EQ(item, 0);
            // The whole screen was cleared and drawn anew.
            EXPECT_FALSE(has(screen_text(), "~")) << screen_text();
        } else {
            EXPECT_TRUE(has(screen_text(), "~")) << what;
        }
        EXPECT_EQ(gs.ch.spell_units > 1, c.outcome == SURGE) << what;
        if (c.outcome == SURGE) {
            // The surge raises spell units from 1 to at most 17.
            EXPECT_LE(gs.ch.spell_units, 1 + 16);
            EXPECT_TRUE(has(text, "you now have " + std::to_string(gs.ch.spell_units) + " spells\n")) << text;
        }
        if (c.outcome == DECLINED) {
            EXPECT_EQ(std::memcmp(&before, &gs.ch, sizeof before), 0);
        }
    }
}

TEST(Fountain, ExperienceGainedOrLost) {
    // sign is the rnd(2) draw: 1 gains and 2 loses.
    for (int16_t sign : {1, 2}) {
        // fountain_experience is called directly and reads no keys, so the script is empty.
        set_up("");
        gs.ch.dungeon_level = 2;
        gs.ch.char_level = 2;
        gs.ch.experience = 3000;
        seed_giving({{1000, 250, 250}, {2, sign, sign}});  // 1000 x 0.249 + 1
        std::string text = play([] { fountain_experience(); });
        // 3000 plus or minus the 250 drawn.
        EXPECT_EQ(double{gs.ch.experience}, sign == 1 ? 3250 : 2750);
        EXPECT_TRUE(has(text, sign == 1 ? "you just gained 250 experience points"
                                        : "you just lost 250 experience points"))
            << text;
    }
}

// ---- the throne

TEST(Throne, GongAtLevelOneHalvesToMinusOne) {
    // The s key sits on the throne.
    set_up("key s\n");
    gs.ch.experience = 1500;
    // These ranges reach the gong after sitting; a rnd(2) result of 1 picks the halving branch.
    seed_giving({{10, 1, 6}, {10, 1, 4}, {2, 1, 1}});
    std::string text = play([] { visit_throne(); });
    EXPECT_TRUE(has(text, "sit")) << text;
    EXPECT_TRUE(has(text, "a load gong sounds!\n")) << text;
    // At character level 1 the gong leaves -1, not half of 1500.
    EXPECT_EQ(double{gs.ch.experience}, -1.0);
    // Below zero the character drops to level 0 and dies.
    EXPECT_EQ(gs.ch.char_level, 0);
    EXPECT_EQ(gs.player_dead, 1);
}

TEST(Throne, GongHalvesAboveLevelOne) {
    set_up("key s\n");
    gs.ch.char_level = 3;
    gs.ch.experience = 9000;
    seed_giving({{10, 1, 6}, {10, 1, 4}, {2, 1, 1}});
    play([] { visit_throne(); });
    // Above level 1, 9000 is halved to 4500.
    EXPECT_EQ(double{gs.ch.experience}, 4500.0);
}

TEST(Throne, GongRaisesToTheNextThresholdOnlyDeepEnough) {
    struct Case {
        int16_t dungeon_level;
        double experience;
    };
    // Character level 3 with 6000: the threshold of level 4 is 16000.
    for (const Case c : {Case{3, 16000}, Case{20, 16000}, Case{2, 6000}}) {
        set_up("key s\n");
        gs.ch.char_level = 3;
        gs.ch.dungeon_level = c.dungeon_level;
        gs.ch.experience = 6000;
        // A rnd(2) result of 2 picks the raise instead of the halving.
        seed_giving({{10, 1, 6}, {10, 1, 4}, {2, 2, 2}});
        std::string text = play([] { visit_throne(); });
        // Dungeon level 2, below character level 3, gives nothing. Levels 3 and 20 raise
        // experience to 16000 and the character to level 4.
        bool raised = c.experience != 6000;
        EXPECT_EQ(double{gs.ch.experience}, c.experience) << c.dungeon_level;
        EXPECT_EQ(has(text, "nothing happens..."), !raised) << text;
        EXPECT_EQ(gs.ch.char_level, raised ? 4 : 3) << c.dungeon_level;
        EXPECT_EQ(has(text, "you went up a level!\n"), raised) << text;
    }
}

TEST(Throne, PriedJewelsAreWorthUpToAThousandALevel) {
    // On level 40 the top of the draw, 40000, is beyond 16 bits.
    for (int16_t level : {1, 40}) {
        set_up("key p\n");
        gs.ch.dungeon_level = level;
        gs.ch.gold = 10;
        // The p key pries; the third draw, rnd(1000), is pinned at its top, 1000.
        seed_giving({{10, 1, 7}, {10, 1, 4}, {1000, 1000, 1000}});
        std::string text = play([] { visit_throne(); });
        // Level 1: 1000 × 1 × 0.999 + 1 = 1000. Level 40: 39960 + 1 = 39961. The result is
        // truncated to whole gold.
        double worth = 1000.0 * level * 0.999 + 1.0;
        worth = static_cast<int32_t>(worth);
        EXPECT_EQ(double{gs.ch.gold}, 10 + worth) << level;
        char line[80];
        std::snprintf(line, sizeof line, "they are worth %.0f gold\n", worth);
        EXPECT_TRUE(has(text, "they pop into your greedy hands!!\n")) << text;
        EXPECT_TRUE(has(text, line)) << text;
    }
}

TEST(Throne, RunesNeedIntelligence) {
    struct Case {
        int16_t intelligence;
        int16_t draw;
        bool understood;
    };
    // The edges: at intelligence 10, a draw of 49 understands and 50 does not; at intelligence 3,
    // 14 does and 15 does not. Each edge sits just below five times intelligence.
    for (const Case c : {Case{10, 49, true}, Case{10, 50, false}, Case{3, 14, true}, Case{3, 15, false}}) {
        set_up("key r\n");
        gs.ch.stats[INT] = c.intelligence;
        seed_giving({{10, 1, 7}, {100, c.draw, c.draw}});
        const CharacterRecord before = gs.ch;
        std::string text = play([] { visit_throne(); });
        EXPECT_EQ(has(text, "a mysterious magic grips you..\n"), c.understood) << text;
        EXPECT_EQ(has(text, "you don't understand them..."), !c.understood) << text;
        int changed = 0;
        for (int s = 0; s < NUM_STATS; s++) changed += std::abs(gs.ch.stats[s] - before.stats[s]);
        // Understanding moves exactly one stat by one; not understanding moves none.
        EXPECT_EQ(changed, c.understood ? 1 : 0);
    }
}

TEST(Throne, IgnoredAndRefusedKeys) {
    // i ignores the throne. & and the x and q before the last i are keys it refuses.
    for (const char* script : {"key i\n", "key &\n", "key x\nkey q\nkey i\n"}) {
        set_up(script);
        const CharacterRecord before = gs.ch;
        std::string text = play([] { visit_throne(); });
        // Nothing is written after the question but the flashes of refused keys.
        const std::string flash = "???\\b\\b\\b   \\b\\b\\b";
        while (text.ends_with(flash)) text.resize(text.size() - flash.size());
        // Only the tail of the question is matched.
        EXPECT_TRUE(text.ends_with("gnore it:")) << text;
        EXPECT_EQ(std::memcmp(&before, &gs.ch, sizeof before), 0) << script;
    }
}

TEST(Throne, AttributesStayWithinThreeAndEighteen) {
    // Rows of stats at the bounds: all high, all low and two alternating mixes, so a change past 3
    // or 18 would show.
    const int16_t starts[][NUM_STATS] = {
        {18, 18, 18, 18, 18, 18}, {3, 3, 3, 3, 3, 3}, {18, 3, 18, 3, 18, 3}, {3, 18, 3, 18, 3, 18}};
    for (const auto& start : starts) {
        for (int32_t seed = 0; seed < 300; seed++) {
            set_up("");
            std::memcpy(gs.ch.stats, start, sizeof gs.ch.stats);
            // 300 starts per row, spaced 33331 apart.
            gs.rnd_seed = seed * 33331;
            std::string text = play([] { throne_attribute_change(); });
            int changed = 0;
            for (int s = 0; s < NUM_STATS; s++) {
                EXPECT_GE(gs.ch.stats[s], 3);
                EXPECT_LE(gs.ch.stats[s], 18);
                if (gs.ch.stats[s] != start[s]) {
                    changed++;
                    bool up = gs.ch.stats[s] > start[s];
                    std::string line = std::string("your ") + stat_name[s] + " goes " + (up ? "up" : "down") + " by 1";
                    EXPECT_TRUE(has(text, line)) << text;
                }
            }
            // Exactly one stat changes per call, and its message names the direction.
            EXPECT_EQ(changed, 1);
        }
    }
}

// ---- the safe

TEST(Safe, PressesAgainstTheCode) {
    struct Case {
        const char* keys;
        bool opens;
        bool bolt;
    };
    // The code is red, yellow, green, blue.
    const Case cases[] = {
        {"p r y g b", true, false},
        {"p r b", false, true},
        {"p b", false, true},
        {"p r y g s", false, false},
        {"p r &", false, false},
        {"p s", false, false},
        // Keys that are no button are refused and do not count as a press.
        {"p r x y 1 g q b", true, false},
        {"i", false, false},
        {"r", false, false},
    };
    // Each letter of keys becomes one key line of the script; spaces only separate them.
    for (const Case& c : cases) {
        std::string script;
        for (const char* k = c.keys; *k; k++)
            if (*k != ' ') script += std::string("key ") + *k + "\n";
        set_up(script);
        gs.ch.dungeon_level = 3;
        gs.ch.gold = 5;
        // 0 to 3 are red, yellow, green and blue, in the order given above.
        const int16_t code[4] = {0, 1, 2, 3};
        std::memcpy(gs.ch.box_code, code, sizeof code);
        // rnd(1000) at its top gives the largest bolt and jewel values.
        seed_giving({{1000, 1000, 1000}});
        std::string text = play([] { visit_safe(); });
        EXPECT_EQ(has(text, "it opens!!!!"), c.opens) << c.keys << "\n" << text;
        EXPECT_EQ(has(text, "an electric bolt shoots through you!!\n"), c.bolt) << c.keys;
        // Only a bolt lowers hp from the starting 20.
        EXPECT_EQ(gs.ch.hp < 20, c.bolt) << c.keys;
        if (c.bolt) {
            EXPECT_EQ(gs.ch.hp, 20 - 6) << c.keys;  // the top of 1..2 x level
            EXPECT_TRUE(has(text, "you suffer 6 points damage")) << text;
        }
        if (c.opens) {
            // The top of the draw, 180000, is far beyond 16 bits.
            EXPECT_EQ(double{gs.ch.gold}, 5 + 179821.0) << c.keys;
            EXPECT_TRUE(has(text, "inside you find jewels worth\n        179821 in gold")) << text;
        } else {
            EXPECT_EQ(double{gs.ch.gold}, 5) << c.keys;
            // A failed or abandoned try keeps the old code.
            EXPECT_EQ(std::memcmp(gs.ch.box_code, code, sizeof code), 0) << c.keys;
        }
        // A first key other than p answers the question with ignore, and the transcript shows it
        // as "gnore:ignore".
        bool pushed = c.keys[0] == 'p';
        EXPECT_TRUE(has(text, pushed ? "gnore:push" : "gnore:ignore")) << text;
    }
}

TEST(Safe, OpeningSetsANewCode) {
    set_up("key p\nkey r\nkey y\nkey g\nkey b\n");
    gs.ch.box_code[0] = 0;
    gs.ch.box_code[1] = 1;
    gs.ch.box_code[2] = 2;
    gs.ch.box_code[3] = 3;
    // ANY covers the jewel draw. Four rnd(4) draws of 4, 1, 4 and 2, each less one, give the new
    // code 3, 0, 3, 1.
    seed_giving({ANY, {4, 4, 4}, {4, 1, 1}, {4, 4, 4}, {4, 2, 2}});
    play([] { visit_safe(); });
    const int16_t fresh[4] = {3, 0, 3, 1};
    EXPECT_EQ(std::memcmp(gs.ch.box_code, fresh, sizeof fresh), 0);
    // The old presses now meet a bolt at the first button.
    set_up("key p\nkey r\nkey y\nkey g\nkey b\n");
    std::memcpy(gs.ch.box_code, fresh, sizeof fresh);
    std::string text = play([] { visit_safe(); });
    EXPECT_TRUE(has(text, "red\nan electric bolt")) << text;
}

// ---- the altar
TEST(Altar, DonationsOnLevelThree) {
    enum Outcome { BLESSED, THANKED, PUNISHED, TOO_MUCH };
    struct Case {
        double gold;
        const char* gift;
        std::initializer_list<Draw> draws;
        Outcome outcome;
        double gold_after;
        int timer;  // blessed: the timer lengthened, and by how much (at most)
        int16_t more;
    };
    // Marks the case whose timer is left to the draws; only the range 6 to 21 is checked there.
    constexpr int ANY_TIMER = -1;
    // The least gift on level 3 is 150.
    const Case cases[] = {
        // Giving everything always blesses: even the top draw, and by rnd(101) + 5.
        {150, "150", {{1000, 1000, 1000}, {7, 3, 3}, {101, 101, 101}}, BLESSED, 0, LGHT, 106},
        {150, "+150", {ANY, {7, 7, 7}, {101, 1, 1}}, BLESSED, 0, FEAR, 6},
        // Giving 150 of 1000 blesses with the chance 150 in 1000, by rnd(16) + 5.
        {1000, "150", {{1000, 1, 150}, {7, 1, 1}, {16, 16, 16}}, BLESSED, 850, STRG, 21},
        {1000, "150", {{1000, 150, 150}}, BLESSED, 850, ANY_TIMER, 21},
        {1000, "150", {{1000, 151, 151}}, THANKED, 850, 0, 0},
        {1000, "149", {}, PUNISHED, 851, 0, 0},
        {100, "101", {}, TOO_MUCH, 100, 0, 0},
        {100, "-5", {}, TOO_MUCH, 100, 0, 0},
    };
    for (const Case& c : cases) {
        // Return to worship, Return to donate, then the typed amount and Return.
        set_up(std::string("key enter\nkey enter\ntype ") + c.gift + "\nkey enter\n");
        gs.ch.dungeon_level = 3;
        gs.ch.gold = c.gold;
        seed_giving(c.draws);
        std::string text = play([] { visit_altar(); });
        std::string what = std::string(c.gift) + "\n" + text;
        EXPECT_TRUE(has(text, "press <ret> to worship: \npress <ret> to donate money: \nhow much gold? ")) << what;
        EXPECT_EQ(double{gs.ch.gold}, c.gold_after) << what;
        EXPECT_EQ(has(text, "you've been heard"), c.outcome == BLESSED) << what;
        EXPECT_EQ(has(text, "thank you for your donation"), c.outcome == THANKED) << what;
        EXPECT_EQ(has(text, "you don't have that much!"), c.outcome == TOO_MUCH) << what;
        bool punished = c.outcome == PUNISHED || c.outcome == TOO_MUCH;
        EXPECT_EQ(has(text, "\ndirty pagan trash!"), punished) << what;
        if (punished) {
            EXPECT_TRUE(is_undead(gs.monster_kind)) << what;
        }
        // Counts timers left nonzero, relying on every timer being 0 in the fresh game.
        int lengthened = 0;
        for (int t = 0; t < NUM_TIMERS; t++) {
            if (gs.ch.timers[t] == 0) continue;
            lengthened++;
            // A blessing lengthens only a timer whose index is at most FEAR.
            EXPECT_LE(t, FEAR) << what;
            if (c.timer == ANY_TIMER) {
                EXPECT_GE(gs.ch.timers[t], 6) << what;
                EXPECT_LE(gs.ch.timers[t], c.more) << what;
            } else {
                EXPECT_EQ(t, c.timer) << what;
                EXPECT_EQ(gs.ch.timers[t], c.more) << what;
            }
        }
        EXPECT_EQ(lengthened, c.outcome == BLESSED ? 1 : 0) << what;
    }
}

TEST(Altar, TurningAwayIsPunishedSevenTimesInTen) {
    // x turns away from worship; Return and then & turns away from the donation.
    for (const char* script : {"key x\n", "key enter\nkey &\n"}) {
        for (int16_t draw : {7, 8}) {
            set_up(script);
            gs.ch.gold = 500;
            // A rnd(10) draw of 7 punishes and 8 does not, the edge of seven in ten.
            seed_giving({{10, draw, draw}});
            std::string text = play([] { visit_altar(); });
            EXPECT_EQ(has(text, "dirty pagan trash!"), draw == 7) << script << draw;
            EXPECT_FALSE(has(text, "how much gold?"));
            // No amount is asked for and no gold is taken.
            EXPECT_EQ(double{gs.ch.gold}, 500.0);
        }
    }
}

TEST(Altar, PunishmentSendsAnUndeadOfTheDepth) {
    int seen[20] = {};
    for (int32_t seed = 0; seed < 400; seed++) {
        set_up("");
        gs.ch.dungeon_level = 5;
        // 400 starts spaced 24007 apart, all on dungeon level 5.
        gs.rnd_seed = seed * 24007;
        play([] { altar_punishment(); });
        ASSERT_TRUE(is_undead(gs.monster_kind)) << gs.monster_kind;
        // The monster check leaves the loop at the treasure check, after which
        // the altar is offered again.
        EXPECT_EQ(gs.turn_phase, PHASE_TREASURE);
        // Counted by kind; these tests index kinds below 20.
        seen[gs.monster_kind]++;
        EXPECT_GE(gs.monster_level, 1);
        // On dungeon level 5, the monster level stays between 1 and 11.
        EXPECT_LE(gs.monster_level, 11);
    }
    // Each of these undead kinds appears at least once over the 400 tries.
    for (int kind : {2, 4, 7, 9, 12, 16, 17}) EXPECT_GT(seen[kind], 0) << kind;
}
