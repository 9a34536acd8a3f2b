// The monster check and the treasure check of every turn.
#pragma once
#include <cstdint>

constexpr int MONSTER_KINDS = 20;
extern const char* const monster_name[MONSTER_KINDS];

void monster_check();
void treasure_check();
void find_pile();
void find_item();
void find_chest();
bool is_undead(int16_t kind);
