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

extern uint8_t video_memory[VIDEO_BYTES];
// Byte offset of each pixel row: even rows in the first 8 KB bank, odd in the second.
extern int16_t row_address[PICTURE_ROWS];

// Fills the row table and blanks the bitmap.
void video_init();
// The 2-bit colour of pixel (x, y) of the 320 x 200 bitmap.
int bitmap_pixel(int x, int y);
