// The monster check and the treasure check of every turn.
#pragma once
#include <cstdint>

// The monster kinds, in the order of their names; a kind travels as the
// 16-bit number of the character record's pursuit stack.
enum MonsterKind : int16_t {
    GNOLL, KOBOLD, SKELETON, HOBBIT, ZOMBIE, ORC, FIGHTER, MUMMY, ELF, GHOUL,
    DWARF, TROLL, WRAITH, OGRE, MINOTAUR, GIANT, SPECTRE, VAMPIRE, DEMON, DRAGON,
};
constexpr int NUM_MONSTERS = 20;
constexpr int NUM_TREASURES = 5;

// Indexed by monster kind; the name is also the name of its picture.
extern const char* const monster_name[NUM_MONSTERS];
// Indexed by treasure kind; a pile's worth grows with the index.
extern const char* const treasure_name[NUM_TREASURES];

void monster_check();
void treasure_check();
void find_pile();
void find_item();
void find_chest();
bool is_undead(int16_t kind);

// A 16-bit value as the game's "%u" shows it.
inline unsigned as_unsigned(int v) { return static_cast<uint16_t>(v); }
