#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/main_loop.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/scratch_dir.h"
#include "tests/transcript.h"

// The games end in deaths, whose chronicle lands in the folder played in.
static const ScratchDir scratch{"spine"};

static std::string row_text(int row) {
    std::string s;
    for (int c = 0; c < SCREEN_COLS; c++) s += static_cast<char>(screen.cells[row][c].code);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

static size_t count(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t at = 0; (at = s.find(part, at)) != std::string::npos; at += part.size()) n++;
    return n;
}

static const char* const QUESTION = "xit back to DOS? ";
static const char* const DESCENT =
    "\nYou are now descending into the\ndepths of the Karthmoor dungeon\n\n\n\nbeware....";

// The menu key is taken in either case; every key but r and e starts a new
// character. Two Enters are queued for the character's own prompts.
TEST(Spine, TitleMenuKeys) {
    struct Case {
        const char* script;
        int result;
        const char* after_question;
    };
    const Case cases[] = {
        {"key e\n", 1, ""},
        {"key E\n", 1, ""},
        {"key s\nkey enter\nkey enter\n", 0, "Start"},
        {"key S\nkey enter\nkey enter\n", 0, "Start"},
        {"key x\nkey enter\nkey enter\n", 0, "Start"},
        {"key space\nkey enter\nkey enter\n", 0, "Start"},
        {"key f1\nkey enter\nkey enter\n", 0, "Start"},
        {"key esc\nkey enter\nkey enter\n", 0, "Start"},
        // A character file that is not there: the menu comes again.
        {"key r\ntype zq9\nkey enter\nkey e\n", 1, "Read\nyour name? zq9\n"},
        {"key R\ntype zq9\nkey enter\nkey E\n", 1, "Read\nyour name? zq9\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(c.script));
        Transcript t;
        int result = -1;
        EXPECT_FALSE(run_to_end([&] { result = title_menu(); })) << c.script;
        EXPECT_EQ(result, c.result) << c.script;
        std::string text = t.text();
        size_t at = text.find(QUESTION);
        ASSERT_NE(at, std::string::npos) << c.script;
        std::string after = text.substr(at + std::string(QUESTION).size());
        EXPECT_EQ(after.rfind(c.after_question, 0), 0u) << c.script << "\n" << after;
        bool read = c.after_question[0] == 'R';
        EXPECT_EQ(count(text, QUESTION), read ? 2u : 1u) << c.script;
        if (c.result == 0) {
            // The descent message closes the menu, and a long pause follows
            // (after the 8 ticks before the title tune).
            EXPECT_EQ(text.substr(text.size() - std::string(DESCENT).size()), DESCENT) << c.script;
            EXPECT_EQ(tick_count, 8 + 36) << c.script;
        }
    }
}

TEST(Spine, DescentWarningIsHighlighted) {
    ASSERT_TRUE(headless_begin("key s\nkey enter\nkey enter\n"));
    ASSERT_EQ(title_menu(), 0);
    int row = screen.row;
    EXPECT_EQ(row_text(row), "beware....");
    for (int c = 0; c < 10; c++) EXPECT_EQ(screen.cells[row][c].look, LOOK_HIGHLIGHT) << c;
    EXPECT_EQ(row_text(row - 4), "depths of the Karthmoor dungeon");
    EXPECT_EQ(row_text(row - 5), "You are now descending into the");
    EXPECT_EQ(screen.cells[row - 5][0].look, LOOK_NORMAL);
}

TEST(Spine, PlayAgainTakesOnlyLowerCaseNForNo) {
    struct Case {
        const char* key;
        int16_t level;
        int result;
        const char* notice;
        const char* answer;
    };
    const Case cases[] = {
        {"n", 3, 1, "another not so mighty fighter", "do you wish to play again?no"},
        {"N", 4, 0, "another mighty fighter", "do you wish to play again?yes"},
        {"enter", 1, 0, "another not so mighty fighter", "do you wish to play again?yes"},
        {"y", 12, 0, "another mighty fighter", "do you wish to play again?yes"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(std::string("key ") + c.key + "\n"));
        con_goto(3, 3);
        con_puts("old");
        gs.ch.char_level = c.level;
        EXPECT_EQ(play_again_prompt(), c.result) << c.key;
        EXPECT_EQ(row_text(3), "");
        EXPECT_EQ(row_text(7), c.notice) << c.key;
        EXPECT_EQ(row_text(8), "      bites the dust");
        EXPECT_EQ(row_text(13), c.answer) << c.key;
        EXPECT_EQ(screen.row, 14);
        EXPECT_EQ(screen.col, 0);
    }
}

TEST(Spine, ExitFromTheMenuEndsTheProgram) {
    for (const char* key : {"e", "E"}) {
        DriverResult r = run_script_text(std::string("key ") + key + "\nstate\n");
        EXPECT_EQ(r.status, 0);
        // The game ended at the menu: the dump queued after the key is never reached.
        EXPECT_EQ(r.output, "");
    }
}

// Six times CON against rnd(100): with CON 10 a draw of 60 works and 61 fails;
// with CON 17 even 100 works.
TEST(Spine, RaiseDead) {
    struct Case {
        int16_t con;
        int32_t seed;  // the state before the draw
        int draw;
        bool works;
    };
    const Case cases[] = {
        {10, 8258, 60, true},
        {10, 8455, 61, false},
        {17, 16135, 100, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(""));
        con_goto(23, 0);
        con_puts("the orc hits you");
        gs.ch.stats[CON] = c.con;
        gs.ch.hp = -3;
        gs.ch.hp_max = 15;
        gs.ch.timers[RSED] = 5;
        gs.player_dead = 1;
        gs.in_melee = 1;
        gs.melee_over = 0;
        gs.turn_phase = PHASE_MONSTER;
        gs.rnd_seed = c.seed;
        Transcript written;
        EXPECT_FALSE(run_to_end(raise_dead)) << c.draw;
        std::string expected = std::string("raise dead!\n") + (c.works ? "it works!!" : "it doesn't work");
        EXPECT_EQ(written.text().substr(0, expected.size()), expected) << c.draw;
        // A pause after the notice and one after the outcome.
        EXPECT_EQ(tick_count, 36) << c.draw;
        if (c.works) {
            EXPECT_EQ(gs.ch.stats[CON], c.con - 1);
            EXPECT_EQ(gs.ch.hp, 15);
            EXPECT_LE(gs.ch.timers[RSED], 0);  // ended, and falling since
            EXPECT_EQ(gs.player_dead, 0);
            EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
            EXPECT_EQ(gs.melee_over, 1);
            EXPECT_EQ(gs.in_melee, 0);
        } else {
            // Still dead, and the timer keeps running.
            EXPECT_EQ(gs.ch.stats[CON], c.con);
            EXPECT_EQ(gs.ch.hp, -3);
            EXPECT_EQ(gs.ch.timers[RSED], 5);
            EXPECT_EQ(gs.player_dead, 1);
        }
    }
}

// A frail character with the raise-dead timer running waits at the start place
// until a monster kills him; he is raised once and plays on.
TEST(Spine, RaisedFromADeathInAMelee) {
    std::string script;
    for (int i = 0; i < 40; i++) script += "key &\n";
    for (int32_t seed = 0; seed < 3000; seed++) {
        ASSERT_TRUE(headless_begin(script));
        for (int16_t& s : gs.ch.stats) s = 3;
        gs.ch.stats[CON] = 17;  // the raise never fails
        gs.ch.char_level = gs.ch.dungeon_level = 1;
        gs.ch.hp = 1;
        gs.ch.hp_max = 40;
        gs.ch.pos_x = 39;
        gs.ch.pos_y = 11;
        gs.ch.timers[RSED] = 30000;
        gs.rnd_seed = seed * 7919;
        Transcript t;
        run_to_end(play_loop);
        std::string text = t.text();
        size_t raised = text.find("raise dead!\nit works!!");
        if (raised == std::string::npos || gs.player_dead || gs.ch.hp != 40) continue;
        // Killed in a melee, raised, and back at the command prompt.
        size_t blow = text.rfind("vade:wait\n", raised);
        ASSERT_NE(blow, std::string::npos) << text;
        EXPECT_NE(text.substr(blow, raised - blow).find("you died!"), std::string::npos) << text;
        EXPECT_NE(text.find("->", raised), std::string::npos) << text;
        EXPECT_EQ(gs.ch.stats[CON], 16);
        EXPECT_LE(gs.ch.timers[RSED], 0);  // ended, and falling since
        EXPECT_EQ(count(text, "raise dead!"), 1u);
        return;
    }
    FAIL() << "no seed brought a death";
}

// A character read back with pursuers shows them from the first prompt on,
// before any step has redrawn the column.
TEST(Spine, ThePursuitColumnShowsTheStackOfACharacterReadBack) {
    ASSERT_TRUE(headless_begin(""));
    for (int16_t& s : gs.ch.stats) s = 10;
    gs.ch.char_level = gs.ch.dungeon_level = 1;
    gs.ch.hp = gs.ch.hp_max = 10;
    gs.ch.pos_x = 39;
    gs.ch.pos_y = 11;
    const int held[] = {0, 5, 19};
    for (int row : held) gs.ch.pursuer_kind[row] = 12;
    run_to_end(play_loop);
    for (int row = 0; row < PURSUIT_DEPTH; row++) {
        bool shown = screen.cells[row][22].code == '@';
        EXPECT_EQ(shown, gs.ch.pursuer_kind[row] != 0) << "row " << row;
    }
    EXPECT_EQ(screen.cells[0][22].code, '@');
    EXPECT_EQ(screen.cells[19][22].code, '@');
}

// Falling on one's sword is a death like any other: a running raise-dead timer
// brings the character back.
TEST(Spine, AQuitCharacterIsRaisedFromTheDead) {
    for (int32_t seed = 0; seed < 3000; seed++) {
        ASSERT_TRUE(headless_begin("key q\nkey y\n"));
        for (int16_t& s : gs.ch.stats) s = 10;
        gs.ch.stats[CON] = 17;  // the raise never fails
        gs.ch.char_level = gs.ch.dungeon_level = 1;
        gs.ch.hp = gs.ch.hp_max = 20;
        gs.ch.pos_x = 39;
        gs.ch.pos_y = 12;  // a plain place south of the start
        gs.ch.timers[RSED] = 30000;
        gs.rnd_seed = seed * 7919;
        Transcript t;
        run_to_end(play_loop);
        std::string text = t.text();
        // Only runs whose first prompt took the q: no monster or treasure asked for a key.
        if (text.find("->quit") == std::string::npos) continue;
        EXPECT_NE(text.find("good bye cruel world!!raise dead!\nit works!!"), std::string::npos) << text;
        EXPECT_EQ(gs.player_dead, 0);
        EXPECT_EQ(gs.ch.stats[CON], 16);
        // Play goes on with a new turn at the same place.
        EXPECT_EQ(gs.ch.pos_y, 12);
        EXPECT_NE(gs.turn_phase, PHASE_STORED);
        return;
    }
    FAIL() << "no seed reached the prompt";
}
