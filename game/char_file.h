// The character file: the 466-byte record, named after the character.
#pragma once
#include <string>

std::string make_file_name(const char* name);
int read_character(const char* name);
int store_character();
