// The character file: the 466-byte record, named after the character.
#pragma once
#include <string>

#include <vector>

std::string make_file_name(const char* name);
// The characters stored in the current folder (regular files of a record's
// size), each as it must be typed to read it in, case for case, sorted.
std::vector<std::string> stored_names();
int read_character(const char* name);
// The character lives only in memory: made, or read in (its file is gone),
// and not yet stored, dead or left; a hang-up must keep it.
extern bool character_in_play;
int store_character();
