// Shared by the dungeon tests: a fresh game at a chosen place on the headless
// console, places searched by their Cells, and the screen read back.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "console/screen.h"
#include "dungeon/generator.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"

struct Place {
    int16_t level, y, x;
};

// A fresh game with the keys of `script` queued, the character at the place
// and its Neighbourhood computed; everything written is kept for `written()`.
inline void start_at(Place p, const std::string& script = "") {
    if (headless.transcript) std::fclose(headless.transcript);
    headless_begin(script);
    headless.transcript = std::tmpfile();
    set_generator_parameters();
    std::snprintf(gs.ch.char_name, sizeof gs.ch.char_name, "hero");
    gs.ch.hp = gs.ch.hp_max = 30;
    gs.ch.dungeon_level = p.level;
    gs.ch.pos_y = p.y;
    gs.ch.pos_x = p.x;
    gs.turn_phase = PHASE_COMMAND;
    refresh_neighbourhood(p.level, p.y, p.x);
}

// Every character written since start_at, backspaces as "\b".
inline std::string written() {
    std::string s;
    std::FILE* f = headless.transcript;
    std::fflush(f);
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

// The first place, level by level and row by row, whose Neighbourhood after a
// refresh passes the test.
inline Place find_place(int16_t first_level, int16_t last_level, const std::function<bool()>& test) {
    set_generator_parameters();
    for (int16_t level = first_level; level <= last_level; level++)
        for (int16_t y = 1; y < 199; y++)
            for (int16_t x = 1; x < 199; x++) {
                refresh_neighbourhood(level, y, x);
                if (test()) return {level, y, x};
            }
    return {0, 0, 0};
}

// Row `row` of the screen, columns from `col` on, with the map glyphs as
// "#" (wall), "=" (horizontal door) and "|" (vertical door).
inline std::string screen_row(int row, int col = 0, int width = SCREEN_COLS) {
    std::string s;
    for (int c = col; c < col + width && c < SCREEN_COLS; c++) {
        int code = screen.cells[row][c].code;
        s += code == GLYPH_WALL ? '#' : code == GLYPH_DOOR_H ? '=' : code == GLYPH_DOOR_V ? '|' : static_cast<char>(code);
    }
    return s;
}

inline std::string messages() {
    std::string s;
    for (int r = 20; r < SCREEN_ROWS; r++) s += screen_row(r) + "\n";
    return s;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
