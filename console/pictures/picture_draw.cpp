/*
 * Puts picture frames into the colour bitmap one 9-byte frame row at a time through put_row, which
 * leaves out rows outside the row table and bytes outside the pixel row, then either exclusive-ors
 * or copies. xor_frame, paste_frame and exchange_frames each run all 36 rows and then set
 * screen.dirty so the change is presented.
 */
#include "console/pictures/picture_common.h"

#include "console/colour/bitmap.h"
#include "console/screen.h"

const Frame* slot_frame(const PictureSlot& s, int16_t index) { return s.frames->frames[index]; }

enum class Combine { XOR, COPY };

// Row k of the frame into pixel row `row` + k, from byte col div 2 on.
static void put_row(const Frame* f, int k, int row, int col, Combine how) {
    int y = row + k;
    if (y < 0 || y >= PICTURE_ROWS) return;
    // col counts 2-pixel units and a byte holds four pixels, so col 5 (pixel 10) starts at byte 2,
    // which is pixel 8.
    int first = col >> 1;
    uint8_t* line = video_memory + row_address[y];
    for (int i = 0; i < FRAME_ROW_BYTES; i++) {
        int x = first + i;
        if (x < 0 || x >= ROW_BYTES) continue;
        if (how == Combine::XOR)
            line[x] ^= f->rows[k][i];
        else
            line[x] = f->rows[k][i];
    }
}

void xor_frame(const Frame* f, int16_t row, int16_t col) {
    for (int k = 0; k < FRAME_ROWS; k++) put_row(f, k, row, col, Combine::XOR);
    screen.dirty = true;
}

void paste_frame(const Frame* f, int16_t row, int16_t col) {
    for (int k = 0; k < FRAME_ROWS; k++) put_row(f, k, row, col, Combine::COPY);
    screen.dirty = true;
}

// The retrace the exchange waits for is the window's next presentation.
void exchange_frames(const Frame* old_frame, int16_t old_row, int16_t old_col, const Frame* new_frame,
                     int16_t new_row, int16_t new_col) {
    for (int k = 0; k < FRAME_ROWS; k++) {
        put_row(old_frame, k, old_row, old_col, Combine::XOR);
        put_row(new_frame, k, new_row, new_col, Combine::XOR);
    }
    screen.dirty = true;
}
