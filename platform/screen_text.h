// The screen's codes as text, for every host that shows or dumps them as
// text (the terminal, the page's panel, the headless dumps, the tests): the
// PC's block and double lines, and the colour build's own glyphs, as their
// Unicode characters; printable ASCII as itself; 0 (a cell never written) as
// a blank; any other code as "?".
#pragma once
#include <string>

std::string code_text(int code);
// A line of codes (the side panel's) as UTF-8.
std::string codes_text(const std::string& codes);
// One code as a wide character; where the display has no such characters
// (`unicode` false), the block and the double lines as # = and |.
wchar_t code_wide(int code, bool unicode);
// The screen as 25 lines of 40 characters in UTF-8, each ended by a new line.
std::string screen_text();
