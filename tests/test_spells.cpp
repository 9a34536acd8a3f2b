/*
 * Exercises spell casting on the headless console: the level and spell dialogue, its refusals and
 * lists, and what each spell does to the character, the monster and the melee. Each test resets
 * the game through the fixture's begin, which also routes every character written to rows 20 to 24
 * into the shared messages string, so run can return just the text one call produced. Random
 * outcomes are pinned by setting the seed with seed_giving, stepped back past the draws an
 * effect's sound makes (counted by draws_of_effect), so the draw a spell reads gives a chosen
 * thousandth.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/effects.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "game/random.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "spells/casting.h"

// The state from which `before` draws are made first and the next one then
// gives the fraction k / 1000 (6923077 is the inverse of 13 modulo 10^7).
static int32_t seed_giving(int k, int before = 0) {
    // The target state is k shifted left by 8, e.g. 1024 for k = 4; each pass of the loop below
    // undoes one step of the generator.
    int64_t s = static_cast<int64_t>(k) << 8;
    // The loop runs before + 1 times: with before = 2 it undoes three steps, so two draws lead
    // back to the state whose next draw reaches k << 8. The double modulo keeps the value in 0 to
    // 9999999 before the multiply, and the product stays below 7 * 10^13, well inside int64_t.
    for (int i = 0; i <= before; i++) s = ((s - 43691) % 10000000 + 10000000) % 10000000 * 6923077 % 10000000;
    return static_cast<int32_t>(s);
}

// How many draws the sound of an effect makes (its jitter draws a fixed number).
static int draws_of_effect(int n) {
    // Effect 0 stands for no sound, so nothing is played and no draws are counted.
    if (n == 0) return 0;
    // Starting from a known seed lets the state after the effect be matched against plain draws
    // made from the same start.
    gs.rnd_seed = 0;
    play_effect(n);
    int32_t after = gs.rnd_seed;
    gs.rnd_seed = 0;
    int draws = 0;
    // Counts rnd_fraction calls from seed 0 until the seed equals the one the effect left. The
    // loop ends only if the effect's draws are all such steps. The seed is left at the state after
    // the effect.
    for (; gs.rnd_seed != after; draws++) rnd_fraction();
    return draws;
}

// Counts occurrences, overlapping ones included, since each search resumes one character past the
// last match.
static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Returns the text of a row in a screen dump whose rows end in '\n', e.g. row 20 is the text after
// the twentieth newline, without its own newline.
static std::string row_of(const std::string& screen_dump, int row) {
    size_t at = 0;
    for (int r = 0; r < row; r++) at = screen_dump.find('\n', at) + 1;
    return screen_dump.substr(at, screen_dump.find('\n', at) - at);
}

// What is written into the message area (rows 20 to 24), "\\b" for a backspace;
// the panel, the pursuit column and the monster line are left out.
static std::string messages;
// The recording backend calls this for each character written. Rows above 20 (panel, pursuit
// column, monster line) are ignored.
static void record_message(int code) {
    // Depends on screen.row being the row the character is written to.
    if (screen.row < 20) return;
    if (code == 8)
        messages += "\\b";
    else
        messages += static_cast<char>(code);
}

// A character of level 18 with plenty of units, in a melee with a level 1 orc,
// on the headless console.
class Spells : public ::testing::Test {
protected:
    // Resets the headless game from a script of keys, then sets a known character, place and
    // melee. Every test calls it before anything it checks.
    void begin(const std::string& script) {
        // ASSERT inside a helper only returns from begin, so a failed start lets the test go on
        // with a stale state.
        ASSERT_TRUE(headless_begin(script));
        // A copy of the headless backend whose write hook records messages. The pointer set below
        // refers to this member, so it is valid for the life of the fixture.
        recording = headless_backend;
        recording.wrote = record_message;
        backend = &recording;
        con_clear_messages();  // the callers' prompts leave the cursor there
        // Cleared after con_clear_messages, so whatever the clearing writes is not counted as
        // output.
        messages.clear();
        for (int16_t& s : gs.ch.stats) s = 10;
        gs.ch.char_level = 18;
        // 100 units means a spell of level L leaves 100 - L, the figure the tests check.
        gs.ch.spell_units = gs.ch.spell_units_max = 100;
        gs.ch.hp = gs.ch.hp_max = 20;
        gs.ch.pos_x = gs.ch.pos_y = 100;
        gs.ch.dungeon_level = 5;
        gs.turn_phase = PHASE_COMMAND;
        gs.in_melee = 1;
        gs.melee_over = 0;
        gs.monster_kind = 5;
        gs.monster_level = 1;
        gs.monster_hp = 10;
    }
    // Runs f and gives what it wrote; fails when it waits for a key the script lacks.
    template <typename F>
    std::string run(F f) {
        // Only what f adds to messages is returned, since messages keeps what earlier runs wrote.
        size_t from = messages.size();
        EXPECT_FALSE(run_to_end(f)) << "the keys ran out";
        return messages.substr(from);
    }
    Backend recording;
};

// Bracketing cases: level 2 spells need character level 3, level 3 spells need 6, level 6 spells
// need 15, and level 1 is open at level 1.
TEST_F(Spells, DialogueRefusesALevelAboveTheCharacters) {
    struct Case {
        int16_t char_level;
        const char* key;
        bool allowed;
    };
    // The fourth case, character level 6 and key "3", is the first allowed level 3 cast: it costs
    // 3 units and returns 0.
    const Case cases[] = {{2, "2", false}, {3, "2", true}, {5, "3", false}, {6, "3", true},
                          {14, "6", false}, {15, "6", true}, {1, "1", true}};
    for (const Case& c : cases) {
        // A timer spell of the level, which asks nothing more.
        const char* timer_spell = "-423522";
        begin(std::string("key ") + c.key + "\nkey " + timer_spell[c.key[0] - '0'] + "\n");
        gs.ch.char_level = c.char_level;
        int result = -1;
        std::string out = run([&] { result = cast_dialogue(); });
        int level = c.key[0] - '0';
        // 0 means a spell was cast and the turn used, 1 a refusal.
        EXPECT_EQ(result, c.allowed ? 0 : 1) << c.char_level << " " << level;
        EXPECT_EQ(gs.ch.spell_units, c.allowed ? 100 - level : 100);
        EXPECT_EQ(out.find("you don't have that level of spells!!") != std::string::npos, !c.allowed) << out;
        // "cast\n" is 5 characters and "spell level:" 12, so 18 characters reach the echoed level
        // key.
        EXPECT_EQ(out.substr(0, 18), std::string("cast\nspell level:") + c.key);
    }
}

// Picking a level whose cost exceeds the units ends the dialogue with 0 (the turn is used) but
// takes no units.
TEST_F(Spells, DialogueWithTooFewUnitsUsesTheTurn) {
    begin("key 3\n");
    gs.ch.spell_units = 2;
    int result = -1;
    std::string out = run([&] { result = cast_dialogue(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "cast\nspell level:3\nyou don't have enough spell units!\n");
    EXPECT_EQ(gs.ch.spell_units, 2);
}

// Each case counts the level prompts shown before the dialogue gives up with 1. Return at the
// spell prompt goes back to the level prompt, so the fourth case shows three.
TEST_F(Spells, ReturnAtEitherPromptCastsNothing) {
    struct Case {
        const char* script;
        int level_prompts;
    };
    const Case cases[] = {
        {"key enter\n", 1},
        {"key &\n", 1},
        {"key 1\nkey enter\nkey enter\n", 2},
        {"key 2\nkey &\nkey 1\nkey enter\nkey enter\n", 3},
        // A wrong key at the level prompt is read again.
        {"key z\nkey 0\nkey enter\n", 1},
    };
    for (const Case& c : cases) {
        begin(c.script);
        int result = -1;
        std::string out = run([&] { result = cast_dialogue(); });
        EXPECT_EQ(result, 1) << c.script;
        EXPECT_EQ(count_of(out, "spell level:"), c.level_prompts) << out;
        EXPECT_EQ(gs.ch.spell_units, 100);
    }
}

// The "screen" script command dumps the screen into headless.output while the list is up, before
// the key 2 casts astral walk.
TEST_F(Spells, TheListShowsTheSpellsInTwoColumns) {
    begin("key 5\nkey =\nscreen\nkey 2\n");
    // Zeroing the timer lets the check below show that the cast set it.
    gs.ch.timers[ASTW] = 0;
    std::string out = run([] { cast_dialogue(); });
    const std::string& dump = headless.output;
    EXPECT_EQ(row_of(dump, 20), "1 teleport          4 ice storm         ");
    EXPECT_EQ(row_of(dump, 21), "2 astral walk       5 wall of fire      ");
    EXPECT_EQ(row_of(dump, 22), "3 power word kill   6 plague            ");
    EXPECT_EQ(row_of(dump, 23), "press any key to continue...            ");
    // A digit at the list casts that spell.
    EXPECT_EQ(gs.ch.spell_units, 95);
    // At least 6, the least any timer spell adds (see TimerSpellsGiveSixTurnsAtLeast).
    EXPECT_GE(gs.ch.timers[ASTW], 6);
    EXPECT_NE(out.find("astral walk\n"), std::string::npos);
}

// The book's own short spellings, as the lists show them.
TEST_F(Spells, TheListsKeepTheBooksShortSpellings) {
    struct Case {
        char level;
        int row;
        const char* line;
    };
    const Case cases[] = {
        {'2', 22, "3 cause light wnds  6 strength          "},
        {'3', 21, "2 cure serious wnds 5 hold monster      "},
        {'3', 22, "3 continual light   6 phantsml forces   "},
        {'4', 22, "3 cause serious wnd 6 finger of death   "},
    };
    for (const Case& c : cases) {
        begin(std::string("key ") + c.level + "\nkey =\nscreen\n");
        // The script ends at the list, so running out of keys is expected here and its result is
        // not checked.
        run_to_end([] { cast_dialogue(); });
        EXPECT_EQ(row_of(headless.output, c.row), c.line) << c.level;
    }
}

TEST_F(Spells, AnyOtherKeyAtTheListGoesBackToTheSpellPrompt) {
    // The keys must bring two spell prompts and one list before 4 casts light, the level 1 spell
    // costing one unit.
    begin("key 1\nkey x\nkey q\nkey 4\n");
    std::string out = run([] { cast_dialogue(); });
    EXPECT_EQ(count_of(out, "spell( = to list):"), 2);
    EXPECT_EQ(count_of(out, "press any key to continue..."), 1);
    EXPECT_NE(out.find("spell( = to list):light\n"), std::string::npos) << out;
    EXPECT_EQ(gs.ch.spell_units, 99);
}

// Outside a melee every combat spell still costs its level in units and ends with the waste
// notice. Some first show their own text, given in before_guard.
TEST_F(Spells, CombatSpellsOutsideAMeleeAreWastedButPaid) {
    struct Case {
        int level, number;
        const char* before_guard;  // what the spell shows even when wasted
    };
    const Case cases[] = {
        {1, 1, ""}, {1, 2, ""}, {2, 3, ""}, {3, 1, "zzzzaaaapp!!!\n"}, {4, 2, "whoooooshh!!!\n"},
        {4, 6, "die!!!!!!\n"}, {5, 3, "qwerty!!!!\n"}, {5, 4, "brrrr!!!!\n"},
        {5, 5, "wwhhooooosshhh!!!\na wall of fire appears about you\n"},
        {6, 6, "a shifting multi-colored wall appears\n"},
    };
    for (const Case& c : cases) {
        begin("");
        gs.in_melee = 0;
        std::string out = run([&] { cast_spell(c.level, c.number); });
        // Names are stored six to a level: level 5 spell 4 is index 27.
        std::string name = spell_name[(c.level - 1) * 6 + c.number - 1];
        EXPECT_EQ(out, name + "\n" + c.before_guard + "you just wasted a combat spell!\n");
        EXPECT_EQ(gs.ch.spell_units, 100 - c.level) << name;
    }
}

TEST_F(Spells, MovingSpellsAreRefusedInAMeleeButPaid) {
    // Level 4 spell 1 is pass wall, level 5 spell 1 teleport, level 6 spell 4 word of recall. None
    // moves the character, uses a rescue scroll or changes the phase, yet each is paid.
    for (int level : {4, 5, 6}) {
        begin("");
        gs.ch.items[SCROLL_RESCUE] = 2;
        int number = level == 6 ? 4 : 1;
        std::string out = run([&] { cast_spell(level, number); });
        EXPECT_NE(out.find("\nnot in melee!!\n"), std::string::npos) << out;
        EXPECT_EQ(gs.ch.spell_units, 100 - level);
        EXPECT_EQ(gs.ch.pos_y, 100);
        EXPECT_EQ(gs.ch.items[SCROLL_RESCUE], 2);
        EXPECT_EQ(gs.turn_phase, PHASE_COMMAND);
    }
}

TEST_F(Spells, DamageSpellsReportThePoints) {
    struct Case {
        int level, number;
        int fraction;
        int effect;  // played before the draw
        unsigned points;
    };
    // fraction is in thousandths: 999 gives the top draw and 0 the lowest, e.g. level 1 spell 1
    // does 13 or 6 points.
    const Case cases[] = {
        {1, 1, 999, 11, 13}, {1, 1, 0, 11, 6}, {2, 3, 999, 0, 14}, {3, 1, 999, 31, 18 * 6 + 15},
        {4, 2, 0, 42, 16},   {4, 3, 500, 0, 27}, {5, 4, 0, 54, 60},
    };
    for (const Case& c : cases) {
        begin("");
        // The effect's draws are skipped so the damage draw is the one that gives the chosen
        // fraction.
        gs.rnd_seed = seed_giving(c.fraction, draws_of_effect(c.effect));
        std::string out = run([&] { cast_spell(c.level, c.number); });
        EXPECT_NE(out.find("it suffers " + std::to_string(c.points) + " hit points\n"), std::string::npos)
            << c.level << "." << c.number << ": " << out;
    }
}

// Each case casts once for every thousandth k / 1000 and counts the runs showing the message, so a
// count of 230 means 23 percent of fractions.
TEST_F(Spells, ChancesOverTheThousandFractions) {
    struct Case {
        const char* what;
        int level, number;
        int16_t stat, stat_value;
        int16_t monster_level, char_level;
        int before;       // draws made before the one counted, besides those of the effect
        int effect;       // played before the draw
        const char* key;  // the answer to "press <ret> to kill:", if asked
        const char* message;
        int count;
    };
    const Case cases[] = {
        {"sleep resisted with INT 18 only on 19 and 20", 1, 2, INT, 18, 1, 18, 0, 0, "esc", "the orc isn't sleepy!\n", 100},
        {"a sleeping monster wakes on 1 and 2", 1, 2, INT, 20, 1, 18, 1, 12, "enter", "it woke up!!\n", 200},
        {"a held level 1 monster breaks free up to 23", 3, 5, INT, 20, 1, 18, 1, 35, "enter", "it broke free!!\n", 230},
        {"a held level 27 monster always breaks free", 3, 5, INT, 20, 27, 18, 1, 35, "enter", "it broke free!!\n", 1000},
        {"web dodged with INT 18 by level 1 from a bonus of 18", 2, 1, INT, 18, 1, 18, 0, 21, "esc",
         "the orc dodges aside!\n", 78},
        {"a webbed level 16 monster always breaks free", 2, 1, INT, 40, 16, 18, 1, 21, "enter", "it broke free!!\n", 1000},
        {"charm resisted with CHR 10 from a bonus of 11", 2, 5, CHR, 10, 1, 18, 0, 0, "esc", "the orc resists you!\n", 292},
        {"plague with WIS 20 is never resisted", 5, 6, WIS, 20, 1, 18, 0, 0, "", "it is immune!", 0},
        {"plague with WIS 10 is resisted above 50", 5, 6, WIS, 10, 1, 18, 0, 0, "", "it is immune!", 500},
        {"plague with WIS 20 backfires from 160", 5, 6, WIS, 20, 1, 18, 1, 0, "", "the spell backfires!!\n", 205},
        {"finger of death by level 10 on level 1 fails up to 4", 4, 6, WIS, 10, 1, 10, 0, 0, "", "the orc laughs!\n", 40},
        {"power word kill fails up to 7", 5, 3, WIS, 10, 1, 18, 0, 0, "", "the orc doesn't hear...", 350},
        {"flesh to stone fails above 6", 4, 4, WIS, 10, 1, 18, 0, 0, "", "the orc isn't affected\n", 400},
        {"the holy symbol is not seen on 10", 6, 3, WIS, 10, 1, 18, 0, 63, "", "the orc doesn't see...\n", 100},
        {"a wall of fire is walked through below 5", 5, 5, WIS, 10, 1, 18, 0, 55, "", "the orc walks through!!\n", 400},
        {"phantasmal forces with INT 18 on level 1", 3, 6, INT, 18, 1, 18, 0, 36, "", "the orc doesn't believe!\n",
         230},
    };
    for (const Case& c : cases) {
        int seen = 0;
        for (int k = 0; k < 1000; k++) {
            // The key answers a kill prompt. Cases without one get an empty script, and any prompt
            // they meet fails run.
            begin(*c.key ? std::string("key ") + c.key + "\n" : "");
            gs.ch.stats[c.stat] = c.stat_value;
            gs.monster_level = c.monster_level;
            gs.ch.char_level = c.char_level;
            // before adds draws made ahead of the counted one, such as the draw that first put the
            // monster to sleep or held it.
            gs.rnd_seed = seed_giving(k, c.before + draws_of_effect(c.effect));
            seen += count_of(run([&] { cast_spell(c.level, c.number); }), c.message);
        }
        EXPECT_EQ(seen, c.count) << c.what;
    }
}

// Coordinates run from 0 to 200 in these cases: a step off that range shows only stone and leaves
// the character still. Any other step lands, whatever lies there.
TEST_F(Spells, PassWallStepsThroughAnythingButTheEdge) {
    struct Case {
        const char* keys;
        int16_t x, y;
        int16_t to_x, to_y;
        const char* message;
    };
    // The last case shows that keys that are not directions (q, W, Return) are read again, and an
    // arrow key works.
    const Case cases[] = {
        {"key w\n", 10, 0, 10, 0, "only stone there...."},
        {"key x\n", 10, 200, 10, 200, "only stone there...."},
        {"key a\n", 0, 10, 0, 10, "only stone there...."},
        {"key d\n", 200, 10, 200, 10, "only stone there...."},
        {"key w\n", 10, 1, 10, 0, "north"},
        {"key x\n", 10, 199, 10, 200, "south"},
        {"key a\n", 1, 10, 0, 10, "west"},
        {"key d\n", 199, 10, 200, 10, "east"},
        {"key up\n", 10, 10, 10, 9, "north"},
        {"key q\nkey W\nkey enter\nkey right\n", 10, 10, 11, 10, "east"},
    };
    for (const Case& c : cases) {
        begin(c.keys);
        gs.in_melee = 0;
        gs.ch.pos_x = c.x;
        gs.ch.pos_y = c.y;
        std::string out = run([] { cast_spell(4, 1); });
        EXPECT_EQ(out.substr(0, 20), "pass wall\ndirection>") << c.keys;
        // The message is matched at the end of the output, so nothing may follow it.
        EXPECT_EQ(out.substr(out.size() - std::strlen(c.message)), c.message) << out;
        EXPECT_EQ(gs.ch.pos_x, c.to_x);
        EXPECT_EQ(gs.ch.pos_y, c.to_y);
        bool moved = c.x != c.to_x || c.y != c.to_y;
        // The phase is 1 after a move and 2 after a refused step.
        EXPECT_EQ(gs.turn_phase, moved ? 1 : 2) << c.keys;
        EXPECT_EQ(gs.ch.spell_units, 96);
    }
    // The idle time-out ends the spell.
    begin("polls 9000\nkey w\n");
    gs.in_melee = 0;
    std::string out = run([] { cast_spell(4, 1); });
    EXPECT_EQ(out, "pass wall\ndirection>");
    EXPECT_EQ(gs.ch.pos_y, 100);
    EXPECT_EQ(gs.turn_phase, PHASE_COMMAND);
    EXPECT_EQ(gs.ch.spell_units, 96);  // paid all the same
}

// Recall empties every item slot and sends the character to 39, 11 on level 1 at the start of a
// turn. The second run starts from the fixture's 100, 100 on level 5 to show the move itself.
TEST_F(Spells, WordOfRecallTakesEveryItem) {
    begin("");
    gs.in_melee = 0;
    gs.ch.pos_x = 39;
    gs.ch.pos_y = 11;
    gs.ch.dungeon_level = 1;
    // Each slot gets a distinct nonzero count, so any slot left alone would fail the check below.
    for (int i = 0; i < NUM_ITEMS; i++) gs.ch.items[i] = static_cast<int16_t>(i + 1);
    std::string out = run([] { cast_spell(6, 4); });
    EXPECT_EQ(out, "word of recall\n***zap!!***");
    for (int16_t item : gs.ch.items) EXPECT_EQ(item, 0);
    EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);

    begin("");
    gs.in_melee = 0;
    run([] { cast_spell(6, 4); });
    EXPECT_EQ(gs.ch.pos_x, 39);
    EXPECT_EQ(gs.ch.pos_y, 11);
    EXPECT_EQ(gs.ch.dungeon_level, 1);
}

// Negative timers count as 0 before the spell adds: fraction 0 adds 6 and 999 adds n + 5, e.g.
// light from 7 with 999 ends at 7 + 16 = 23.
TEST_F(Spells, TimerSpellsGiveSixTurnsAtLeast) {
    struct Case {
        int level, number;
        int timer;
        int16_t n;
    };
    const Case cases[] = {
        {1, 4, LGHT, 11}, {1, 6, PROT, 11}, {2, 2, LEVT, 21}, {2, 4, DTRP, 21}, {2, 6, STRG, 21},
        {3, 3, LGHT, 31}, {3, 4, INVS, 21}, {4, 5, FEAR, 30}, {5, 2, ASTW, 16}, {6, 1, TMST, 20},
        {6, 2, RSED, 40},
    };
    for (const Case& c : cases) {
        for (int16_t start : {-30, 0, 7}) {
            for (int k : {0, 999}) {
                begin("");
                gs.ch.timers[c.timer] = start;
                gs.rnd_seed = seed_giving(k);
                run([&] { cast_spell(c.level, c.number); });
                int16_t base = start < 0 ? 0 : start;
                EXPECT_EQ(gs.ch.timers[c.timer], base + (k == 0 ? 6 : c.n + 5)) << c.level << "." << c.number;
            }
        }
    }
}

// Time stop ends the melee through melee_over and writes only its two lines.
TEST_F(Spells, TimeStopEndsTheMelee) {
    begin("");
    std::string out = run([] { cast_spell(6, 1); });
    EXPECT_EQ(out, "time stop\ntime is frozen, monsters cannot\nattack you");
    EXPECT_EQ(gs.melee_over, 1);
}

TEST_F(Spells, WallsSendTheMonsterAway) {
    // 55 is wall of fire and 66 the shifting wall: tens give the level, units the spell number,
    // and the same number names the effect to skip.
    for (int level_number : {55, 66}) {
        begin("");
        // Wall of fire sends it away from rnd(10) = 5 on.
        gs.rnd_seed = seed_giving(400, draws_of_effect(level_number));
        std::string out = run([&] { cast_spell(level_number / 10, level_number % 10); });
        EXPECT_NE(out.find("the orc is gone"), std::string::npos) << out;
        // The monster leaves unharmed and, by the experience check, gives nothing.
        EXPECT_EQ(out.find("it suffers"), std::string::npos);
        EXPECT_EQ(gs.melee_over, 1);
        double experience = gs.ch.experience;  // a copy: the record is packed
        EXPECT_EQ(experience, 0.0);
    }
}

// hp never passes hp_max (20): from 18 the top draw ends at 20, and from 5 it reaches 13.
TEST_F(Spells, HealingStopsAtTheMaximum) {
    struct Case {
        int level, number;
        int k;
        int16_t hp, hp_after;
        const char* message;
    };
    const Case cases[] = {
        {1, 3, 999, 5, 13, "you feel better"},   {1, 3, 0, 5, 6, "you feel better"},
        {1, 3, 999, 18, 20, "you feel better"},  {3, 2, 999, 5, 20, "you feel better\n"},
        {3, 2, 500, 1, 14, "you feel better\n"}, {6, 5, 0, 1, 20, "you feel better!"},
    };
    for (const Case& c : cases) {
        begin("");
        gs.ch.hp = c.hp;
        gs.rnd_seed = seed_giving(c.k);
        std::string out = run([&] { cast_spell(c.level, c.number); });
        EXPECT_EQ(gs.ch.hp, c.hp_after) << c.level << "." << c.number << " " << c.k;
        EXPECT_NE(out.find(std::string("\n") + c.message), std::string::npos);
    }
}

static std::string symbol_frames;
// Runs on each timer tick and records the character under the cursor when the cursor is at row 21,
// column 20. Only changes are kept, so each frame appears once.
static void watch_symbol() {
    if (screen.row != 21 || screen.col != 20) return;
    char c = static_cast<char>(screen.cells[21][20].code);
    if (symbol_frames.empty() && c == ' ') return;  // the effect's own pause comes first
    if (symbol_frames.empty() || symbol_frames.back() != c) symbol_frames += c;
}

TEST_F(Spells, TheHolySymbolSpinsInTheMessageArea) {
    begin("");
    gs.in_melee = 0;
    // Replaces the tick callback so the frames are sampled while the animation pauses.
    timer_stop();
    timer_start(watch_symbol);
    symbol_frames.clear();
    std::string out = run([] { cast_spell(6, 3); });
    EXPECT_EQ(symbol_frames, "!@#$%^& ");
    // The guard comes after the animation.
    EXPECT_EQ(out, "holy symbol\n!\\b@\\b#\\b$\\b%\\b^\\b&\\b \\byou just wasted a combat spell!\n");
}

// Three answers, each ended by Return.
static std::string answers(const std::string& north, const std::string& east, const std::string& up) {
    // An empty answer adds no typing and only a Return, leaving that coordinate at 0.
    std::string s;
    for (const std::string& a : {north, east, up}) {
        if (!a.empty()) s += "type " + a + "\n";
        s += "key enter\n";
    }
    return s;
}

// Positive north lowers y and positive up lowers the dungeon level, e.g. north 5 gives y 95 and up
// 1 gives level 4. Every case is a success that starts the next turn.
TEST_F(Spells, TeleportReachesFiveLocationsALevel) {
    struct Case {
        int16_t char_level;
        const char *north, *east, *up;
        int16_t x, y, z;
    };
    const Case cases[] = {
        {1, "", "", "", 100, 100, 5},  {1, "5", "", "", 100, 95, 5},  {1, "-4", "3", "", 103, 104, 5}, {1, "", "-5", "", 95, 100, 5},
        {1, "", "", "1", 100, 100, 4}, {1, "", "", "-1", 100, 100, 6}, {2, "6", "8", "", 108, 94, 5},
        {4, "", "", "+4", 100, 100, 1}, {10, "", "-30", "-8", 70, 100, 13},
    };
    for (const Case& c : cases) {
        begin(answers(c.north, c.east, c.up));
        gs.in_melee = 0;
        gs.ch.char_level = c.char_level;
        std::string out = run([] { cast_spell(5, 1); });
        EXPECT_EQ(out.find("too far"), std::string::npos) << out;
        EXPECT_NE(out.find("&&&poof!&&&"), std::string::npos) << out;
        EXPECT_EQ(gs.ch.pos_x, c.x) << out;
        EXPECT_EQ(gs.ch.pos_y, c.y);
        EXPECT_EQ(gs.ch.dungeon_level, c.z);
        EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
    }
}

// The map edges and the space above level 1 refuse the spell, leaving the place and phase as they
// were.
TEST_F(Spells, TeleportFailures) {
    struct Case {
        int16_t x, y, z;
        const char *north, *east, *up;
        const char* message;
    };
    const Case cases[] = {
        {100, 100, 1, "", "", "1", "only thin air...the spell fails.."},
        {100, 100, 50, "", "", "-1", "only stone there...the spell fails.."},
        {2, 100, 5, "", "-3", "", "only stone there...the spell fails.."},
        {100, 198, 5, "-3", "", "", "only stone there...the spell fails.."},
        {198, 100, 5, "", "3", "", "only stone there...the spell fails.."},
        {100, 2, 5, "3", "", "", "only stone there...the spell fails.."},
        // Both out of the map and above the town: the stone is told.
        {2, 100, 1, "", "-3", "1", "only stone there...the spell fails.."},
    };
    for (const Case& c : cases) {
        begin(answers(c.north, c.east, c.up));
        gs.in_melee = 0;
        gs.ch.char_level = 6;
        gs.ch.pos_x = c.x;
        gs.ch.pos_y = c.y;
        gs.ch.dungeon_level = c.z;
        std::string out = run([] { cast_spell(5, 1); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("poof"), std::string::npos);
        EXPECT_EQ(gs.ch.pos_x, c.x);
        EXPECT_EQ(gs.ch.pos_y, c.y);
        EXPECT_EQ(gs.ch.dungeon_level, c.z);
        EXPECT_EQ(gs.turn_phase, PHASE_COMMAND);
    }
}

TEST_F(Spells, TeleportTooFarAsksAgain) {
    // Just beyond reach (the square root of 26 is above 5.05), then eight digits everywhere.
    begin(answers("1", "5", "") + answers("99999999", "-99999999", "99999999") + answers("", "2", ""));
    gs.in_melee = 0;
    gs.ch.char_level = 1;
    std::string out = run([] { cast_spell(5, 1); });
    EXPECT_EQ(count_of(out, "too far...try again"), 2) << out;
    EXPECT_EQ(count_of(out, "+north/-south:"), 3);
    EXPECT_EQ(gs.ch.pos_x, 102);
    EXPECT_EQ(gs.ch.pos_y, 100);
}

// Kinds 2, 4, 7, 12 and 17 are refused as undead by the spells here and the melee goes on. Web and
// hold monster work on kinds 2 and 9, and kinds 3 and 5 meet no guard.
TEST_F(Spells, TheUndeadGuards) {
    struct Case {
        int level, number;
        int16_t kind;
        const char* message;  // nullptr: the spell goes on against this kind
    };
    const Case cases[] = {
        {1, 2, 2, "undead don't sleep!\n"},
        {2, 5, 17, "the undead ignore your wiles!\n"},
        {2, 1, 2, nullptr},  // web and hold monster hold the undead too
        {3, 5, 9, nullptr},
        {4, 6, 12, "undead are already dead!!\n"},
        {5, 3, 4, "undead are already dead!!\n"},
        {5, 6, 7, "undead are already dead!!\n"},
        {1, 2, 3, nullptr},  // a hobbit sleeps
        {5, 6, 5, nullptr},
    };
    for (const Case& c : cases) {
        // Esc answers the kill prompt that a working spell would bring.
        begin("key esc\n");
        gs.ch.stats[INT] = gs.ch.stats[CHR] = gs.ch.stats[WIS] = 40;  // nothing resists
        gs.monster_kind = c.kind;
        std::string out = run([&] { cast_spell(c.level, c.number); });
        if (c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
            EXPECT_EQ(gs.melee_over, 0);
        } else {
            EXPECT_EQ(out.find("undead"), std::string::npos) << out;
        }
    }
}

TEST_F(Spells, TurnUndeadChances) {
    struct Case {
        int16_t kind, wis, char_level, monster_level;
        int turned;
    };
    const Case cases[] = {
        {2, 10, 1, 1, 490},   // below 50: rnd(100) of 1 to 49
        {2, 10, 1, 15, 0},    // 50 + 5 - 75 is below 1
        {17, 18, 10, 1, 1000}, // 90 + 50 - 5 is above 100
        {5, 18, 10, 1, 0},    // an orc is insulted
    };
    for (const Case& c : cases) {
        int turned = 0, insulted = 0;
        for (int k = 0; k < 1000; k++) {
            begin("");
            gs.monster_kind = c.kind;
            gs.ch.stats[WIS] = c.wis;
            gs.ch.char_level = c.char_level;
            gs.monster_level = c.monster_level;
            gs.rnd_seed = seed_giving(k);
            std::string out = run([] { cast_spell(1, 5); });
            turned += count_of(out, "it runs in fear!\n");
            insulted += count_of(out, "the orc is insulted\nat being called undead\n");
        }
        EXPECT_EQ(turned, c.turned) << c.kind << " " << c.monster_level;
        EXPECT_EQ(insulted, c.kind == 5 ? 1000 : 0);
    }
}

// Sleep works with INT 20, and Esc at the kill prompt walks away: the monster's kind, level and hp
// go to pursuit slot 0, the melee ends and a new turn starts.
TEST_F(Spells, WalkingAwayFromAHelplessMonsterLeavesItPursuing) {
    begin("key esc\n");
    gs.ch.stats[INT] = 20;
    gs.monster_kind = 11;
    gs.monster_level = 3;
    gs.monster_hp = 17;
    run([] { cast_spell(1, 2); });
    EXPECT_EQ(gs.ch.pursuer_kind[0], 11);
    EXPECT_EQ(gs.ch.pursuer_level[0], 3);
    EXPECT_EQ(gs.ch.pursuer_hp[0], 17);
    EXPECT_EQ(gs.melee_over, 1);
    EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
}
