// The window back end of the colour build (SDL2): the bitmap in a window of
// the desktop, sharp and in the 4:3 shape of the original screen.
#pragma once

// Opens the window; writes a message to standard error and returns false
// when no display can be opened.
bool window_start();
