// The terminal back end of the monochrome build (ncursesw).
#pragma once

// Takes over the terminal; writes a message to standard error and returns
// false when standard input and output are not a terminal.
bool terminal_start();
