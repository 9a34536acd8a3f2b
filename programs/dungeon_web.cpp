// The colour build in a web page.
#include "console/picture_common.h"
#include "console/screen.h"
#include "console/web/page.h"
#include "game/main_loop.h"

int main() {
    web_start();
    // The page packs the picture set into its own file system.
    picture_folder = "/pictures";
    select_build(true);
    game_main();
}
