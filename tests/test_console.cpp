/*
 * Tests the console layer on the headless platform. Each test resets with headless_begin, drives
 * the cursor and text calls, and then reads the global screen grid (its cells, row and col)
 * directly. The helpers turn a row into plain text and pad expected strings to full width. The
 * last two tests run the title menu: first through the script driver, whose "screen" dump is
 * compared as text, then directly with run_to_end, so that looks and the cursor can be checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "game/main_loop.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"

// Only each cell's code is read, never its look, so highlighted text compares the same as plain
// text.
static std::string row_text(int row) {
    std::string s;
    for (int c = 0; c < SCREEN_COLS; c++) s += static_cast<char>(screen.cells[row][c].code);
    return s;
}

// Expected rows are compared at full width, so "ab" becomes "ab" followed by SCREEN_COLS - 2
// blanks.
static std::string padded(const std::string& s) { return s + std::string(SCREEN_COLS - s.size(), ' '); }

// Every cell gets a non-blank code and LOOK_NORMAL, so a later clear shows exactly which cells it
// touched, by both code and look.
static void fill_screen(char ch) {
    for (auto& row : screen.cells)
        for (ScreenCell& cell : row) cell = {static_cast<uint8_t>(ch), LOOK_NORMAL};
}

TEST(Console, GotoOutsideTheGridGoesHome) {
    struct Case {
        int16_t row, col;
        int want_row, want_col;
    };
    // In-range positions are kept as given; anything outside rows 0-24 or columns 0-39 sends the
    // cursor home rather than clamping it, so 20,40 gives 0,0 and not 20,39.
    const Case cases[] = {
        {24, 39, 24, 39}, {0, 0, 0, 0}, {13, 7, 13, 7}, {20, 40, 0, 0},
        {25, 0, 0, 0},    {-1, 5, 0, 0}, {5, -1, 0, 0}, {24, -32768, 0, 0},
    };
    ASSERT_TRUE(headless_begin(""));
    for (const Case& c : cases) {
        // Starting each case away from home catches a goto that leaves the cursor where it was.
        con_goto(10, 10);
        con_goto(c.row, c.col);
        EXPECT_EQ(screen.row, c.want_row) << c.row << "," << c.col;
        EXPECT_EQ(screen.col, c.want_col) << c.row << "," << c.col;
    }
}

TEST(Console, NewLineOnTheLastRowMovesTheWholeScreenUp) {
    ASSERT_TRUE(headless_begin(""));
    con_goto(0, 30);
    con_puts("top");
    con_goto(10, 25);
    con_puts_hi("panel");
    con_goto(24, 0);
    // A new line on row 24 scrolls every row up by one and blanks row 24, so "ab" ends on row 23
    // and the panel from row 10 ends on row 9.
    con_puts("ab\n");
    EXPECT_EQ(row_text(23), padded("ab"));
    EXPECT_EQ(row_text(24), padded(""));
    EXPECT_EQ(screen.row, 24);
    EXPECT_EQ(screen.col, 0);
    // Map and panel moved with it, looks included; the top row is gone.
    EXPECT_EQ(row_text(9).substr(25, 5), "panel");
    EXPECT_EQ(screen.cells[9][25].look, LOOK_HIGHLIGHT);
    EXPECT_EQ(row_text(0), padded(""));
    // A new line above row 24 only moves the cursor.
    con_goto(5, 7);
    // Code 10 is the new-line character, sent here as a single putc.
    con_putc(10);
    EXPECT_EQ(screen.row, 6);
    EXPECT_EQ(screen.col, 0);
    EXPECT_EQ(row_text(9).substr(25, 5), "panel");
}

TEST(Console, BackspaceMovesLeftWithoutErasing) {
    ASSERT_TRUE(headless_begin(""));
    con_goto(21, 4);
    // The backspace moves column 7 back to 6 and leaves the "c" in place.
    con_puts("abc\b");
    EXPECT_EQ(row_text(21).substr(4, 3), "abc");
    EXPECT_EQ(screen.col, 6);
    // The callers erase with backspace, blank, backspace: here the "b".
    con_puts("\b \b");
    EXPECT_EQ(row_text(21).substr(4, 3), "a c");
    EXPECT_EQ(screen.col, 5);
    // The backspace returns to column 4, so the highlighted Z replaces the "a".
    con_puts_hi("\bZ");
    EXPECT_EQ(row_text(21).substr(4, 3), "Z c");
    EXPECT_EQ(screen.cells[21][4].look, LOOK_HIGHLIGHT);
}

TEST(Console, ClearsBlankTheirRegionOnly) {
    ASSERT_TRUE(headless_begin(""));

    fill_screen('x');
    con_goto(7, 30);
    con_clear_map();
    EXPECT_EQ(screen.row, 7);
    EXPECT_EQ(screen.col, 30);
    for (int r = 0; r < SCREEN_ROWS; r++)
        for (int c = 0; c < SCREEN_COLS; c++) {
            // The map is rows 0-19 by columns 0-21; its cells become blanks marked LOOK_CLEARED,
            // and the cursor does not move.
            bool map = r <= 19 && c <= 21;
            EXPECT_EQ(screen.cells[r][c].code, map ? ' ' : 'x') << r << "," << c;
            EXPECT_EQ(screen.cells[r][c].look, map ? LOOK_CLEARED : LOOK_NORMAL) << r << "," << c;
        }

    fill_screen('x');
    con_goto(3, 3);
    // Clearing the messages blanks rows 20 and below and leaves the cursor at the start of row 20.
    con_clear_messages();
    EXPECT_EQ(screen.row, 20);
    EXPECT_EQ(screen.col, 0);
    for (int r = 0; r < SCREEN_ROWS; r++)
        for (int c = 0; c < SCREEN_COLS; c++)
            EXPECT_EQ(screen.cells[r][c].code, r >= 20 ? ' ' : 'x') << r << "," << c;

    fill_screen('x');
    con_goto(22, 17);
    con_clear_screen();
    EXPECT_EQ(screen.row, 0);
    EXPECT_EQ(screen.col, 0);
    for (int r = 0; r < SCREEN_ROWS; r++) EXPECT_EQ(row_text(r), padded("")) << r;
}

TEST(Console, PrintfFormatsIntoTheMessageBuffer) {
    ASSERT_TRUE(headless_begin(""));
    con_goto(20, 0);
    // The formatted text is kept in gs.msg_buf with its new line, and that new line moves the
    // cursor to row 21.
    con_printf("you gain %u experience points\n", 250u);
    EXPECT_STREQ(gs.msg_buf, "you gain 250 experience points\n");
    EXPECT_EQ(row_text(20), padded("you gain 250 experience points"));
    EXPECT_EQ(screen.row, 21);
}

// The title and the menu below it, as the player first sees them.
TEST(Console, TitleScreenAndMenu) {
    // The "screen" line dumps each row followed by a new line, then "--"; status 0 means the
    // script ran out normally.
    DriverResult r = run_script_text("screen\n");
    ASSERT_EQ(r.status, 0);
    std::string want;
    for (int row = 0; row < SCREEN_ROWS; row++) {
        std::string line;
        if (row == 4) line = "                K a r t h m o o r";
        if (row == 9) line = "            version 5.03 PC-BW";
        if (row == 16) line = "Would you like to:";
        if (row == 17) line = "        Start a new character or";
        if (row == 18) line = "        Read in an old one or";
        if (row == 19) line = "        Exit back to DOS? ";
        want += padded(line) + "\n";
    }
    EXPECT_EQ(r.output, want + "--\n");
}

// The initials of the menu are highlighted, nothing else; the cursor waits
// after the question, and the title screen wiped what stood before.
TEST(Console, MenuHighlightsOnlyTheInitials) {
    ASSERT_TRUE(headless_begin(""));
    con_goto(12, 12);
    con_puts("left over");
    EXPECT_TRUE(run_to_end(title_menu));
    EXPECT_EQ(row_text(12), padded(""));
    for (int r = 0; r < SCREEN_ROWS; r++)
        for (int c = 0; c < SCREEN_COLS; c++) {
            // Column 8 of rows 17-19 holds the S, R and E of the three choices.
            bool initial = c == 8 && r >= 17 && r <= 19;
            EXPECT_EQ(screen.cells[r][c].look == LOOK_HIGHLIGHT, initial) << r << "," << c;
        }
    // Column 26 is just past the 8 blanks of indent and the 18 characters of "Exit back to DOS? ".
    EXPECT_EQ(screen.row, 19);
    EXPECT_EQ(screen.col, 26);
}
