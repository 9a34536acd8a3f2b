// Opening the files the game reads: character files and pictures.
#pragma once
#include <cstddef>

// Opens a file for reading only if it is a regular file, never waiting: a
// FIFO of that name would hold the game for good waiting for a writer, a
// device would feed it anything, and a terminal does not become the game's
// own. -1 for anything else.
int open_regular_file(const char* path);
// Reads up to n bytes, fewer only at the end of the file or on an error;
// gives how many came.
size_t read_up_to(int fd, void* buffer, size_t n);

// The character files changed (a store, or a read that removed one). A back
// end that keeps them somewhere the files do not last (the browser's page)
// sets `save_files` to copy them there at once.
extern void (*save_files)();
void files_changed();
