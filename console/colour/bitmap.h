// The colour build's screen: the 16 KB image of the 320 x 200 four-colour
// bitmap, in the interleaved layout of its video memory. Text, the highlight
// block and the pictures are all drawn into it; the window and the driver's
// PNG dump read it.
#pragma once
#include <cstdint>

constexpr int BITMAP_WIDTH = 320;
constexpr int BITMAP_HEIGHT = 200;
constexpr int VIDEO_BYTES = 16384;
constexpr int ROW_BYTES = 80;      // four pixels a byte, the leftmost in the top two bits
constexpr int PICTURE_ROWS = 199;  // rows the row table covers; no picture is drawn lower

// The mode's palette, pixel values 0 to 3: black, cyan, magenta, white, as red, green, blue.
constexpr uint8_t PALETTE_RGB[4][3] = {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};

extern uint8_t video_memory[VIDEO_BYTES];
// Byte offset of each pixel row: even rows in the first 8 KB bank, odd in the second.
extern int16_t row_address[PICTURE_ROWS];

// Fills the row table and blanks the bitmap.
void video_init();
// The 2-bit colour of pixel (x, y) of the 320 x 200 bitmap.
int bitmap_pixel(int x, int y);
// The ROW_BYTES bytes of pixel row y, 0 to 199.
const uint8_t* bitmap_row(int y);

// Text cells are 8 x 8 pixels: row 0-24, column 0-39.
// Draws a glyph into a cell in colour 0-3: either over the cell (its other
// pixels become background) or combined with what is there by exclusive-or.
void bitmap_draw_glyph(int row, int col, const uint8_t glyph[8], int colour, bool exclusive_or);
// Blanks the cells of the rectangle to the background colour.
void bitmap_blank_cells(int top, int left, int bottom, int right);
// Moves the whole bitmap, pictures included, up one text row; the last text
// row keeps its pixels for the caller to blank.
void bitmap_move_up_one_row();
