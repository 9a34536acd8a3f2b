// TEMPORARY: stand-ins until encounters and melee are built.
#include "combat/encounter.h"
#include "combat/melee.h"
#include "game/state.h"

void monster_check() { gs.turn_phase = 4; }
void treasure_check() { gs.turn_phase = 5; }
void clear_monster_line() {}
