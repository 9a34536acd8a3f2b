/*
 * Keeps the colour build's bitmap in its two-bank interleaved layout and draws 8 x 8 text cells
 * into it. Every routine finds a pixel row through pixel_row_offset; video_init fills row_address
 * from the same mapping and blanks the image.
 */
#include "console/colour/bitmap.h"

#include <cstring>

uint8_t video_memory[VIDEO_BYTES];
int16_t row_address[PICTURE_ROWS];

constexpr int BANK_BYTES = 8192;
constexpr int CELL_PIXELS = 8;
constexpr int CELL_BYTES = CELL_PIXELS / 4;  // of a pixel row

// Row 5 is odd, so it lies in bank 1 at 8192, plus 2 * ROW_BYTES for the two odd rows above it.
static int pixel_row_offset(int y) { return (y % 2) * BANK_BYTES + (y / 2) * ROW_BYTES; }

void video_init() {
    for (int y = 0; y < PICTURE_ROWS; y++) row_address[y] = static_cast<int16_t>(pixel_row_offset(y));
    std::memset(video_memory, 0, sizeof video_memory);
}

// Four 2-bit pixels a byte, the leftmost in the top bits: x = 5 is byte 1, shifted right by 4.
int bitmap_pixel(int x, int y) { return (bitmap_row(y)[x / 4] >> (6 - 2 * (x % 4))) & 3; }

const uint8_t* bitmap_row(int y) { return &video_memory[pixel_row_offset(y)]; }

void bitmap_draw_glyph(int row, int col, const uint8_t glyph[8], int colour, bool exclusive_or) {
    for (int r = 0; r < CELL_PIXELS; r++) {
        // The eight pixels of the glyph row as two bytes of 2-bit pixels.
        uint16_t pixels = 0;
        // Bit 7 goes in first and ends in the top two bits of the left byte; a clear bit gives
        // background 0.
        for (int bit = 7; bit >= 0; bit--) pixels = static_cast<uint16_t>(pixels << 2 | ((glyph[r] >> bit) & 1) * colour);
        uint8_t* at = &video_memory[pixel_row_offset(row * CELL_PIXELS + r) + col * CELL_BYTES];
        uint8_t left = static_cast<uint8_t>(pixels >> 8), right = static_cast<uint8_t>(pixels);
        // Drawing the same glyph twice by exclusive-or gives back what was there.
        if (exclusive_or) {
            at[0] ^= left;
            at[1] ^= right;
        } else {
            at[0] = left;
            at[1] = right;
        }
    }
}

void bitmap_blank_cells(int top, int left, int bottom, int right) {
    // Right and bottom are inclusive: columns 0 to 1 blank four bytes of each pixel row.
    for (int y = top * CELL_PIXELS; y < (bottom + 1) * CELL_PIXELS; y++)
        std::memset(&video_memory[pixel_row_offset(y) + left * CELL_BYTES], 0, (right - left + 1) * CELL_BYTES);
}

void bitmap_move_up_one_row() {
    // Each bank holds every other pixel row, so a text row is four rows of each.
    constexpr int shift = CELL_PIXELS / 2 * ROW_BYTES;
    // Only the bytes holding the bitmap's rows move, not the rest of each bank.
    constexpr int bank_used = BITMAP_HEIGHT / 2 * ROW_BYTES;
    // The regions overlap, hence memmove; the last four pixel rows of each bank keep their old
    // bytes.
    for (int bank = 0; bank < 2; bank++)
        std::memmove(&video_memory[bank * BANK_BYTES], &video_memory[bank * BANK_BYTES + shift], bank_used - shift);
}
