// The monochrome build, in a terminal.
#include <string>
#include <utility>

#include "console/host.h"
#include "game/main_loop.h"
#include "platform/terminal/terminal.h"
#include "platform/realtime/realtime.h"
#include "platform/recording.h"
#include "programs/start_up.h"

int main(int argc, char** argv) {
    const std::string guide = guide_file();
    const std::string help =
        "The monochrome build of Karthmoor, played in a terminal of at least 40 x 25.\n"
        "Characters are stored in and read from the current directory; karthmoor(6)\n"
        "starts the game in your data folder. --mute plays without sound. Ctrl-Z\n"
        "pauses the game and gives the terminal back to the shell until fg.\n"
        "Every game is recorded in recordings/ there; --replay FILE plays a recording\n"
        "of either build back: space pauses, + and - change the speed, q stops.\n"
        "Keys and files: dungeon_bw(6).\n" +
        (guide.empty() ? std::string() : "How to play: " + guide + "\n");
    std::string replay;
    // A status of zero or more means the options were printed or refused, and the program ends
    // with it before the terminal is touched.
    int status = program_options(argc, argv, "dungeon_bw", help.c_str(), &replay);
    if (status >= 0) return status;
    // A recording of the colour build replays with its logic and its
    // pictures, the terminal showing its text.
    static const std::string pictures = picture_set_folder();
    picture_folder = pictures.c_str();
    Recording recording;
    // Passing window as false lets recordings of either build through; a refusal ends with status
    // 1 before the terminal is started.
    if (!replay.empty() && !replay_ready(replay, false, "dungeon_bw", &recording)) return 1;
    if (!terminal_start()) return 1;
    // Only a replayed colour recording turns on the colour logic; a new game here is always
    // monochrome.
    bool colour = !replay.empty() && recording.colour;
    if (replay.empty()) realtime_record(false);
    else realtime_replay(std::move(recording));
    select_build(colour);
    game_main();
}
