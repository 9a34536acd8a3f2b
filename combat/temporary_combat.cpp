// TEMPORARY: stand-ins until encounters, reactions, melee and pursuit are built.
#include "combat/encounter.h"
#include "combat/melee.h"
#include "game/state.h"

// Indexed by gs.monster_kind wherever a message names the monster; the array holds twenty names.
const char* const monster_name[20] = {"gnoll", "kobold",  "skeleton", "hobbit",   "zombie", "orc",     "fighter",
                                      "mummy", "elf",     "ghoul",    "dwarf",    "troll",  "wraith",  "ogre",
                                      "minotaur", "giant", "spectre", "vampire", "demon",  "dragon"};
// Indexed by treasure kind 0 to 4, the same number find_pile draws.
const char* const treasure_name[5] = {"refuse", "silver", "gold", "gems", "jewels"};

// Each check only moves gs.turn_phase on to a fixed phase number; nothing is rolled or shown.
void monster_check() { gs.turn_phase = 4; }
void treasure_check() { gs.turn_phase = 5; }
void find_pile() {}
void find_item() {}
void find_chest() {}
// Every kind counts as not undead.
bool is_undead(int16_t) { return false; }

// These take their arguments and change no state.
void melee() {}
void wound_monster(int16_t) {}
void monster_dies() {}
void award_experience(int16_t) {}
void evade(int) {}
void push_pursuer() {}
void pop_pursuer() {}
void draw_pursuit_column() {}
void clear_monster_line() {}
