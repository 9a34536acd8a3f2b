// Wakes every 5 ms and does nothing else, as an audio device with 5 ms
// buffers wakes a game while its speaker sounds: what the wake-ups alone
// cost this machine, the floor under the "tune playing" figures.
#include <ctime>

int main() {
    const timespec five_ms{0, 5000000};
    for (;;) nanosleep(&five_ms, nullptr);
}
