// Making a new character: the roll of the attributes and the name.
#pragma once

#include <cstdint>

int create_character();
// A key that may be typed into a name.
bool is_name_char(uint8_t k);
// Reads a name of letters and digits (40 at most) into buffer, echoing it.
void read_name(char* buffer);
// How many characters of char_name to write at the cursor when `after` more
// characters follow on the same row: a long name is cut at the right edge of
// the screen (the name itself stays whole).
int name_room(int after);
