#pragma once

// Clears the screen and shows the title and version line; the cursor is left
// where the menu begins.
void title_screen();
// Draws one row of the colour logo from the cursor, each letter a cell, then
// goes to the next line.
void logo_row(const char* row);
