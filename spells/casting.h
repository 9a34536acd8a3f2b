// The spell book and the casting dialogue.
#pragma once
#include <cstdint>

constexpr int SPELL_LEVELS = 6;
constexpr int SPELLS_PER_LEVEL = 6;

// Indexed by (level - 1) * 6 + (number - 1).
extern const char* const spell_name[SPELL_LEVELS * SPELLS_PER_LEVEL];

// Called by the command loop and the melee prompt on "c". Non-zero: nothing was
// done and the caller's prompt comes again; 0: the turn is used.
int cast_dialogue();
// 0 when the player went back to the level prompt, 1 when a spell was cast.
int choose_spell(int level);
// Pays the units and performs the spell.
void cast_spell(int level, int number);

// The guards the spells share; each prints its message when it stops a spell.
bool combat_spell_wasted();
bool not_in_melee();
bool undead_already_dead();
void spell_damage(int16_t points);

// The spells of one level, by number 1..6; other numbers do nothing.
void level1_spell(int number);
void level2_spell(int number);
void level3_spell(int number);
void level4_spell(int number);
void level5_spell(int number);
void level6_spell(int number);
