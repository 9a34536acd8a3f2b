// The window back end of the colour build (SDL2): the bitmap in a window of
// the desktop, sharp and in the 4:3 shape of the original screen.
#pragma once

// Opens the window; writes a message to standard error and returns false
// when no display can be opened.
bool window_start();

// The X server's connection is lost (the server died): the character is kept
// as for a closed window, where Xlib alone would end the program at once.
void keep_character_on_lost_display();
