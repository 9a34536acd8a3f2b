// The monochrome build, in a terminal.
#include "console/mono/terminal.h"
#include "console/screen.h"
#include "game/main_loop.h"

int main() {
    if (!terminal_start()) return 1;
    select_build(false);
    game_main();
}
