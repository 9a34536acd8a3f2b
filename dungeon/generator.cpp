#include "dungeon/generator.h"

void set_generator_parameters() {
    gs.gen_multiplier = 13;
    gs.gen_addend = static_cast<int16_t>(43691);  // kept as its 16-bit pattern
    gs.gen_offset_x = 2763;
    gs.gen_offset_y = 2763;
    gs.gen_offset_z = 0;
}

// Every product and sum wraps at 16 bits, as on the machine the dungeon was
// first computed on; the maze depends on exactly those bits.
// The products are taken unsigned: a place far outside the dungeon, which
// only a character file can name, would overflow an int.
static uint16_t square(int a) {
    uint32_t v = static_cast<uint16_t>(a);
    return static_cast<uint16_t>(v * v);
}

static uint16_t hash(int a, int b, int c) {
    uint32_t sum = static_cast<uint16_t>(square(a) + square(b) + square(c));
    return static_cast<uint16_t>(sum * static_cast<uint16_t>(gs.gen_multiplier) + static_cast<uint16_t>(gs.gen_addend));
}

Cell cell_at(int16_t level, int16_t y, int16_t x) {
    uint16_t h1 = hash(x + gs.gen_offset_x, y + gs.gen_offset_y, level + gs.gen_offset_z);
    int cell = (h1 >> 4) & 15;
    // One place in eight is a candidate for a feature; a second hash with the
    // offsets rotated picks it.
    if (((h1 >> 8) & 15) > 13) {
        uint16_t h2 = hash(x + gs.gen_offset_y, y + gs.gen_offset_z, level + gs.gen_offset_x);
        int feature = (h2 >> 4) & 15;
        if (feature >= 10) feature -= 9;
        if (feature == FEATURE_ELEVATOR && level == 1) feature = FEATURE_STAIRS;  // no elevator out of the dungeon: a stairway instead
        if (feature == FEATURE_STAIRS && level == 51) feature = FEATURE_NONE;
        if (feature == FEATURE_PIT && level == 50) feature = FEATURE_NONE;  // no pit on the bottom level
        cell += 16 * feature;
    }
    if (x == 0 || x == 200) cell |= 0x0C;
    if (y == 0 || y == 200) cell |= 0x03;
    return static_cast<Cell>(cell);
}

int16_t feature_of(Cell cell) { return (cell / 16) % 16; }

void refresh_neighbourhood(int16_t level, int16_t y, int16_t x) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            gs.neighbourhood[r * 4 + c] =
                cell_at(level, static_cast<int16_t>(y + r - 1), static_cast<int16_t>(x + c - 1));
    gs.cell_below = cell_at(static_cast<int16_t>(level + 1), y, x);
    if (level == 50) gs.cell_below = 0;
    // The foot of a stairway from below hides the feature of this place,
    // unless the place is a stairway itself and so leads both ways.
    if (feature_of(static_cast<Cell>(gs.cell_below)) == FEATURE_STAIRS && feature_of(gs.neighbourhood[5]) != FEATURE_STAIRS)
        gs.neighbourhood[5] &= 0x0F;
}

int16_t wall_west(int row, int col) { return (gs.neighbourhood[row * 4 + col] >> 2) & 3; }
int16_t wall_north(int row, int col) { return gs.neighbourhood[row * 4 + col] & 3; }
