// Gives the console what it takes from the game (console/game_hooks.h).
#pragma once

void install_game_hooks();
// What the side panel tells out of play: at the title menu the chronicle,
// read as the menu is shown; at the read prompt the characters stored, read
// from the folder.
void panel_title_notes();
void panel_read_notes();
