// The map window (rows 0-19, columns 0-21) and the pictures or text labels in it.
#pragma once
#include <cstdint>

#include "dungeon/generator.h"

// Picture names of the features, and the labels written when there is no picture.
extern const char* const feature_name[NUM_FEATURES];
extern const char* const feature_label[NUM_FEATURES];

void draw_map(bool full);
void draw_player();
void draw_effect_names();
// One wall piece or star of window entry (r, c).
void draw_west_wall(int r, int c);
void draw_north_wall(int r, int c);
void draw_star(int r, int c);
void show_feature_picture(int16_t here, int16_t below);
void show_monster_picture(int16_t kind);
void show_treasure_picture(int16_t kind);
void show_item_picture(int16_t slot);
void show_chest_picture();
void remove_treasure_picture();
void remove_monster_picture();
void show_inn_picture();
