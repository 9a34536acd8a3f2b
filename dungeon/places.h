// The gambling places: altars, fountains, thrones and safes. The visits are
// called by enter_location; each asks one question and draws its chances.
#pragma once

void visit_altar();
void visit_fountain();
void visit_throne();
void visit_safe();

// An undead monster that must be fought at once.
void altar_punishment();
// Gains or loses up to 500 experience points a dungeon level.
void fountain_experience();
// A monster of any kind, of level 6 or more, that must be fought at once.
void king_returns();
// One attribute one step up or down, never above 18 nor below 3.
void throne_attribute_change();
