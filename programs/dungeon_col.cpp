// The colour build, in a window of the desktop.
#include <string>
#include <utility>

#include "console/host.h"
#include "game/main_loop.h"
#include "platform/window/window.h"
#include "platform/realtime/realtime.h"
#include "platform/recording.h"
#include "programs/start_up.h"

int main(int argc, char** argv) {
    // Found first because the help text names it, and static so that picture_folder's pointer
    // stays valid for the run.
    static const std::string pictures = picture_set_folder();
    const std::string guide = guide_file();
    const std::string help =
        "The colour build of Karthmoor, played in a window of the desktop.\n"
        "Characters are stored in and read from the current directory; karthmoor(6)\n"
        "starts the game in your data folder. --mute plays without sound; in the\n"
        "window F12 turns the sound off and on, and Pause (or minimising it) pauses\n"
        "the game until the next key.\n"
        "Every game is recorded in recordings/ of the current directory; --replay FILE\n"
        "plays one back at the pace it was played (space pauses, + and - change the\n"
        "speed, q leaves), storing nothing.\n"
        "Keys and files: dungeon_col(6).\n" +
        (guide.empty() ? std::string() : "How to play: " + guide + "\n") +
        "Pictures: those in the current directory, then the set in " +
        (pictures.empty() ? std::string("(none found)") : pictures) + "\n";
    std::string replay;
    int status = program_options(argc, argv, "dungeon_col", help.c_str(), &replay);
    if (status >= 0) return status;
    // Set before replay_ready, which compares a colour recording's pictures digest against this
    // folder.
    picture_folder = pictures.c_str();
    Recording recording;
    // Passing window as true makes replay_ready refuse monochrome recordings, which have no
    // pictures to show.
    if (!replay.empty() && !replay_ready(replay, true, "dungeon_col", &recording)) return 1;
    // Ends with status 1 when no display opens; window_start has already said why on standard
    // error.
    if (!window_start()) return 1;
    if (replay.empty()) realtime_record(true);
    else realtime_replay(std::move(recording));
    // Always the colour logic, since replay_ready has already refused any monochrome recording.
    select_build(true);
    game_main();
}
