// The status panel: columns 23 to 39 of rows 0 to 18.
#pragma once

void draw_status();
void draw_hp();
void draw_su();
