// The colour build's console: text, highlight, clears and the scroll as
// pixels of the bitmap, the glyphs it starts with, and the title's logo.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/colour/bitmap.h"
#include "console/colour/glyphs.h"
#include "console/colour/logo.h"
#include "console/devices.h"
#include "console/screen.h"
#include "console/title.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "png_image.h"
#include "transcript.h"

namespace {
// The colour of every pixel, row by row.
std::vector<int> all_pixels() {
    std::vector<int> p;
    for (int y = 0; y < BITMAP_HEIGHT; y++)
        for (int x = 0; x < BITMAP_WIDTH; x++) p.push_back(bitmap_pixel(x, y));
    return p;
}

// Pixel (x, y) of the text cell (row, col).
int cell_pixel(int row, int col, int x, int y) { return bitmap_pixel(col * 8 + x, row * 8 + y); }

bool glyph_dot(int code, int x, int y) { return (glyph_rows(code)[y] >> (7 - x)) & 1; }

// Every pixel in one colour: 0x55 a byte is colour 1, 0xAA colour 2, 0xFF colour 3.
void fill_bitmap(uint8_t byte) { std::memset(video_memory, byte, sizeof video_memory); }

// As the picture blitter addresses the bitmap, through the row table.
void set_pixel(int x, int y, int colour) {
    uint8_t& byte = video_memory[row_address[y] + x / 4];
    int shift = 6 - 2 * (x % 4);
    byte = static_cast<uint8_t>((byte & ~(3 << shift)) | colour << shift);
}
}  // namespace

// A normal write draws the glyph's dots in the colour modulo 4 and blanks the
// rest of its cell; the cells around it keep what they had.
TEST(Colour, NormalWriteDrawsTheGlyphInTheColourModuloFour) {
    struct Case {
        int16_t colour;
        int shows;
    };
    const Case cases[] = {{1, 1}, {3, 3}, {14, 2}, {15, 3}, {2, 2}, {4, 0}, {-1, 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin("", true));
        fill_bitmap(0x55);
        con_set_color(c.colour);
        EXPECT_EQ(screen.color_current, c.colour);
        con_goto(5, 9);
        con_putc('A');
        EXPECT_EQ(screen.col, 10);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                EXPECT_EQ(cell_pixel(5, 9, x, y), glyph_dot('A', x, y) ? c.shows : 0)
                    << "colour " << c.colour << " at " << x << "," << y;
                for (auto [row, col] : {std::pair{4, 9}, {6, 9}, {5, 8}, {5, 10}})
                    EXPECT_EQ(cell_pixel(row, col, x, y), 1) << "colour " << c.colour << " beside the cell";
            }
    }
}

// The highlight block replaces whatever the cell held, and the glyph is cut
// out of it: a blank is a solid block, a letter shows in black.
TEST(Colour, HighlightIsABlockWithTheGlyphCutOut) {
    struct Case {
        const char* text;
        int16_t colour;
        int shows;
    };
    const Case cases[] = {{" ", 3, 3}, {" ", 1, 1}, {"S", 15, 3}, {"S", 14, 2}, {"R", 1, 1}, {"#", 3, 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin("", true));
        fill_bitmap(0xAA);
        con_set_color(c.colour);
        con_goto(17, 8);
        con_puts_hi(c.text);
        EXPECT_EQ(screen.col, 9);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(cell_pixel(17, 8, x, y), glyph_dot(c.text[0], x, y) ? 0 : c.shows)
                    << "\"" << c.text << "\" in " << c.colour << " at " << x << "," << y;
    }
}

// A highlighted letter or digit keeps the block's edge on both sides, so the
// letter cut out of it is closed off from the black around it, and no two
// read alike (a letter against the left edge loses that side: "c" reads as "3").
TEST(Colour, HighlightedLettersAndDigitsReadAsThemselves) {
    std::string keys = "0123456789";
    for (char c = 'A'; c <= 'Z'; c++) keys += {c, static_cast<char>(c - 'A' + 'a')};
    std::map<std::vector<int>, char> read;
    for (char key : keys) {
        ASSERT_TRUE(headless_begin("", true));
        con_goto(22, 10);
        con_puts(" ");
        con_puts_hi(std::string(1, key).c_str());
        con_puts(" ");
        std::vector<int> cell;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) cell.push_back(cell_pixel(22, 11, x, y));
        for (int y = 0; y < 8; y++) {
            EXPECT_EQ(cell[y * 8], 3) << "'" << key << "' row " << y << " column 0";
            EXPECT_EQ(cell[y * 8 + 7], 3) << "'" << key << "' row " << y << " column 7";
        }
        auto [first, fresh] = read.emplace(cell, key);
        EXPECT_TRUE(fresh) << "'" << key << "' reads as '" << first->second << "'";
    }
}

TEST(Colour, ClearsBlankTheirPixelsOnly) {
    struct Case {
        const char* name;
        void (*clear)();
        int top, left, bottom, right;  // text cells
    };
    const Case cases[] = {{"screen", con_clear_screen, 0, 0, 24, 39},
                          {"map", con_clear_map, 0, 0, 19, 21},
                          {"messages", con_clear_messages, 20, 0, 24, 39}};
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin("", true));
        fill_bitmap(0xFF);
        c.clear();
        for (int y = 0; y < BITMAP_HEIGHT; y++)
            for (int x = 0; x < BITMAP_WIDTH; x++) {
                bool inside = y / 8 >= c.top && y / 8 <= c.bottom && x / 8 >= c.left && x / 8 <= c.right;
                ASSERT_EQ(bitmap_pixel(x, y), inside ? 0 : 3) << c.name << " at " << x << "," << y;
            }
    }
}

// A new line on row 24 moves every pixel up 8 rows, text and pictures alike,
// and the last text row comes up blank.
TEST(Colour, NewLineOnTheLastRowMovesTheWholeBitmapUp) {
    ASSERT_TRUE(headless_begin("", true));
    // A 36 x 36 pattern where a picture would stand, over both banks.
    for (int y = 37; y < 73; y++)
        for (int x = 40; x < 76; x++) set_pixel(x, y, (x + y) % 4);
    con_goto(0, 30);
    con_puts("top");
    con_set_color(14);
    con_goto(12, 25);
    con_puts_hi("panel");
    con_set_color(1);
    con_goto(24, 0);
    con_puts("ab");
    std::vector<int> before = all_pixels();
    con_putc(10);
    EXPECT_EQ(screen.row, 24);
    EXPECT_EQ(screen.col, 0);
    std::vector<int> after = all_pixels();
    for (int y = 0; y < BITMAP_HEIGHT; y++)
        for (int x = 0; x < BITMAP_WIDTH; x++) {
            int want = y < BITMAP_HEIGHT - 8 ? before[(y + 8) * BITMAP_WIDTH + x] : 0;
            ASSERT_EQ(after[y * BITMAP_WIDTH + x], want) << x << "," << y;
        }
    EXPECT_EQ(bitmap_pixel(41, 29), before[37 * BITMAP_WIDTH + 41]);  // the pattern's corner, moved
    EXPECT_NE(before[37 * BITMAP_WIDTH + 41], 0);
}

// Start-up blanks the bitmap, installs the glyphs of 128 to 136 and makes the
// block the highlight; shut-down gives the codes from 128 up back their
// earlier glyphs (none).
TEST(Colour, StartUpInstallsTheGlyphsAndShutDownGivesThemBack) {
    fill_bitmap(0xFF);
    ASSERT_TRUE(headless_begin("", true));
    EXPECT_EQ(all_pixels(), std::vector<int>(BITMAP_WIDTH * BITMAP_HEIGHT, 0));
    EXPECT_EQ(highlight_glyph, GLYPH_BLOCK);
    EXPECT_EQ(screen.color_current, 3);
    con_putc(GLYPH_WALL);
    con_putc(137);  // beyond the table: nothing to draw
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(cell_pixel(0, 0, x, y), (GlyphTable[y] >> (7 - x) & 1) * 3) << x << "," << y;
            EXPECT_EQ(cell_pixel(0, 1, x, y), 0) << x << "," << y;
        }
    EXPECT_TRUE(run_to_end(devices_shutdown));
    for (int y = 0; y < 8; y++) EXPECT_EQ(glyph_rows(GLYPH_WALL)[y], 0) << y;
}

// The monochrome build keeps no bitmap: nothing it writes reaches it, and
// its colour stays as it started.
TEST(Colour, MonochromeDrawsNothingIntoTheBitmap) {
    ASSERT_TRUE(headless_begin(""));
    fill_bitmap(0);
    con_set_color(14);
    EXPECT_EQ(screen.color_current, 3);
    con_puts("abc");
    con_puts_hi("S");
    con_putc(GLYPH_WALL);
    con_goto(24, 0);
    con_puts("x\n");
    con_clear_map();
    EXPECT_EQ(all_pixels(), std::vector<int>(BITMAP_WIDTH * BITMAP_HEIGHT, 0));
}

// The logo's rows fit the screen and use no letter outside the alphabet.
TEST(Colour, LogoRowsFitTheScreen) {
    bool starts_at_column_0 = false;
    for (const char* row : logo_rows) {
        EXPECT_LE(std::strlen(row), 40u) << row;
        for (const char* l = row; *l; l++) EXPECT_GE(logo_cell(*l), 0) << "'" << *l << "' in " << row;
        starts_at_column_0 = starts_at_column_0 || row[0] != ' ';
    }
    EXPECT_TRUE(starts_at_column_0);
}

// A letter outside the alphabet takes no cell; a row of exactly 40 cells is
// followed by the next row without an empty one between.
TEST(Colour, LogoRowCells) {
    struct Case {
        std::string row;
        std::vector<int> codes;  // of the first cells
    };
    const Case cases[] = {
        {"zqz", {131, 131, ' '}},
        {"z xcvbn", {131, ' ', 132, 133, 134, 135, 136}},
        {"K z", {' ', 131}},
        {std::string(40, 'z'), std::vector<int>(40, 131)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin("", true));
        con_goto(3, 0);
        logo_row(c.row.c_str());
        for (size_t i = 0; i < c.codes.size(); i++) EXPECT_EQ(screen.cells[3][i].code, c.codes[i]) << c.row << " " << i;
        EXPECT_EQ(screen.row, 4) << c.row;
        EXPECT_EQ(screen.col, 0) << c.row;
        EXPECT_EQ(screen_cols(4, 0, 39), std::string(40, ' ')) << c.row;
    }
}

// The colour title as the player first sees it, pixel for pixel. After a
// deliberate change, write the picture again with
//   printf 'bitmap tests/colour/title.png\n' | build/dungeon_script --colour
// and look at it.
TEST(Colour, TitleMatchesTheCommittedPicture) {
    const std::string dump = testing::TempDir() + "colour_title.png";
    DriverResult r = run_script_text("bitmap " + dump + "\nscreen\n", {"", "", true});
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(screen_cols(11, 0, 39, r.output), "            version 5.03 PC-COL         ");
    EXPECT_EQ(screen_cols(18, 0, 17, r.output), "Would you like to:");
    EXPECT_EQ(screen_cols(17, 0, 39, r.output), std::string(40, ' '));
    PngImage got = read_png(dump);
    PngImage want = read_png(std::string(KARTH_SOURCE_DIR) + "/tests/colour/title.png");
    ASSERT_TRUE(got.ok);
    ASSERT_TRUE(want.ok);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int differ = 0;
    for (size_t i = 0; i < got.pixels.size(); i++) differ += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differ, 0) << "pixels differ from tests/colour/title.png";
}
