// What happens at a place: elevators, pits, stairways, teleporters, cubes.
#pragma once

void enter_location();
void use_elevator();
void visit_pit();
void use_teleporter();
void visit_stairs();
void visit_cube();
// One jump of a teleporter from the player's place and level.
void teleport_jump();
// A signed whole number typed by the player.
double read_number();
