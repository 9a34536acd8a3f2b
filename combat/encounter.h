// The monster check and the treasure check of every turn.
#pragma once
#include <cstdint>

// The names of the twenty monster kinds, by MonsterKind.
extern const char* const monster_name[20];

void monster_check();
void treasure_check();
void find_pile();
void find_item();
void find_chest();
bool is_undead(int16_t kind);
