// The monochrome build, in a terminal.
#include <string>

#include "console/host.h"
#include "game/main_loop.h"
#include "platform/terminal/terminal.h"
#include "programs/start_up.h"

int main(int argc, char** argv) {
    const std::string guide = guide_file();
    const std::string help =
        "The monochrome build of Karthmoor, played in a terminal of at least 40 x 25.\n"
        "Characters are stored in and read from the current directory; karthmoor(6)\n"
        "starts the game in your data folder. --mute plays without sound.\n"
        "Keys and files: dungeon_bw(6).\n" +
        (guide.empty() ? std::string() : "How to play: " + guide + "\n");
    int status = program_options(argc, argv, "dungeon_bw", help.c_str());
    if (status >= 0) return status;
    if (!terminal_start()) return 1;
    select_build(false);
    game_main();
}
