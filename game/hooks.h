// Gives the console what it takes from the game (console/game_hooks.h).
#pragma once

void install_game_hooks();
