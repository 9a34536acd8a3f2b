#pragma once

// Clears the screen and shows the title and version line; the cursor is left
// where the menu begins.
void title_screen();
