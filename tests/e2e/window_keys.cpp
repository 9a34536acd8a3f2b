// Prints the code of every key the window back end hands the game, one a
// line on standard output, so that a test can press keys in a real window
// and read what the game got, and "muted" or "sound" before the first key
// after the sound was turned off or on. "q" leaves.
#include <cstdio>

#include "console/devices.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/speaker_timeline.h"
#include "platform/window/window.h"

int main() {
    if (!window_start()) return 1;
    select_build(true);
    devices_start();
    std::puts("keys:");
    std::fflush(stdout);
    bool muted = false;
    for (uint8_t k; (k = get_key()) != 'q';) {
        if (timeline_muted() != muted) std::puts((muted = timeline_muted()) ? "muted" : "sound");
        std::printf("%d\n", k);
        std::fflush(stdout);
    }
    devices_shutdown();
}
