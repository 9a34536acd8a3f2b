// The melee, the pursuit stack and the monster line.
#pragma once
#include <cstdint>

void melee();
// The player's turn: prompts until an action has used it.
void melee_turn();
// 0 when the turn is used, non-zero when the prompt is to be shown again.
int player_action(uint8_t key);
void wound_monster(int16_t points);
void monster_dies();
void award_experience(int16_t multiplier);
// forced 0: the player's evade, which may fail; 1: a spell lets the player walk away.
void evade(int forced);
void push_pursuer();
void pop_pursuer();
void draw_pursuit_column();
void clear_monster_line();
