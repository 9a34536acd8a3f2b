#pragma once

void draw_status();
void draw_hp();
void draw_su();
