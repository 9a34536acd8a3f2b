#include "console/colour/bitmap.h"

#include <cstring>

uint8_t video_memory[VIDEO_BYTES];
int16_t row_address[PICTURE_ROWS];

static int pixel_row_offset(int y) { return (y % 2) * 8192 + (y / 2) * ROW_BYTES; }

void video_init() {
    for (int y = 0; y < PICTURE_ROWS; y++) row_address[y] = static_cast<int16_t>(pixel_row_offset(y));
    std::memset(video_memory, 0, sizeof video_memory);
}

int bitmap_pixel(int x, int y) {
    uint8_t byte = video_memory[pixel_row_offset(y) + x / 4];
    return (byte >> (6 - 2 * (x % 4))) & 3;
}
