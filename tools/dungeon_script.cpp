// Runs the game on a headless 40 x 25 console with a virtual clock and a
// scripted keyboard, in the current directory: the monochrome build's logic,
// or with --colour the colour build's, drawn into a headless 320 x 200 bitmap
// (picture files are read from the current directory, as the game reads them).
//
//   dungeon_script [--colour] [--pictures DIR] [--transcript FILE] [--wav FILE] [--keep-files DIR]
//                  [--bitmap FILE] < script
//
// The script comes on standard input, one command a line; a word and its
// argument are separated by exactly one blank, and nothing may follow:
//   key NAME     queue one key. NAME is one printable character other than
//                the blank (key s, key ;, key &), or one of enter, esc, bs,
//                tab, space, up, down, left, right, centre, f1 .. f12, home,
//                end, pgup, pgdn, ins, del, ctrl-c. Cursor, function and editing keys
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
//                codes outside 32..126 as "?"), then a line "--". In the
//                colour build the codes 128 to 136 (wall, the two doors,
//                block, upper-left, lower-right wedge, lower half block,
//                upper-right, lower-left wedge) show as U+2588 U+2550 U+2551
//                U+2588 U+25E4 U+25E2 U+2584 U+25E5 U+25E3; pictures do not
//                show in it
//   state        print every field of the character record and the transient
//                fields of the game state, then rnd_seed and tick_count, one
//                field a line as "name value" in the order of game/state.h:
//                texts (char_name, msg_buf) up to their NUL, with new line,
//                backspace and other unprintable codes as \n, \b and \xHH;
//                arrays as space-separated values; doubles with %.17g; spare
//                as hex, two digits a byte; then a line "--"
//   panel        print the side panel that hosts with room show beside the
//                screen, as 25 lines of at most 60 characters in UTF-8 (walls
//                and doors as in screen), then a line "--": "keys now:" and
//                the keys the game waits for, each with its word; the
//                messages written in the message area, newest last, each
//                after "L<level> <x>,<y>", where the player was; and while a
//                character is in play the map of its level as walked this
//                run, a place a cell with the walls and doors seen between
//                the cells ("X" the player, "." a place walked, a letter or
//                "/", "\", "^" a feature seen there, "*" one seen by light)
//   bitmap FILE  colour build only: write the 320 x 200 bitmap, pictures
//                included, to FILE (the rest of the line) as a PNG of
//                indexed colour, two bits a pixel, with the four palette
//                entries of the mode in its order: 0 black 000000, 1 cyan
//                55FFFF, 2 magenta FF55FF, 3 white FFFFFF; each pixel's index
//                is its value in video memory. Nothing is printed; a file
//                that cannot be written is named on standard error, the run
//                goes on and its status is 2
//   hangup       at the first keyboard poll after every key queued before
//                it has been read, the terminal closes: the game keeps its
//                character as it does on SIGHUP, and the run ends
//   hangup pause the same, already in a pause (a wait that does not look at
//                the keyboard) that comes before that poll
// Empty lines, lines of blanks and tabs, and lines starting with "#" are
// skipped; any other line is an error: nothing runs, the line is named on
// standard error and the status is 2.
//
// The virtual clock advances one tick for every 100 keyboard polls that find
// nothing, and at once by the length of every wait. screen, state and bitmap
// are carried out at the first keyboard poll after every key queued before
// them has been read, so a draw the game makes just before that poll (as
// get_key does before each of its polls) is already in rnd_seed, and a
// script that begins with a dump shows the title. Dumps only look: the keys
// the game throws away after loading a picture (those typed while it loads)
// are taken from behind them, and their empty polls counted, as if they
// were not there, and they wait for the next poll after that; so a script
// plays the same game with or without them. When the script is used up
// and the game polls for another key, the run ends with status 0; so does a
// game that ends by itself. The same script always gives the same output
// (with the same character and picture files in the current directory).
//
// --transcript FILE also writes to FILE every character the game writes to
// the console, in the order written, whatever becomes of it on the screen: in
// UTF-8 as in screen, code 10 as a new line, code 8 as the two characters \b,
// nothing else added (no positions, clears or highlight marks).
//
// --pictures DIR looks for a picture in DIR when the current directory has
// none (the built-in set is in pictures/ of the build tree); without it only
// the current directory's pictures are shown.
//
// --wav FILE writes what the speaker played during the run, from its start to
// its end on the virtual clock, as a mono 16-bit PCM WAV file.
//
// A recording of a game played in the terminal, the window or the page
// (their recordings folder) is a script too: its first line says so. It
// replays with the build's logic it names, in a folder of its own where the
// character files it read are put back as the game reads them, and the
// game is checked against the recording at every key and at its end. Its
// output is the last screen and the state, as screen and state print them;
// --keep-files DIR copies the character files the game left to DIR, and
// --bitmap FILE writes a colour recording's last bitmap to FILE, as the
// bitmap command writes it (pictures included). The
// status is 0 when the replay agreed to its end, 1 when it stopped agreeing
// or the recording was cut short (said on standard error, with where), 2 for
// a recording refused (not one, another build's, changed since it was made,
// made with other pictures: give --pictures the folder it was played with).
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/headless/driver.h"

int main(int argc, char** argv) {
    DriverOptions options;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--colour") == 0) {
            options.colour = true;
        } else if (std::strcmp(argv[i], "--transcript") == 0 && i + 1 < argc) {
            options.transcript = argv[++i];
        } else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
            options.pictures = argv[++i];
        } else if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            options.wav = argv[++i];
        } else if (std::strcmp(argv[i], "--keep-files") == 0 && i + 1 < argc) {
            options.keep_files = std::filesystem::absolute(argv[++i]);
        } else if (std::strcmp(argv[i], "--bitmap") == 0 && i + 1 < argc) {
            options.bitmap = std::filesystem::absolute(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: dungeon_script [--colour] [--pictures DIR] [--transcript FILE] [--wav FILE] [--keep-files DIR] [--bitmap FILE] < script\n");
            return 2;
        }
    }
    DriverResult result = run_script(std::cin, options);
    std::fwrite(result.output.data(), 1, result.output.size(), stdout);
    if (!result.error.empty()) std::fprintf(stderr, "dungeon_script: %s\n", result.error.c_str());
    return result.status;
}
