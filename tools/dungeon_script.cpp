// Runs the game (the monochrome build's logic) on a headless 40 x 25 console
// with a virtual clock and a scripted keyboard, in the current directory.
//
//   dungeon_script [--transcript FILE] [--wav FILE] < script
//
// The script comes on standard input, one command a line; a word and its
// argument are separated by exactly one blank, and nothing may follow:
//   key NAME     queue one key. NAME is one printable character other than
//                the blank (key s, key ;, key &), or one of enter, esc, bs,
//                space, up, down, left, right, f1 .. f10, home, end, pgup,
//                pgdn, ins, del, ctrl-c. Cursor, function and editing keys
//                arrive as the PC keyboard's scan codes, the others as their
//                character (ctrl-c is character 3 and ends the program).
//   type TEXT    queue each character of TEXT, the rest of the line after the
//                first blank, blanks included
//   polls N      the next key queued after this line (for type, its first
//                character) is seen only after N keyboard polls (by poll_key
//                or key_pressed) have found nothing; N is 0 to 99999999999,
//                default 0; a second polls line before that key replaces the
//                first
//   screen       print the 25 rows of columns 0 to 39, each as one line of
//                exactly 40 characters in UTF-8 (the wall and door glyphs as
//                U+2588, U+2550, U+2551, cells never written as blanks, other
//                codes outside 32..126 as "?"), then a line "--"
//   state        print every field of the character record and the transient
//                fields of the game state, then rnd_seed and tick_count, one
//                field a line as "name value" in the order of game/state.h:
//                texts (char_name, msg_buf) up to their NUL, with new line,
//                backspace and other unprintable codes as \n, \b and \xHH;
//                arrays as space-separated values; doubles with %.17g; spare
//                as hex, two digits a byte; then a line "--"
//   hangup       at the first keyboard poll after every key queued before
//                it has been read, the terminal closes: the game keeps its
//                character as it does on SIGHUP, and the run ends
// Empty lines, lines of blanks and tabs, and lines starting with "#" are
// skipped; any other line is an error: nothing runs, the line is named on
// standard error and the status is 2.
//
// The virtual clock advances one tick for every 100 keyboard polls that find
// nothing, and at once by the length of every wait. screen and state are
// carried out at the first keyboard poll after every key queued before them
// has been read, so a draw the game makes just before that poll (as get_key
// does before each of its polls) is already in rnd_seed. When the script is
// used up and the game polls for another key, the run ends with status 0; so
// does a game that ends by itself. The same script always gives the same
// output (with the same character files in the current directory).
//
// --transcript FILE also writes to FILE every character the game writes to
// the console, in the order written, whatever becomes of it on the screen: in
// UTF-8 as in screen, code 10 as a new line, code 8 as the two characters \b,
// nothing else added (no positions, clears or highlight marks).
//
// --wav FILE writes what the speaker played during the run, from its start to
// its end on the virtual clock, as a mono 16-bit PCM WAV file.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "console/headless/driver.h"

int main(int argc, char** argv) {
    DriverOptions options;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--transcript") == 0 && i + 1 < argc) {
            options.transcript = argv[++i];
        } else if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            options.wav = argv[++i];
        } else {
            std::fprintf(stderr, "usage: dungeon_script [--transcript FILE] [--wav FILE] < script\n");
            return 2;
        }
    }
    DriverResult result = run_script(std::cin, options);
    std::fwrite(result.output.data(), 1, result.output.size(), stdout);
    if (!result.error.empty()) std::fprintf(stderr, "dungeon_script: %s\n", result.error.c_str());
    return result.status;
}
