// The picture in the window: the bitmap enlarged by the smallest whole
// factors that reach its area, each pixel a sharp block, then brought down
// to the area by linear filtering; at a whole multiple, the enlargement alone.
#pragma once
#include <SDL.h>

// The picture lies at `area` of the window from now on.
void scaler_fit(const SDL_Rect& area);
// Draws the window pixels made from the bitmap's columns x0..x1 and rows
// y0..y1 into the surface; gives the window rectangle drawn.
SDL_Rect scaler_draw(SDL_Surface* s, int x0, int x1, int y0, int y1);
