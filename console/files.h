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

// The character file `file` changed (a store, or a read that removed it). A
// back end that keeps the files somewhere they last longer than the game's
// own (the browser's storage) sets `save_files` to copy it there at once;
// false when that place refused it (full, say), and the game's file is then
// back as that place still holds it, as after a store that failed on disk.
extern bool (*save_files)(const char* file);
bool files_changed(const char* file);
// The game is about to read the character file `file`. Such a back end sets
// `load_files` to bring the game's copy up to date from that place first:
// another game may have stored or read it since, and one that plays it now
// keeps it from this one.
extern void (*load_files)(const char* file);
void files_wanted(const char* file);
