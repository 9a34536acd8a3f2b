#pragma once

void draw_effect_names();
void remove_monster_picture();
