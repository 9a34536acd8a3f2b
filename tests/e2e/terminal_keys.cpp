// Shows the code of every key the terminal back end hands the game, so that
// a test can press keys in a real terminal and read what the game got.
// After an Escape alone it shows how long the back end held it, from the
// moment its byte could be read, waiting for a sequence to go on. "q" leaves.
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "console/devices.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/terminal/terminal.h"

static int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int main() {
    if (!terminal_start()) return 1;
    select_build(false);
    devices_start();
    con_puts("keys:");
    for (;;) {
        int64_t readable = now_ms();
        idle_until(tick_count);  // shows the screen; a terminal gone ends the program here
        if (!key_pressed()) {
            pollfd input = {STDIN_FILENO, POLLIN, 0};
            poll(&input, 1, -1);
            readable = now_ms();
        }
        uint8_t k = get_key();
        if (k == 'q') break;
        if (screen.col > SCREEN_COLS - 5) con_puts("\n");
        con_printf(" %d", k);
        if (k == 27) con_printf(" after %d ms", static_cast<int>(now_ms() - readable));
    }
    devices_shutdown();
}
