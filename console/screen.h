// The 40 x 25 text console both builds lay the game out on.
#pragma once
#include <cstdint>

#include "console/host.h"

struct Screen {
    ScreenCell cells[SCREEN_ROWS][SCREEN_COLS];
    int row, col;
    int16_t color_current;
    bool dirty;
    long stray_writes;  // characters written outside the 40 x 25 grid
};

extern Screen screen;

// Map glyph codes; they differ between the builds.
extern int16_t GLYPH_WALL;
extern int16_t GLYPH_DOOR_H;
extern int16_t GLYPH_DOOR_V;
extern bool colour_build;

void screen_init();
void con_goto(int16_t row, int16_t col);
void con_home();
void con_putc(int16_t ch);
void con_puts(const char* s);
void con_puts_hi(const char* s);
void con_set_color(int16_t colour);
void con_clear_screen();
void con_clear_map();
void con_clear_messages();
// Formats into msg_buf and writes it with con_puts.
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
