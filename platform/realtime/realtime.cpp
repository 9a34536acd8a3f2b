#include "platform/realtime/realtime.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <ctime>
#include <deque>

#include "console/host.h"
#include "platform/audio/audio.h"

std::atomic<int> quit_signal;

namespace {

void (*back_end_wait)(int64_t ns);
void (*back_end_pump)();
std::deque<RawKey> keys;
int64_t clock_start_ns;
// Time the clock stood still (a terminal too small to play in); the audio
// thread reads the clock too.
std::atomic<int64_t> still_ns;

// A wait for a key with no end sleeps this long at a stretch, well inside
// what the back ends' timers hold (SDL's and the browser's: 2^31 ms).
constexpr int64_t LONGEST_SLEEP_NS = 3600 * 1000000000LL;

// Signals that end the game, each keeping the character in play first.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};

void on_quit_signal(int sig) { quit_signal = sig; }

// The game's clock, in ns since the start, less the time it stood still.
int64_t game_ns() { return monotonic_ns() - clock_start_ns - still_ns; }

// The first nanosecond of a tick on the game's clock.
int64_t tick_start_ns(int64_t tick) {
    return static_cast<int64_t>((static_cast<wide_int>(tick) * TICK_CYCLES * 1000000000LL + TIMER_HZ - 1) / TIMER_HZ);
}

// Input is taken in while the game sleeps, so that a key, a resize or a
// closed window is seen even during a pause.
void sleep_until_ns(int64_t deadline) {
    for (int64_t now = game_ns(); now < deadline; now = game_ns()) back_end_wait(deadline - now);
}

// Input is taken in at every poll, even with keys queued, so that a close
// or a hang-up behind them is acted on at once.
bool key_waiting() {
    back_end_pump();
    return !keys.empty();
}

bool take_key(RawKey* key) {
    if (!key_waiting()) return false;
    *key = keys.front();
    keys.pop_front();
    return true;
}

int64_t ticks() { return ticks_in_ns(game_ns()); }

int64_t idle(int64_t until_tick) {
    if (!keys.empty()) return 0;
    int64_t before = game_ns();
    back_end_wait(std::min(tick_start_ns(until_tick) - before, LONGEST_SLEEP_NS));
    int64_t polls = polls_in_ns(game_ns()) - polls_in_ns(before) - 1;
    return polls > 0 ? polls : 0;
}

void sleep_until(int64_t tick) { sleep_until_ns(tick_start_ns(tick)); }

// With the audio device's thread left behind and perhaps still inside the
// device, the process ends without the exit handlers: they could wait for
// what that thread holds (the loader's lock, SDL's own), or, under the leak
// checker, stop every thread while it ends, and never finish.
void end_process() {
    if (audio_left_behind()) {
        std::fflush(nullptr);
        _exit(0);
    }
    std::exit(0);
}
void pass_cycles(int64_t cycles) { sleep_until_ns(audio_pass(cycles)); }

}  // namespace

void realtime_start(void (*wait)(int64_t ns), void (*pump)()) {
    back_end_wait = wait;
    back_end_pump = pump;
    clock_start_ns = monotonic_ns();
    end_program = end_process;
    audio_start(game_ns);
}

void realtime_stop() { audio_stop(); }

Backend realtime_backend(void (*present)(), void (*shutdown)()) {
    return {present, key_waiting, take_key, ticks, idle, sleep_until, audio_speaker, pass_cycles, nullptr, shutdown};
}

void queue_key(RawKey key) { keys.push_back(key); }

int64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void clock_stood_still(int64_t since) { still_ns += monotonic_ns() - since; }

void clock_skip(int64_t ns) { still_ns -= ns; }

void install_quit_signals(sigset_t* into) {
    struct sigaction quit {};
    quit.sa_handler = on_quit_signal;
    sigemptyset(&quit.sa_mask);
    for (int sig : QUIT_SIGNALS) {
        sigaction(sig, &quit, nullptr);
        if (into) sigaddset(into, sig);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void ctrl_c_typed() { quit_signal = SIGINT; }

void check_quit(bool input_gone) {
    if (input_gone || quit_signal) devices_hangup();
}
