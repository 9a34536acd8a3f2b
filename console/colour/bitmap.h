// The colour build's screen: the 16 KB image of the 320 x 200 four-colour
// bitmap, in the interleaved layout of its video memory. Text, the highlight
// block and the pictures are all drawn into it; the window and the driver's
// PNG dump read it.
#pragma once
#include <cstdint>

#include "console/host.h"

constexpr int PICTURE_ROWS = 199;  // rows the row table covers; no picture is drawn lower

extern uint8_t video_memory[VIDEO_BYTES];
// Byte offset of each pixel row: even rows in the first 8 KB bank, odd in the second.
extern int16_t row_address[PICTURE_ROWS];

// Fills the row table and blanks the bitmap.
void video_init();

// Text cells are 8 x 8 pixels: row 0-24, column 0-39.
// Draws a glyph into a cell in colour 0-3: either over the cell (its other
// pixels become background) or combined with what is there by exclusive-or.
void bitmap_draw_glyph(int row, int col, const uint8_t glyph[8], int colour, bool exclusive_or);
// Blanks the cells of the rectangle to the background colour.
void bitmap_blank_cells(int top, int left, int bottom, int right);
// Moves the whole bitmap, pictures included, up one text row; the last text
// row keeps its pixels for the caller to blank.
void bitmap_move_up_one_row();
