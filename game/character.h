// Making a new character: the roll of the attributes and the name.
#pragma once

int create_character();
// Reads a name of letters and digits (40 at most) into buffer, echoing it.
void read_name(char* buffer);
