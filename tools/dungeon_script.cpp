// Runs the game on a headless 40 x 25 console with a virtual clock and a
// scripted keyboard, in the current directory. The script comes on standard
// input, one command a line:
//   key NAME     queue one key: a printable character, or enter, esc, bs,
//                space, up, down, left, right, f1 .. f10, home, end, pgup,
//                pgdn, ins, del, ctrl-c
//   type TEXT    queue each character of TEXT
//   polls N      the next key is seen only after N empty keyboard polls
//   screen       print the 25 rows of the screen, then "--"
//   state        print the game state, one field a line, then "--"
// Blank lines and lines starting with "#" are skipped.
// --wav FILE writes what the speaker played during the run, from its start to
// its end on the virtual clock, as a mono 16-bit WAV file.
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
