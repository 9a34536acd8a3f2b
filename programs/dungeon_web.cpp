// The colour build in a web page.
#include "console/pictures/picture_common.h"
#include "console/screen.h"
#include "game/main_loop.h"
#include "platform/web/page.h"

int main() {
    web_start();
    // The page packs the picture set into its own file system.
    picture_folder = "/pictures";
    select_build(true);
    game_main();
}
