#include "platform/realtime/realtime.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>

#include "console/host.h"
#include "platform/audio/audio.h"
#include "platform/poll_clock.h"
#include "platform/recording.h"
#include "platform/speaker_timeline.h"

std::atomic<int> quit_signal;

namespace {

void (*back_end_wait)(int64_t ns);
void (*back_end_pump)();
void (*host_note)(const char* text);
std::deque<RawKey> keys;

// The real clock the waits keep pace with: ns since the start, less the time
// it stood still (a terminal too small to play in, a pause), and at the
// speed of a replay. The audio thread reads it too.
int64_t clock_start_ns;
std::atomic<int64_t> still_ns;
std::atomic<int64_t> frozen_at{-1};  // monotonic_ns when a pause began
// A replay's speed is a power of two: the clock runs 2^speed_shift times as
// fast since it last changed.
int speed_shift;
std::atomic<int64_t> speed_base_ns, speed_from_ns;

// The clock the game sees (platform/poll_clock.h).
int64_t game_clock;

bool recording;
// Where the game is, for a hang-up that comes: at a keyboard poll, in a wait
// for a key, or in a wait that does not look at the keyboard.
ScriptEvent::Kind hangup_kind = ScriptEvent::HANGUP;
bool pause_wanted;  // the host's pause key came; the wait takes it up
bool paused;

struct Replay {
    bool on = false;
    Recording r;
    size_t next = 0;
    size_t keys_taken = 0;
    std::string over;  // why it ended, once it has
} replay;

// A wait for a key with no end sleeps this long at a stretch, well inside
// what the back ends' timers hold (SDL's and the browser's: 2^31 ms).
constexpr int64_t LONGEST_SLEEP_NS = 3600 * 1000000000LL;
constexpr int FASTEST_SHIFT = 4, SLOWEST_SHIFT = -2;

// Signals that end the game, each keeping the character in play first.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};

void on_quit_signal(int sig) { quit_signal = sig; }

int64_t real_elapsed_ns() {
    int64_t frozen = frozen_at;
    return (frozen >= 0 ? frozen : monotonic_ns()) - clock_start_ns - still_ns;
}

int64_t scaled(int64_t ns, int shift) { return shift >= 0 ? ns << shift : ns >> -shift; }

int64_t game_ns() { return speed_base_ns + scaled(real_elapsed_ns() - speed_from_ns, speed_shift); }

// The back end's sleep for `ns` of the game's clock.
void wait_game_ns(int64_t ns) {
    int64_t real = speed_shift >= 0 ? (ns + (int64_t{1} << speed_shift) - 1) >> speed_shift : ns << -speed_shift;
    back_end_wait(std::min(real, LONGEST_SLEEP_NS));
}

void note(const std::string& text) {
    if (host_note) host_note(text.c_str());
}

std::string speed_note() {
    if (speed_shift == 0) return "replay";
    return speed_shift > 0 ? "replay x" + std::to_string(1 << speed_shift)
                           : "replay x1/" + std::to_string(1 << -speed_shift);
}

// The pause holds where the host's key was taken in: nothing of the game
// runs, and its clock and the speaker stand still, until the next key.
void hold_if_paused() {
    if (!pause_wanted) return;
    pause_wanted = false;
    paused = true;
    int64_t since = monotonic_ns();
    frozen_at = since;
    timeline_hold(true);
    note("paused");
    while (paused) back_end_wait(LONGEST_SLEEP_NS);
    still_ns += monotonic_ns() - since;
    frozen_at = -1;
    timeline_hold(replay.on && speed_shift != 0);
    note(replay.on ? speed_note() : "");
}

void wait(int64_t ns) {
    wait_game_ns(ns);
    hold_if_paused();
}

void pump() {
    back_end_pump();
    hold_if_paused();
}

// Input is taken in while the game sleeps, so that a key, a resize or a
// closed window is seen even during a pause.
void sleep_until_ns(int64_t deadline) {
    for (int64_t now = game_ns(); now < deadline; now = game_ns()) wait(deadline - now);
}

// The replay has come to its end, or to where it stops: the last screen
// stays, with why, until q.
[[noreturn]] void replay_over(const std::string& why) {
    replay.over = why;
    backend->present();
    note(why + ": q leaves");
    for (;;) wait(LONGEST_SLEEP_NS);
}

ScriptEvent* replay_event() {
    if (replay.next >= replay.r.events.size())
        replay_over(replay.r.ended ? "the recording ends here" : "the recording is cut short here");
    return &replay.r.events[replay.next];
}

// A hang-up the recording holds, once its polls are used up, where it came
// (`hangup_kind`); in a pause, the first that ends where the recorded one did
// or later.
void replay_hangup_due() {
    if (!hangup_due(*replay_event(), hangup_kind, game_clock)) return;
    replay.next++;
    devices_hangup();
}

void empty_poll() {
    game_clock += CLOCK_UNITS_PER_POLL;
    if (recording) recording_polls(1);
}

// Input is taken in at every poll, even with keys queued, so that a close
// or a hang-up behind them is acted on at once.
bool key_waiting() {
    hangup_kind = ScriptEvent::HANGUP;
    pump();
    if (replay.on) {
        replay_hangup_due();
        ScriptEvent* e = replay_event();
        if (e->polls == 0 && e->kind == ScriptEvent::KEY) return true;
        if (e->polls > 0) e->polls--;
        game_clock += CLOCK_UNITS_PER_POLL;
        return false;
    }
    if (!keys.empty()) return true;
    empty_poll();
    return false;
}

bool take_key(RawKey* key) {
    if (!key_waiting()) return false;
    if (replay.on) {
        const ScriptEvent& e = replay.r.events[replay.next];
        if (std::string why = replay_disagreement(e, game_clock, replay.keys_taken + 1); !why.empty())
            replay_over(why);
        *key = e.key;
        replay.next++;
        replay.keys_taken++;
        return true;
    }
    *key = keys.front();
    keys.pop_front();
    if (recording) recording_key(*key, game_clock);
    return true;
}

int64_t ticks() { return clock_ticks(game_clock); }

// Sleeps until the key may have come or `until_tick`, and counts the polls
// the time slept stands for: up to the tick, or as far as real time has come.
int64_t idle(int64_t until_tick) {
    hangup_kind = ScriptEvent::HANGUP_IN_WAIT;
    int64_t most = polls_until(game_clock, until_tick);
    if (replay.on) {
        replay_hangup_due();
        ScriptEvent* e = replay_event();
        int64_t n = std::min(most, e->polls);
        sleep_until_ns(ns_in_clock_units(game_clock + n * CLOCK_UNITS_PER_POLL));
        e->polls -= n;
        game_clock += n * CLOCK_UNITS_PER_POLL;
        return n;
    }
    if (!keys.empty()) return 0;
    int64_t target = ns_in_clock_units(until_tick * CLOCK_UNITS_PER_TICK);
    int64_t now = game_ns();
    if (target > now) wait(target - now);
    int64_t passed = (clock_units_in_ns(game_ns()) - game_clock) / CLOCK_UNITS_PER_POLL;
    int64_t n = std::clamp<int64_t>(passed, 0, most);
    if (game_ns() >= target) n = most;
    game_clock += n * CLOCK_UNITS_PER_POLL;
    if (recording) recording_polls(n);
    return n;
}

void sleep_until(int64_t tick) {
    hangup_kind = ScriptEvent::HANGUP_IN_PAUSE;
    game_clock = clock_after_sleep(game_clock, tick);
    if (replay.on) replay_hangup_due();
    sleep_until_ns(ns_in_clock_units(game_clock));
}

void pass_cycles(int64_t cycles) {
    hangup_kind = ScriptEvent::HANGUP_IN_PAUSE;
    game_clock += cycles * CLOCK_UNITS_PER_CYCLE;
    if (replay.on) replay_hangup_due();
    sleep_until_ns(audio_pass(cycles));
}

// A replay's own keys; once it is over, q alone, which leaves its last screen.
void replay_key(RawKey key) {
    if (!replay.over.empty() && key.ch != 'q' && key.ch != 'Q') return;
    switch (key.ch) {
        case ' ': pause_game(); break;
        case '+':
        case '-': {
            int shift = std::clamp(speed_shift + (key.ch == '+' ? 1 : -1), SLOWEST_SHIFT, FASTEST_SHIFT);
            speed_base_ns = game_ns();
            speed_from_ns = real_elapsed_ns();
            speed_shift = shift;
            // The sound keeps its pitch only at the speed it was played.
            timeline_hold(speed_shift != 0);
            note(speed_note());
            break;
        }
        case 'q':
        case 'Q':
            // Stopped before its end, it does not wait at the screen it stopped at.
            if (replay.over.empty()) replay.over = "stopped";
            devices_shutdown();
        default: break;
    }
}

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

// The character file the game reads is kept in the recording as it stands,
// after the host has brought it up to date; a replay puts the recorded one
// in its place.
void (*host_load_files)(const char* file);
void load_recorded(const char* file) {
    if (replay.on) {
        if (!replay_file(file))
            replay_over("the game stops agreeing with the recording at key " + std::to_string(replay.keys_taken) +
                        ": it reads " + file);
        return;
    }
    if (host_load_files) host_load_files(file);
    if (recording) recording_file(file);
}

}  // namespace

void realtime_start(void (*wait_fn)(int64_t ns), void (*pump_fn)(), void (*note_fn)(const char* text)) {
    back_end_wait = wait_fn;
    back_end_pump = pump_fn;
    host_note = note_fn;
    clock_start_ns = monotonic_ns();
    end_program = end_process;
    audio_start(game_ns);
}

void realtime_record(bool colour) {
    if (replay.on) return;
    recording = recording_start(colour);
    host_load_files = load_files;
    load_files = load_recorded;
}

void realtime_replay(Recording r) {
    replay_files(r.files);
    replay.r = std::move(r);
    replay.on = true;
    load_files = load_recorded;
    // Nothing of a replay is kept: not its stores, not its chronicle.
    save_files = nullptr;
    line_added = nullptr;
    note(speed_note());
}

void realtime_stop() {
    if (replay.on && replay.over.empty()) {
        std::string why = replay_end_disagreement(replay.r, game_clock);
        replay_over(why.empty() ? "the replay is over" : why);
    }
    if (recording) recording_end(game_clock);
    recording = false;
    audio_stop();
}

Backend realtime_backend(void (*present)(), void (*shutdown)()) {
    return {present, key_waiting, take_key, ticks, idle, sleep_until, audio_speaker, pass_cycles, nullptr, shutdown};
}

void queue_key(RawKey key) {
    if (paused) {
        paused = false;
    } else if (replay.on) {
        replay_key(key);
    } else {
        keys.push_back(key);
    }
}

void pause_game() {
    if (paused) paused = false;
    else pause_wanted = true;
}

bool game_paused() { return paused; }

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
    if (!input_gone && !quit_signal) return;
    // A replay stores nothing: it just ends.
    if (replay.on) {
        replay.over = "stopped";
        devices_shutdown();
    }
    if (recording) recording_hangup(hangup_kind, game_clock);
    devices_hangup();
}
