// What the real back ends (the terminal, the window and the web page) share:
// the key queue, the game's clock and the waits built on it, the quit
// signals, and the speaker on the audio out (platform/audio/audio.h). A back
// end brings its own way of showing the screen and of sleeping until input
// comes.
#pragma once
#include <atomic>
#include <csignal>
#include <cstdint>

#include "console/backend.h"

// Starts the game's clock and the speaker. `wait` is the back end's sleep:
// until input comes or `ns` have passed, then it takes in what came; `pump`
// takes in what has come without waiting. Both end the game on a hang-up or
// a quit signal (`check_quit`). Keys taken in go to queue_key.
void realtime_start(void (*wait)(int64_t ns), void (*pump)());
// Silences the speaker and gives the audio device back.
void realtime_stop();
// A back end's table: its own presentation and shut-down, and the keys,
// clock, waits and speaker shared. At a key wait the game sleeps, while no
// key is queued, until a key may have come or the tick the console wakes for.
Backend realtime_backend(void (*present)(), void (*shutdown)());

// A key the back end has taken in; the game takes the keys in order.
void queue_key(RawKey key);

int64_t monotonic_ns();
// The game's clock stood still from `since` (monotonic_ns) until now.
void clock_stood_still(int64_t since);
// The game's clock jumps `ns` ahead, as if they had passed.
void clock_skip(int64_t ns);

// The last quit signal that came, 0 if none: set by the handler, or by the
// thread a back end takes the signals on.
extern std::atomic<int> quit_signal;
// Catches the signals that end the game the ordinary way; adds them to
// `into`, if there is one.
void install_quit_signals(sigset_t* into);
// A hang-up (`input_gone`) or any quit signal lets the game keep its
// character first, at once, whatever the game was waiting for and whatever
// keys were queued: those are thrown away. The character is kept as it
// stands at the wait (see devices_hangup).
void check_quit(bool input_gone);
// Ctrl-C was typed: it acts as SIGINT does, at the next check_quit, ahead of
// the keys typed before it.
void ctrl_c_typed();
