// The monochrome build's screen as a text display shows it: the block and the
// double lines of the PC's character set as their Unicode characters, or as
// plain stand-ins where the display has no such characters.
#pragma once

wchar_t text_cell_char(int code, bool unicode);
