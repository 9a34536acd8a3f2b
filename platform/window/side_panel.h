// The side panel in the window, right of the picture: its lines in white on
// black, in the colour build's font.
#pragma once
#include <SDL.h>

#include "platform/layout.h"

// Draws the panel's lines that changed since they were drawn, and shows
// them; all of them when `all`, for the window's redraw to show.
void draw_side_panel(SDL_Window* window, SDL_Surface* s, const WindowLayout& layout, bool all);
// The window's own line ("paused") on the panel's last rows, broken between
// words where the panel is narrower; none when empty.
void side_panel_note(const char* text);
