// The colour build in a web page.
#include "console/screen.h"
#include "console/web/page.h"
#include "game/main_loop.h"

int main() {
    web_start();
    select_build(true);
    game_main();
}
