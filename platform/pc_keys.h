// The PC keyboard as the hosts report it: the keys by name, and the scan
// codes of modified keys, for the hosts that turn their own key events into
// (character, scan code) pairs and for the scripts that name keys.
#pragma once
#include <string>

#include "console/backend.h"

// Keys with a character and a scan code of their own.
constexpr RawKey PC_ENTER{13, SCAN_ENTER}, PC_ESCAPE{27, SCAN_ESCAPE}, PC_BACKSPACE{8, SCAN_BACKSPACE},
    PC_TAB{9, SCAN_TAB}, PC_SPACE{32, SCAN_SPACE}, PC_CTRL_C{3, SCAN_C};
// A key that gives no character.
constexpr RawKey pc_scan(PcScan scan) { return {0, scan}; }

// A key by its name: one printable character, or enter, esc, bs, tab, space,
// up, down, left, right, centre, home, end, pgup, pgdn, ins, del, f1..f12,
// ctrl-c. False for any other name.
bool pc_key_named(const std::string& name, RawKey* key);

// The group of twelve that function_key_scan counts a function key in, by
// its modifiers: none, Shift, Ctrl, Ctrl and Shift, Alt (with any other).
int function_key_group(bool shift, bool ctrl, bool alt);
// F1 to F12 alone and with Shift, Ctrl, Ctrl and Shift, or Alt: `n` counts
// them 1 to 60 in those five groups of twelve, as terminfo does. 0 for a key
// the PC does not have (Ctrl and Shift together).
int function_key_scan(int n);
// Alt with a key of the main block: the PC gives the key's scan code and no
// character. 0 for a character not on the main block.
int alt_scan(int c);
