// The PC keyboard's scan codes for keys that give no character, for the back
// ends that turn their own key events into (character, scan code) pairs.
#pragma once

// F1 to F12 alone and with Shift, Ctrl, Ctrl and Shift, or Alt: `n` counts
// them 1 to 60 in those five groups of twelve, as terminfo does. 0 for a key
// the PC does not have (Ctrl and Shift together).
int function_key_scan(int n);
// Alt with a key of the main block: the PC gives the key's scan code and no
// character. 0 for a character not on the main block.
int alt_scan(int c);
