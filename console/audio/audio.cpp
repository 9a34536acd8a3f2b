#include "console/audio/audio.h"

#include <SDL.h>

#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "console/audio/quiet_errors.h"
#include "console/backend.h"
#include "console/speaker_synth.h"

namespace {

struct Change {
    int64_t cycle;  // on the game clock, in timer cycles
    uint32_t divisor;
    bool on;
};

constexpr int BUFFER_SAMPLES = SPEAKER_RATE / 200;  // 5 ms
// The device renders this far behind the game clock, so that a change made
// during one buffer is in time for the next: a buffer and a half.
constexpr int64_t LAG_SAMPLES = 3 * BUFFER_SAMPLES / 2;
// Further off than this (the start, a stall) and the device catches up at once.
constexpr int64_t MAX_SKEW_SAMPLES = SPEAKER_RATE / 25;
// A step that starts this soon after the previous one ended follows it exactly.
constexpr int64_t FOLLOW_CYCLES = TIMER_HZ / 200;

int64_t (*clock_ns)();
SDL_AudioDeviceID device;
int rate;
std::mutex pending_lock;
std::vector<Change> pending;  // from the game, not yet rendered
int64_t held_until = LLONG_MIN / 2;  // end of the last step, in cycles

// The audio thread's own state.
std::optional<SquareSynth> synth;
int64_t position;  // the next sample to render, counted on the game clock
double drift;      // how far ahead of the clock the device runs, on average, in samples
std::vector<Change> due;

int64_t cycles_now() {
    return static_cast<int64_t>(static_cast<wide_int>(clock_ns()) * TIMER_HZ / 1000000000LL);
}

// The moment of a speaker call: right after the last step if it follows it.
int64_t stamp() {
    int64_t now = cycles_now();
    return now - held_until < FOLLOW_CYCLES ? held_until : now;
}

void fill(void*, Uint8* stream, int bytes) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int64_t n = bytes / 2;
    // The device's clock and the game's drift apart slowly, and callbacks
    // come unevenly: follow the average, a buffer at a time.
    int64_t skew = position - (sample_at(cycles_now(), TIMER_HZ, rate) - LAG_SAMPLES);
    drift += (static_cast<double>(skew) - drift) / 8;
    if (skew < -MAX_SKEW_SAMPLES || skew > MAX_SKEW_SAMPLES) {
        position -= skew;
        drift = 0;
    } else if (drift < -BUFFER_SAMPLES / 2 || drift > BUFFER_SAMPLES / 2) {
        position -= std::lround(drift);
        drift = 0;
    }
    int64_t end = position + n;
    due.clear();
    {
        std::lock_guard<std::mutex> hold(pending_lock);
        size_t taken = 0;
        while (taken < pending.size() && sample_at(pending[taken].cycle, TIMER_HZ, rate) < end) taken++;
        due.assign(pending.begin(), pending.begin() + static_cast<long>(taken));
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(taken));
    }
    int64_t at = position;
    for (const Change& c : due) {
        int64_t s = sample_at(c.cycle, TIMER_HZ, rate);
        if (s > at) {
            synth->render(out + (at - position), static_cast<size_t>(s - at));
            at = s;
        }
        synth->set(c.divisor, c.on);
    }
    synth->render(out + (at - position), static_cast<size_t>(end - at));
    position = end;
}

}  // namespace

void audio_start(int64_t (*now_ns)()) {
    clock_ns = now_ns;
    held_until = LLONG_MIN / 2;
    QuietErrors quiet;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = SPEAKER_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_SAMPLES;
    want.callback = fill;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate = have.freq;
    synth.emplace(rate);
    synth->set(TICK_CYCLES, false);
    position = LLONG_MIN / 2;  // far off: the first buffer catches up with the clock
    drift = 0;
    pending.clear();
    SDL_PauseAudioDevice(device, 0);
}

bool audio_playing() { return device != 0; }

void audio_speaker(uint32_t divisor, bool on) {
    if (device == 0) return;
    Change c{stamp(), divisor, on};
    std::lock_guard<std::mutex> hold(pending_lock);
    pending.push_back(c);
}

int64_t audio_pass(int64_t cycles) {
    held_until = stamp() + cycles;
    return static_cast<int64_t>((static_cast<wide_int>(held_until) * 1000000000LL + TIMER_HZ - 1) / TIMER_HZ);
}

void audio_stop() {
    if (device == 0) return;
    QuietErrors quiet;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    synth.reset();
}
