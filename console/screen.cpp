/*
 * Keeps the 40 x 25 grid of cells, the cursor and the current colour; the colour build also draws
 * each change into the bitmap. Every character goes through put, which passes it to the back end,
 * handles line feed and backspace, stores and draws the rest, and counts writes off the grid. The
 * clearing calls also reset the pictures and the message panel, and each change sets screen.dirty.
 */
#include "console/screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/backend.h"
#include "console/colour/bitmap.h"
#include "console/colour/glyphs.h"
#include "console/panel/panel.h"
#include "console/pictures/pictures.h"
#include "game/state.h"

Screen screen;
int16_t GLYPH_WALL = 219;
int16_t GLYPH_DOOR_H = 205;
int16_t GLYPH_DOOR_V = 186;
bool colour_build = false;

void select_build(bool colour) {
    colour_build = colour;
    GLYPH_WALL = colour ? 128 : 219;
    GLYPH_DOOR_H = colour ? 129 : 205;
    GLYPH_DOOR_V = colour ? 130 : 186;
}

static void clear_window(int top, int left, int bottom, int right) {
    for (int r = top; r <= bottom; r++)
        for (int c = left; c <= right; c++) screen.cells[r][c] = {' ', LOOK_CLEARED};
    if (colour_build) bitmap_blank_cells(top, left, bottom, right);
    screen.dirty = true;
}

void screen_init() {
    clear_window(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1);
    screen.row = screen.col = 0;
    screen.color_current = 3;
    screen.stray_writes = 0;
}

void con_goto(int16_t row, int16_t col) {
    // Any position off the grid sends the cursor to (0, 0): (10, 40) becomes (0, 0).
    if (row < 0 || row > 24 || col < 0 || col > 39) row = col = 0;
    screen.row = row;
    screen.col = col;
}

void con_home() { con_goto(0, 0); }

static void new_line() {
    screen.col = 0;
    if (screen.row < SCREEN_ROWS - 1) {
        screen.row++;
        return;
    }
    // On the last row the whole screen moves up one row, pictures and all.
    panel_messages_leave(20, 20);
    if (colour_build) bitmap_move_up_one_row();
    std::memmove(&screen.cells[0], &screen.cells[1], sizeof(screen.cells[0]) * (SCREEN_ROWS - 1));
    clear_window(SCREEN_ROWS - 1, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1);
}

// The colour build draws the cell's glyph in the current colour; a
// highlighted one is cut out of the highlight block by exclusive-or.
static void draw_cell(uint8_t code, Look look) {
    // Only the low two bits of the colour are drawn: colour 7 draws as 3.
    int colour = screen.color_current & 3;
    bool highlight = look == LOOK_HIGHLIGHT;
    if (highlight) bitmap_draw_glyph(screen.row, screen.col, glyph_rows(highlight_glyph), colour, false);
    bitmap_draw_glyph(screen.row, screen.col, glyph_rows(code), colour, highlight);
}

static void put(int16_t ch, Look look) {
    if (backend->wrote) backend->wrote(ch);
    if (ch == 10) {
        new_line();
    } else if (ch == 8) {
        // Backspace erases nothing and can take col below 0; the next character is then counted as
        // a stray write.
        screen.col--;
    } else {
        if (screen.row >= 0 && screen.row < SCREEN_ROWS && screen.col >= 0 && screen.col < SCREEN_COLS) {
            uint8_t code = static_cast<uint8_t>(ch);
            panel_row_written(screen.row);
            screen.cells[screen.row][screen.col] = {code, look};
            if (colour_build) draw_cell(code, look);
        } else {
            screen.stray_writes++;
        }
        // The column advances past the last one with no wrap, so characters stay stray until a
        // line feed.
        screen.col++;
    }
    screen.dirty = true;
}

void con_putc(int16_t ch) { put(ch, LOOK_NORMAL); }

void con_puts(const char* s) {
    for (; *s; s++) put(static_cast<uint8_t>(*s), LOOK_NORMAL);
}

void con_puts_hi(const char* s) {
    for (; *s; s++) put(static_cast<uint8_t>(*s), LOOK_HIGHLIGHT);
}

void con_set_color(int16_t colour) {
    if (colour_build) screen.color_current = colour;
}

void con_clear_screen() {
    pictures_reset();
    // Hidden before the clear: the blanked bitmap would otherwise still count it as shown, and a
    // later hide would XOR it back in.
    picture_hide(gs.pic_you);
    panel_messages_leave(20, 24);
    clear_window(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1);
    screen.row = screen.col = 0;
}

void con_clear_map() {
    pictures_reset();
    picture_hide(gs.pic_you);
    // Rows 0..19 and columns 0..21 are the map window.
    clear_window(0, 0, 19, 21);
}

void con_clear_messages() {
    panel_messages_leave(20, 24);
    clear_window(20, 0, 24, 39);
    screen.row = 20;
    screen.col = 0;
}

void con_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Output longer than msg_buf is cut short.
    std::vsnprintf(gs.msg_buf, sizeof gs.msg_buf, format, args);
    va_end(args);
    con_puts(gs.msg_buf);
}
