// The melee, the pursuit stack and the monster line.
#pragma once
#include <cstdint>

void melee();
void wound_monster(int16_t points);
void monster_dies();
void award_experience(int16_t multiplier);
void evade(int forced);
void push_pursuer();
void pop_pursuer();
void draw_pursuit_column();
void clear_monster_line();
