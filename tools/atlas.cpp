// Prints a level of the dungeon, computed by the game's own generator.
//   dungeon_atlas cells LEVEL             the Cell of every place, y = 0..200
//                                         a line, x = 0..200 two hex digits each
//   dungeon_atlas map LEVEL [--png FILE]  the level as the player finds it:
//                                         walls, doors and feature letters as
//                                         text, or as a PNG picture
// LEVEL is 1..51 (level 51 is the bottom of the stairways of level 50).
//
// In the text map every place is four columns and two lines: "+" and its
// north side ("---" wall, "-=-" door), then its west side ("|" wall, ":"
// door) and its mark: E elevator, P pit, T teleporter, < stairway up,
// A altar, F fountain, C cube, H throne, S safe, and > after it when a
// stairway leads down from the place.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/generator.h"
#include "game/state.h"
#include "platform/headless/png_file.h"

namespace {
constexpr int SIDE = 201;  // places 0..200 of a row or column, the border line included

int usage() {
    std::fprintf(stderr, "usage: dungeon_atlas cells LEVEL\n       dungeon_atlas map LEVEL [--png FILE]\n"
                         "LEVEL is 1 to 51\n");
    return 2;
}

bool parse_level(const char* s, int16_t* level) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*s == '\0' || *end != '\0' || v < 1 || v > 51) return false;
    *level = static_cast<int16_t>(v);
    return true;
}

void print_cells(int16_t level) {
    std::string line;
    for (int16_t y = 0; y < SIDE; y++) {
        line.clear();
        for (int16_t x = 0; x < SIDE; x++) {
            char hex[4];
            std::snprintf(hex, sizeof hex, x ? " %02X" : "%02X", cell_at(level, y, x));
            line += hex;
        }
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
}

// A place as the player finds it there: the refresh hides a feature that
// stands above the foot of a stairway.
struct Place {
    int north, west, feature;
    bool down;
};

Place place_at(int16_t level, int16_t y, int16_t x) {
    refresh_neighbourhood(level, y, x);
    return {wall_north(1, 1), wall_west(1, 1), feature_of(gs.neighbourhood[5]),
            feature_of(static_cast<Cell>(gs.cell_below)) == FEATURE_STAIRS};
}

const char feature_letter[NUM_FEATURES + 1] = " EPT<AFCHS";

void print_map(int16_t level) {
    for (int16_t y = 0; y < SIDE; y++) {
        std::string top, middle;
        for (int16_t x = 0; x < SIDE; x++) {
            Place p = place_at(level, y, x);
            top += p.north == 3 ? "+---" : p.north == 2 ? "+-=-" : "+   ";
            middle += p.west == 3 ? '|' : p.west == 2 ? ':' : ' ';
            middle += feature_letter[p.feature];
            middle += p.down ? '>' : ' ';
            middle += ' ';
        }
        std::printf("%s\n%s\n", top.c_str(), middle.c_str());
    }
}

// Every place is CELL_PX pixels square: its north and west sides on the top
// row and the left column, the feature as a square in the middle.
constexpr int CELL_PX = 8;
constexpr int IMAGE_PX = SIDE * CELL_PX;

struct Rgb {
    uint8_t r, g, b;
};

const Rgb FLOOR{250, 250, 245}, WALL{20, 20, 20}, DOOR{170, 110, 40}, UP{0, 170, 0}, DOWN{210, 0, 0};
const Rgb feature_colour[NUM_FEATURES] = {FLOOR,          {0, 90, 255},   {90, 60, 20},  {170, 0, 200}, UP,
                                          {255, 200, 0},  {0, 200, 220},  {130, 130, 130}, {255, 120, 0},
                                          {0, 120, 90}};

bool write_png(int16_t level, const char* file) {
    std::vector<Rgb> image(IMAGE_PX * IMAGE_PX, FLOOR);
    auto fill = [&](int top, int left, int height, int width, Rgb c) {
        for (int r = top; r < top + height; r++)
            for (int col = left; col < left + width; col++) image[r * IMAGE_PX + col] = c;
    };
    for (int16_t y = 0; y < SIDE; y++) {
        for (int16_t x = 0; x < SIDE; x++) {
            Place p = place_at(level, y, x);
            int top = y * CELL_PX, left = x * CELL_PX;
            if (p.north >= 2) fill(top, left, 1, CELL_PX, p.north == 3 ? WALL : DOOR);
            if (p.west >= 2) fill(top, left, CELL_PX, 1, p.west == 3 ? WALL : DOOR);
            // A stairway down is the lower half of the mark, so a place that
            // leads both ways shows green over red.
            if (p.feature != FEATURE_NONE) fill(top + 2, left + 2, 4, 4, feature_colour[p.feature]);
            if (p.down) fill(top + 4, left + 2, 2, 4, DOWN);
        }
    }
    return write_png_file(file, {IMAGE_PX, IMAGE_PX, 8, nullptr, 0},
                          [&](int r) { return reinterpret_cast<const uint8_t*>(&image[r * IMAGE_PX]); });
}
}  // namespace

int main(int argc, char** argv) {
    static_assert(sizeof(Rgb) == 3);
    int16_t level;
    if (argc < 3 || !parse_level(argv[2], &level)) return usage();
    set_generator_parameters();
    if (std::strcmp(argv[1], "cells") == 0 && argc == 3) {
        print_cells(level);
    } else if (std::strcmp(argv[1], "map") == 0 && argc == 3) {
        print_map(level);
    } else if (std::strcmp(argv[1], "map") == 0 && argc == 5 && std::strcmp(argv[3], "--png") == 0) {
        if (!write_png(level, argv[4])) {
            std::fprintf(stderr, "dungeon_atlas: cannot write %s\n", argv[4]);
            return 1;
        }
    } else {
        return usage();
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
