/*
 * Drives character creation and the name reader through scripted headless input and checks what
 * they leave in gs and on the screen. created() starts the driver with a key script, fills the
 * pursuer levels, pursuer hit points and spare bytes with marker values, runs create_character to
 * the end and returns a copy of the whole state, so records from different scripts can be
 * compared. The creation test replays the expected random draws from seed 0 in the order the code
 * makes them, so an added or reordered draw shows up as a wrong stat or box code. The name-reader
 * tests check the buffer, the echoed row and the cursor column together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/screen.h"
#include "game/character.h"
#include "game/random.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "tests/transcript.h"

// The record is packed: its doubles are compared as copies, never bound by
// reference at their unaligned place.

static GameState created(const std::string& script, uint8_t demo_before = 0) {
    EXPECT_TRUE(headless_begin(script));
    // demo_mode is set after headless_begin so the value passed in is the one creation sees.
    gs.demo_mode = demo_before;
    // The marker values 100+i and 200+i let the creation test tell which pursuer fields creation
    // overwrites and which it keeps.
    for (int i = 0; i < PURSUIT_DEPTH; i++) {
        gs.ch.pursuer_level[i] = static_cast<int16_t>(100 + i);
        gs.ch.pursuer_hp[i] = static_cast<int16_t>(200 + i);
    }
    for (int i = 0; i < 202; i++) gs.ch.spare[i] = static_cast<uint8_t>(i);
    int result = 0;
    // A true result from run_to_end counts as a failure, and the script is printed beside it.
    EXPECT_FALSE(run_to_end([&] { result = create_character(); })) << script;
    EXPECT_EQ(result, 1);
    // Returned by value, so each character survives the next headless_begin.
    return gs;
}

TEST(Creation, FieldsOfANewCharacterInTheOrderOfTheirDraws) {
    // Enter at once takes the first roll; the name reader draws once per key
    // (three letters and Enter) before the box code is drawn.
    GameState g = created("key enter\ntype Ab1\nkey enter\n");
    // Each stat is three rnd(6) draws summed in order from seed 0; draws of 4, 2 and 6 give 12.
    rnd_set_seed(0);
    for (int i = 0; i < NUM_STATS; i++) {
        int16_t a = rnd(6);
        int16_t b = rnd(6);
        int16_t c = rnd(6);
        EXPECT_EQ(g.ch.stats[i], a + b + c) << stat_name[i];
    }
    // Four draws are skipped: the name reader draws once each for A, b, 1 and Enter.
    for (int i = 0; i < 4; i++) rnd_fraction();
    // Each box code entry is one rnd(4) less one, so a draw of 1 stores 0.
    for (int i = 0; i < 4; i++) EXPECT_EQ(g.ch.box_code[i], rnd(4) - 1) << i;

    const CharacterRecord& c = g.ch;
    EXPECT_STREQ(c.char_name, "Ab1");
    EXPECT_EQ(g.demo_mode, 0);
    EXPECT_EQ(c.hp, c.stats[CON]);
    EXPECT_EQ(c.hp_max, c.stats[CON]);
    EXPECT_EQ(double(c.gold), 0.0);
    EXPECT_EQ(double(c.safe_gold), 0.0);
    EXPECT_EQ(double(c.experience), 0.0);
    EXPECT_EQ(c.char_level, 1);
    EXPECT_EQ(c.dungeon_level, 1);
    EXPECT_EQ(c.pos_x, 39);
    EXPECT_EQ(c.pos_y, 11);
    EXPECT_EQ(c.spell_units, 1);
    EXPECT_EQ(c.spell_units_max, 1);
    for (int16_t v : c.items) EXPECT_EQ(v, 0);
    for (int16_t v : c.timers) EXPECT_EQ(v, 0);
    for (int i = 0; i < PURSUIT_DEPTH; i++) {
        EXPECT_EQ(c.pursuer_kind[i], 0);
        // Kept from whatever stood there before.
        EXPECT_EQ(c.pursuer_level[i], 100 + i);
        EXPECT_EQ(c.pursuer_hp[i], 200 + i);
    }
    for (int i = 0; i < 202; i++) EXPECT_EQ(c.spare[i], i);
}

TEST(Creation, TheRollScreenShowsEachValueBesideItsName) {
    ASSERT_TRUE(headless_begin("screen\nkey enter\ntype x\nkey enter\n"));
    run_to_end([] { create_character(); });
    // The dump was taken while the roll screen stood.
    const std::string text = headless.output;
    EXPECT_EQ(screen_cols(0, 0, 19, text), "<RET> to use stats  ");
    for (int i = 0; i < NUM_STATS; i++) {
        char expected[8];
        // The name is followed by the value right-aligned in three columns, so a 7 shows as two
        // spaces and 7.
        std::snprintf(expected, sizeof expected, "%s%3d", stat_name[i], gs.ch.stats[i]);
        EXPECT_EQ(screen_cols(i + 1, 0, 5, text), expected);
    }
}

TEST(Creation, SameScriptSameCharacterAndAnyKeyOrIdlingRollsAgain) {
    const std::string name = "type Ab1\nkey enter\n";
    GameState first = created("key enter\n" + name);
    GameState again = created("key enter\n" + name);
    // The record is packed, so a byte comparison of the whole record shows the same script gives
    // the same character.
    EXPECT_EQ(std::memcmp(&first.ch, &again.ch, sizeof first.ch), 0);

    // A key other than Enter rolls again, so the stats differ from the first roll.
    GameState rerolled = created("key q\nkey enter\n" + name);
    EXPECT_NE(std::memcmp(rerolled.ch.stats, first.ch.stats, sizeof first.ch.stats), 0);

    // 90 idle ticks are 9000 empty polls: the roll is replaced by itself.
    GameState before_idle = created("polls 8900\nkey enter\n" + name);
    GameState after_idle = created("polls 9100\nkey enter\n" + name);
    // 8900 polls stay under the time-out and keep the first roll; 9100 cross it once and bring a
    // new one.
    EXPECT_EQ(std::memcmp(before_idle.ch.stats, first.ch.stats, sizeof first.ch.stats), 0);
    EXPECT_NE(std::memcmp(after_idle.ch.stats, first.ch.stats, sizeof first.ch.stats), 0);

    // After a game with the demonstration character the time-out is off.
    GameState after_demo = created("polls 9100\nkey enter\n" + name, 1);
    EXPECT_EQ(std::memcmp(after_demo.ch.stats, first.ch.stats, sizeof first.ch.stats), 0);
    // Creation clears the flag it was given.
    EXPECT_EQ(after_demo.demo_mode, 0);
}

TEST(Creation, EmptyNameMakesTheDemonstrationCharacter) {
    struct Case {
        const char* keys;
        uint8_t demo_mode;
    };
    // Enter alone gives the name demo and sets the flag; typing demo gives the same name but
    // leaves the flag at 0.
    for (Case c : {Case{"key enter\n", 1}, Case{"type demo\nkey enter\n", 0}}) {
        GameState g = created(std::string("key enter\n") + c.keys + "screen\n");
        EXPECT_STREQ(g.ch.char_name, "demo");
        EXPECT_EQ(g.demo_mode, c.demo_mode) << c.keys;
        EXPECT_EQ(screen_cols(0, 0, 27), "your name, noble sire? demo ");
    }
}

TEST(NameReader, TakesLettersAndDigitsUpToForty) {
    const std::string forty = "abcdefghijABCDEFGHIJ0123456789klmnopqrst";
    struct Case {
        std::string keys;
        std::string name;
    };
    const Case cases[] = {
        {"type " + forty + "\n", forty},
        {"type " + forty + "Z9\n", forty},
        {"key bs\nkey bs\ntype ab\nkey bs\nkey bs\nkey bs\ntype c\n", "c"},
        // The up key arrives as "w", a letter like any other.
        {"type a\nkey space\nkey .\nkey -\nkey f1\nkey up\ntype b\n", "awb"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(c.keys + "key enter\nscreen\n"));
        char buffer[NAME_SIZE];
        // With the '#' fill, the name compares equal only if the reader wrote its ending zero.
        std::memset(buffer, '#', sizeof buffer);
        Transcript t;
        EXPECT_FALSE(run_to_end([&] { read_name(buffer); }));
        EXPECT_EQ(std::string(buffer), c.name) << c.keys;
        // The row must show the name and then blanks, so erased characters are wiped from the
        // screen as well as from the buffer.
        EXPECT_EQ(screen_cols(0, 0, 39), (c.name + std::string(40, ' ')).substr(0, 40));
        EXPECT_EQ(screen.col, static_cast<int>(c.name.size()));
        if (c.name == "c") {
            // The two backspaces with nothing typed echo nothing; each one over a character echoes
            // backspace, space, backspace.
            EXPECT_EQ(t.text(), "ab\\b \\b\\b \\bc");
        }
    }
}

// After the creation prompt 17 characters fit on the row; the rest of a long
// name is taken without an echo, and backspace steps back on the screen only
// over characters it shows.
TEST(NameReader, ALongNameIsTakenWholeButEchoedOnlyToTheRightEdge) {
    const std::string prompt = "your name, noble sire? ";
    const std::string forty = "abcdefghijABCDEFGHIJ0123456789klmnopqrst";
    struct Case {
        std::string keys;
        std::string name;
        std::string shown;
    };
    std::string bs23;
    // With 17 of 40 characters shown, 23 backspaces remove the unechoed ones without moving the
    // cursor; the next one removes a shown character.
    for (int i = 0; i < 23; i++) bs23 += "key bs\n";
    const Case cases[] = {
        {"type " + forty + "\n", forty, forty.substr(0, 17)},
        {"type " + forty + "\n" + bs23, forty.substr(0, 17), forty.substr(0, 17)},
        {"type " + forty + "\n" + bs23 + "key bs\n", forty.substr(0, 16), forty.substr(0, 16)},
        {"type " + forty + "\n" + bs23 + "key bs\ntype YZ\n", forty.substr(0, 16) + "YZ",
         forty.substr(0, 16) + "Y"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(c.keys + "key enter\n"));
        char buffer[NAME_SIZE];
        EXPECT_FALSE(run_to_end([&] {
            con_puts(prompt.c_str());
            read_name(buffer);
        }));
        EXPECT_EQ(std::string(buffer), c.name) << c.keys;
        EXPECT_EQ(screen_cols(0, 0, 39), (prompt + c.shown + std::string(40, ' ')).substr(0, 40)) << c.keys;
        // With the 23-character prompt, the full case ends the cursor at 23 + 17 = 40.
        EXPECT_EQ(screen.col, static_cast<int>(prompt.size() + c.shown.size()));
        EXPECT_EQ(screen.stray_writes, 0);
    }
}
