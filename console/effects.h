// The pictures and sounds of one effect number: 10 x spell level + spell,
// 1 elevator, 8 throne, 51 teleporter, 411 to 414 the player picture's moves.
#pragma once

void play_effect(int n);
