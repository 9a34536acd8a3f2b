// The keys of the window as the game's: SDL's key and text events made into
// (character, PC scan code) pairs for the key queue, and the window's own
// switches, which the game never sees.
#pragma once
#include <SDL.h>

enum class WindowSwitch { NONE, FULL_SCREEN, SOUND, PANEL, PAUSE };

// A key pressed (`repeat` when it is held): its key queued, or the switch
// the window is to act on.
WindowSwitch key_down(const SDL_Keysym& k, bool repeat);
// The text SDL makes of the keys pressed.
void text_input(const char* text);
