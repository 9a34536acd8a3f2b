#pragma once

void monster_check();
void treasure_check();
