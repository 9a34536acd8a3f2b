// Shows the code of every key the terminal back end hands the game, so that
// a test can press keys in a real terminal and read what the game got.
// "q" leaves.
#include "console/devices.h"
#include "console/keyboard.h"
#include "console/mono/terminal.h"
#include "console/screen.h"

int main() {
    if (!terminal_start()) return 1;
    select_build(false);
    devices_start();
    con_puts("keys:");
    for (uint8_t k; (k = get_key()) != 'q';) {
        if (screen.col > SCREEN_COLS - 5) con_puts("\n");
        con_printf(" %d", k);
    }
    devices_shutdown();
}
