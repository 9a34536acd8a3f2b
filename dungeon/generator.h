// The dungeon: every place computed from its coordinates, nothing stored.
//
// A Cell is one byte: bits 0-1 the WallCode of the north side, bits 2-3 the
// WallCode of the west side, bits 4-7 the FeatureCode. WallCodes: 0 and 1
// open, 2 door, 3 wall. The south side of a place is the north side of the
// place below it on the map, the east side the west side of its east
// neighbour. Levels run from 1 (top) to 50; the walkable places of a level
// are x and y 0..199, closed by walls on the lines 0 and 200.
#pragma once
#include <cstdint>

#include "game/state.h"

enum FeatureCode {
    FEATURE_NONE = 0, FEATURE_ELEVATOR, FEATURE_PIT, FEATURE_TELEPORTER, FEATURE_STAIRS,
    FEATURE_ALTAR, FEATURE_FOUNTAIN, FEATURE_CUBE, FEATURE_THRONE, FEATURE_SAFE
};
constexpr int NUM_FEATURES = 10;

// The start-up values of the five gs.gen_* parameters.
void set_generator_parameters();
// Pure: depends only on the arguments and the five gs.gen_* parameters.
Cell cell_at(int16_t level, int16_t y, int16_t x);
int16_t feature_of(Cell cell);
// Fills gs.neighbourhood (the 4 x 4 window from one row north and one column
// west of the place) and gs.cell_below. Called by the start of a turn.
void refresh_neighbourhood(int16_t level, int16_t y, int16_t x);
// The wall codes of window entry (row, col); the player is entry (1, 1).
int16_t wall_west(int row, int col);
int16_t wall_north(int row, int col);
