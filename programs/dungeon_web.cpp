// The colour build in a web page.
#include <emscripten.h>

#include <string>

#include "console/host.h"
#include "game/char_file.h"
#include "game/chronicle.h"
#include "game/main_loop.h"
#include "game/state.h"
#include "platform/web/page.h"
#include "platform/web/replay.h"

namespace {
char record_name[NAME_SIZE + 1];  // always ends in a NUL
std::string file_name;
}  // namespace

// The file the game stores a record in, for the page's uploads: the page
// puts the record's name field in web_record_name() first.
extern "C" EMSCRIPTEN_KEEPALIVE char* web_record_name() { return record_name; }
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_file_name() {
    file_name = make_file_name(record_name);
    return file_name.c_str();
}

// The chronicle of the characters' ends as a table, for the page to show
// beside the stored characters.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_chronicle() {
    static std::string table;
    table = chronicle_table();
    return table.c_str();
}

// Whether a character is in play that a hang-up would store, for the page,
// which holds the file of one read in until it is stored, dead or dying.
extern "C" EMSCRIPTEN_KEEPALIVE bool web_in_play() { return kept_on_hangup(); }

int main() {
    web_start();
    chronicle_name_build("page");
    // The page packs the picture set into its own file system.
    picture_folder = "/pictures";
    web_record_or_replay();
    select_build(true);
    game_main();
}
