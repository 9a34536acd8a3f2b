/*
 * Drives draw_status, draw_hp and draw_su on the headless screen and compares the side panel,
 * columns 23 to 39, with expected text. Each test builds a character with fresh, changes some
 * fields, draws, and reads rows back through screen_cols. The expected strings therefore pin the
 * exact layout: field widths, number formats, and which cells a draw leaves alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/screen.h"
#include "game/state.h"
#include "game/status.h"
#include "platform/headless/driver.h"
#include "platform/screen_text.h"
#include "tests/transcript.h"

// The panel of a fresh character: the name set, the rest plain.
static void fresh(const char* name) {
    ASSERT_TRUE(headless_begin(""));
    std::strcpy(gs.ch.char_name, name);
    const int16_t stats[NUM_STATS] = {18, 3, 10, 12, 7, 15};
    std::memcpy(gs.ch.stats, stats, sizeof stats);
    gs.ch.char_level = 1;
    gs.ch.hp = gs.ch.hp_max = 12;
    gs.ch.spell_units = gs.ch.spell_units_max = 1;
}

// Always 17 characters, columns 23 to 39 inclusive.
static std::string panel(int row) { return screen_cols(row, 23, 39); }

TEST(StatusPanel, LinesAsDrawn) {
    struct Case {
        const char* name;
        void (*set)();
        int row;
        const char* line;  // columns 23 to 39
    };
    // The name shows up to 8 characters and pushes LVL to the right. A level of -1 prints as
    // 65535. Large experience and gold switch to exponent form. Sword, armor and shield always
    // have a line; other items get one only when held.
    const Case cases[] = {
        {"Svalin", [] {}, 0, "Svalin LVL 1     "},
        {"Brannoc", [] { gs.ch.char_level = 12; }, 0, "BrannocLVL 12    "},
        {"Brannocseven", [] {}, 0, "BrannocsLVL 1    "},
        {"Ab", [] { gs.ch.char_level = -1; }, 0, "Ab     LVL 65535 "},
        {"Ab", [] {}, 1, "STR 18 CON 12    "},
        {"Ab", [] {}, 2, "INT  3 DEX  7    "},
        {"Ab", [] {}, 3, "WIS 10 CHR 15    "},
        {"Ab", [] { gs.ch.hp = -5; }, 4, "HP    -5/12      "},
        {"Ab", [] { gs.ch.hp = gs.ch.hp_max = 12345; }, 4, "HP 12345/12345   "},
        {"Ab", [] { gs.ch.spell_units = 0, gs.ch.spell_units_max = 21; }, 5, "SU     0/21      "},
        {"Ab", [] { gs.ch.experience = 9999999.0; }, 6, "EX 9999999       "},
        {"Ab", [] { gs.ch.experience = 10000000.0; }, 6, "EX 1.00000000e+07"},
        {"Ab", [] { gs.ch.gold = 0.0; }, 7, "GD 0              "},
        {"Ab", [] { gs.ch.gold = 123456789.5; }, 7, "GD 1.23456790e+08"},
        {"Ab", [] {}, 8, " sword           "},
        {"Ab", [] { gs.ch.items[SWORD] = 7; }, 8, " sword +7        "},
        {"Ab", [] { gs.ch.items[ARMOR] = 123; }, 9, " armor +123      "},
        {"Ab", [] {}, 10, " shield          "},
        {"Ab", [] {}, 11, "                 "},
        {"Ab", [] { gs.ch.items[RING_PROTECTION] = 2; }, 11, " ring prot +2    "},
        {"Ab", [] { gs.ch.items[POTION_HEALING] = 3; }, 11, "  3 pot heal     "},
        {"Ab", [] { gs.ch.items[POTION_HEALING] = 3; }, 12, "                 "},
    };
    for (const Case& c : cases) {
        fresh(c.name);
        c.set();
        draw_status();
        // substr cuts any expected string longer than 17 characters down to the panel's width.
        EXPECT_EQ(panel(c.row), std::string(c.line).substr(0, 17)) << c.name << " row " << c.row;
    }
}

TEST(StatusPanel, AllItemsFillRowsEightToSeventeen) {
    fresh("Ab");
    for (int s = 0; s < NUM_ITEMS; s++) gs.ch.items[s] = static_cast<int16_t>(s + 1);
    for (int r = 0; r < SCREEN_ROWS; r++)
        for (int col = 0; col < SCREEN_COLS; col++) screen.cells[r][col].code = '#';
    draw_status();
    // Item lines start at column 24 and write their text and a few blanks only, so column 23 and
    // the columns past each line keep their '#'. Row 18 is the blank line that follows the last
    // item.
    const std::vector<std::string> rows = {
        "#sword +1  ######", "#armor +2  ######", "#shield +3  #####", "#elvn clk +4   ##",
        "#elvn bts +5   ##", "#ring reg +6   ##", "#ring prot +7   #", "# 8 scrl resc ###",
        "# 9 pot heal ####", "# 10 pot strg ###", "               ##",
    };
    for (int i = 0; i < static_cast<int>(rows.size()); i++) EXPECT_EQ(panel(8 + i), rows[i]) << "row " << 8 + i;
    // Nothing outside the panel is touched.
    EXPECT_EQ(screen_cols(19, 23, 39), std::string(17, '#'));
    EXPECT_EQ(screen.cells[0][22].code, '#');
}

TEST(StatusPanel, TheBlankLineErasesOnlyOneLostItem) {
    fresh("Ab");
    gs.ch.items[ELVEN_CLOAK] = 1;
    gs.ch.items[SCROLL_RESCUE] = 2;
    draw_status();
    EXPECT_EQ(panel(12), "  2 scrl resc    ");
    gs.ch.items[SCROLL_RESCUE] = 0;
    draw_status();
    EXPECT_EQ(panel(12), "                 ");

    gs.ch.items[SCROLL_RESCUE] = 2;
    gs.ch.items[POTION_STRENGTH] = 1;
    draw_status();
    // Only one blank line follows the item list, so when two items go at once the old line of the
    // second one (pot strg, row 13) stays on screen.
    gs.ch.items[SCROLL_RESCUE] = gs.ch.items[POTION_STRENGTH] = 0;
    draw_status();
    EXPECT_EQ(panel(12), "                 ");
    EXPECT_EQ(panel(13), "  1 pot strg     ");
}

TEST(StatusPanel, QuickRedrawsTouchOnlyTheirLine) {
    fresh("Ab");
    draw_status();
    std::string before = screen_text();
    gs.ch.hp = 3;
    gs.ch.spell_units = 0;
    draw_hp();
    EXPECT_EQ(panel(4), "HP     3/12      ");
    // draw_hp leaves the SU line as it was until draw_su runs.
    EXPECT_EQ(panel(5), "SU     1/1       ");
    draw_su();
    EXPECT_EQ(panel(5), "SU     0/1       ");
    std::string after = screen_text();
    // Each row of screen_text is SCREEN_COLS characters plus a new line, so rows 0 to 3 and rows 6
    // onward can be compared by offset, skipping the redrawn rows 4 and 5.
    const std::size_t row = SCREEN_COLS + 1;
    EXPECT_EQ(after.substr(0, 4 * row), before.substr(0, 4 * row));
    EXPECT_EQ(after.substr(6 * row), before.substr(6 * row));
}
