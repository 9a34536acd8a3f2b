// What the game programs do before the game: their options, and where their
// built-in files lie.
#pragma once
#include <string>

// --help and --version print and give 0; anything else prints the usage and
// gives 2; no option at all, --mute (the sound off from the start) or
// --replay FILE (`replay` is then FILE) gives -1: play.
int program_options(int argc, char** argv, const char* name, const char* help, std::string* replay);

struct Recording;
// Reads the recording `file` and moves to a folder of its own to play it in;
// false, said on standard error after `name`, for one that will not play
// here. The terminal shows the text of either build's game, the `window`
// only the colour build's.
bool replay_ready(const std::string& file, bool window, const char* name, Recording* r);

// The folder of the built-in picture set, found from where the program
// itself is, so that an install into any prefix finds its own; empty if
// there is none.
std::string picture_set_folder();

// The player's guide as installed (PREFIX/share/doc/karthmoor/playing.md for
// PREFIX/bin); empty where there is none, as in the build tree.
std::string guide_file();
