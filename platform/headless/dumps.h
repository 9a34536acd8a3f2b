// What a script's dumps print, besides the screen (platform/screen_text.h):
// the game's state and the side panel, as text.
#pragma once
#include <string>

// The state record's fields and the console's tick count, one a line.
std::string state_text();
// The side panel as `panel` prints it: PANEL_ROWS lines of at most PANEL_COLS
// characters, or none before the game has shown anything to put in it.
constexpr int PANEL_COLS = 60, PANEL_ROWS = 25;
std::string panel_text();
