// Hit points, death and levels.
#pragma once
#include <cstdint>

void suffer(int16_t n);
void suffer_random(int16_t n);
void lose_hp(int16_t n);
void heal(int16_t n);
void you_died();
double level_threshold(int16_t level);
void check_level();
