// What the real back ends (the terminal and the window) share: the game's
// clock, the waits built on it, the quit signals, and the speaker on the
// machine's audio device. A back end brings only its own way of sleeping
// until input comes.
#pragma once
#include <csignal>
#include <cstdint>

#include "console/backend.h"

// Starts the game's clock and the speaker. `wait` is the back end's sleep:
// until input comes or `ns` have passed, then it takes in what came; `pump`
// takes in what has come without waiting. At a key wait (`key_wait`) both
// end the game on a hang-up or a quit signal (`check_quit`), elsewhere only
// on a quit signal. Keys taken in go to queue_key.
void realtime_start(void (*wait)(int64_t ns, bool key_wait), void (*pump)(bool key_wait));
// Silences the speaker and gives the audio device back.
void realtime_stop();

int64_t monotonic_ns();
// The game's clock, in ns since the start, less the time it stood still.
int64_t game_ns();
// The game's clock stood still from `since` (monotonic_ns) until now.
void clock_stood_still(int64_t since);
// The first nanosecond of a tick on the game's clock.
int64_t tick_start_ns(int64_t tick);

// A key the back end has taken in; the game takes the keys in order.
void queue_key(RawKey key);

// The keys, clock, waits and sound of the Backend table. realtime_idle
// sleeps, while no key is queued, until a key may have come, `until_tick`
// or the next tick, and gives the keyboard polls the wait stands for.
bool realtime_key_waiting();
bool realtime_take_key(RawKey* key);
int64_t realtime_ticks();
int64_t realtime_idle(int64_t until_tick);
void realtime_sleep_until(int64_t tick);
void realtime_pass_cycles(int64_t cycles);

// The last quit signal that came, 0 if none.
extern volatile sig_atomic_t quit_signal;
// Catches the signals that end the game the ordinary way; adds them to
// `into`, if there is one.
void install_quit_signals(sigset_t* into);
// A hang-up (`input_gone`, SIGHUP, SIGTERM) lets the game keep its character
// first, which it can do only at a key wait, where its state is whole; the
// other quit signals end the game at once.
void check_quit(bool key_wait, bool input_gone);
