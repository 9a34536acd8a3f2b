// What a script's dumps print, besides the screen (platform/screen_text.h)
// and the state (platform/state_text.h): the side panel, as text.
#pragma once
#include <string>

// The side panel as `panel` prints it: PANEL_ROWS lines of at most PANEL_COLS
// characters, or none before the game has shown anything to put in it.
constexpr int PANEL_COLS = 60, PANEL_ROWS = 25;
std::string panel_text();
