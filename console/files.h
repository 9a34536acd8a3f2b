// Opening the files the game reads: character files and pictures.
#pragma once
#include <cstddef>

#include "console/host.h"

// Opens a file for reading only if it is a regular file, never waiting: a
// FIFO of that name would hold the game for good waiting for a writer, a
// device would feed it anything, and a terminal does not become the game's
// own. -1 for anything else.
int open_regular_file(const char* path);
// Reads up to n bytes, fewer only at the end of the file or on an error;
// gives how many came.
size_t read_up_to(int fd, void* buffer, size_t n);

// The character file `file` changed: through the host's `save_files`, if it
// keeps the files elsewhere too; false when that place refused it.
bool files_changed(const char* file);
// The game is about to read the character file `file`: the host's
// `load_files` brings it up to date first.
void files_wanted(const char* file);
