// Text files the game only ever adds lines to (the chronicle of its
// characters), kept beside the character files.
#pragma once
#include <cstddef>
#include <string>

#include "console/host.h"

// Adds `line` (with its newline) to the end of `file`, starting the file
// with `first_line` when it is new or empty. A file that does not begin with
// `first_line` is not the game's and is left alone, as is anything but a
// regular file (a FIFO is never waited on). The line goes in whole or not
// at all: another game adding at the same moment never mixes with it, and
// a disk that fills up mid-line loses that line alone. False when it was
// not added; the game shows nothing of it either way.
bool append_line(const char* file, const std::string& first_line, const std::string& line);

// The last `most` bytes of `file` at most, from its first whole line on,
// if the file is a regular one that begins with `first_line`; else empty.
std::string read_log_tail(const char* file, const std::string& first_line, size_t most);

