// The monster check and the treasure check of every turn.
#pragma once
#include <cstdint>

// Names of the twenty MonsterKinds and the five TreasureKinds, also their picture names.
extern const char* const monster_name[20];
extern const char* const treasure_name[5];

void monster_check();
void treasure_check();
void find_pile();
void find_item();
void find_chest();
bool is_undead(int16_t kind);
