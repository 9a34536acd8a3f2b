// One attack of the monster met on the character.
#pragma once

void monster_attack();
