// What the real back ends (the terminal, the window and the web page) share:
// the key queue, the game's clock and the waits built on it, the pause, the
// recording and replay of games, the quit signals, and the speaker on the
// audio out (platform/audio/audio.h). A back end brings its own way of
// showing the screen and of sleeping until input comes.
//
// The game sees the clock the keyboard's polls count (platform/poll_clock.h),
// kept in step with real time: a wait that sleeps stands for the polls its
// time would have taken. The polls before each key are what a recording
// keeps, and a replay gives them back, so it plays the very same game.
#pragma once
#include <atomic>
#include <csignal>
#include <cstdint>
#include <string>

#include "console/backend.h"

struct Recording;

// Starts the game's clock and the speaker. `wait` is the back end's sleep:
// until input comes or `ns` have passed, then it takes in what came; `pump`
// takes in what has come without waiting. Both end the game on a hang-up or
// a quit signal (`check_quit`). Keys taken in go to queue_key. `note` shows a
// short line of the host's own beside the game's screen ("paused"), or takes
// it away when empty.
void realtime_start(void (*wait)(int64_t ns), void (*pump)(), void (*note)(const char* text));
// Records the game from here on (platform/recording.h), unless it replays.
void realtime_record(bool colour);
// Plays `recording` instead of the keyboard, at the pace it was played, in a
// folder of its own, so that it stores and deletes nothing: space pauses,
// + and - change the speed, q stops. At its end the last screen stays, with
// a note of how it ended, until q.
void realtime_replay(Recording recording);
// Silences the speaker, closes the recording and gives the audio device back.
void realtime_stop();
// A back end's table: its own presentation and shut-down, and the keys,
// clock, waits and speaker shared. At a key wait the game sleeps, while no
// key is queued, until a key may have come or the tick the console wakes for.
Backend realtime_backend(void (*present)(), void (*shutdown)());

// A key the back end has taken in; the game takes the keys in order. In a
// pause the key ends the pause instead, and in a replay it works the replay.
void queue_key(RawKey key);

// The host's pause (its Pause key, a minimised window): the game's clock
// stops, the speaker is silent and nothing of the game changes until the
// next key, which the game does not get. A hang-up or close meanwhile keeps
// the character as at any other time.
void pause_game();
bool game_paused();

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
