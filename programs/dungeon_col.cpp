// The colour build, in a window of the desktop.
#include "console/colour/window.h"
#include "console/screen.h"
#include "game/main_loop.h"

int main() {
    if (!window_start()) return 1;
    select_build(true);
    game_main();
}
