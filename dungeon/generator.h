// The dungeon: every place computed from its coordinates, nothing stored.
#pragma once
#include <cstdint>

#include "game/state.h"

Cell cell_at(int16_t level, int16_t y, int16_t x);
int16_t feature_of(Cell cell);
void refresh_neighbourhood(int16_t level, int16_t y, int16_t x);
int16_t wall_west(int row, int col);
int16_t wall_north(int row, int col);
