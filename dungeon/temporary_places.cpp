// TEMPORARY: stand-ins until the inn and the gambling places are built.
#include "dungeon/inn.h"
#include "dungeon/places.h"
#include "game/state.h"

// The stairway up from level 1: back to level 1 at the same place.
void visit_inn() { gs.ch.dungeon_level = 1; }
void visit_altar() {}
void visit_fountain() {}
void visit_throne() {}
void visit_safe() {}
