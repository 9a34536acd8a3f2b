// The colour title's logo: the word Karthmoor in large letters, seven rows
// of cells, each cell a letter of LogoAlphabet.
#pragma once
#include <cstdint>

constexpr int LOGO_ROWS = 7;
extern const char* const logo_rows[LOGO_ROWS];

// The code a logo letter draws, or -1 for a letter that takes no cell.
int16_t logo_cell(char letter);
