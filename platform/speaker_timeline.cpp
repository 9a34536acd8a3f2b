#include "platform/speaker_timeline.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "console/backend.h"
#include "platform/speaker_synth.h"

namespace {

struct Change {
    int64_t cycle;  // on the game clock, in timer cycles
    uint32_t divisor;
    bool on;
};

// A step that starts this soon after the previous one ended follows it exactly.
constexpr int64_t FOLLOW_CYCLES = TIMER_HZ / 200;

int64_t (*clock_ns)();
std::atomic<bool> device_open;  // set by the device's opener, read by the game's calls
int rate;
int buffer;
// The device renders this far behind the game clock, so that a change made
// during one buffer is in time for the next: a buffer and a half.
int64_t lag;
// Further off than this (the start, a stall) and the device catches up at once.
int64_t max_skew;
std::atomic<bool> muted;  // set by the player at any time, read by the device's fill
std::atomic<bool> held;   // the game is paused
std::mutex pending_lock;
std::vector<Change> pending;         // from the game, not yet rendered
int64_t held_until = LLONG_MIN / 2;  // end of the last step, in cycles

// The device's own state.
std::optional<SquareSynth> synth;
constexpr int64_t FAR_OFF = LLONG_MIN / 2;
int64_t position;  // the next sample to render, counted on the game clock; FAR_OFF before the first
double drift;      // how far ahead of the clock the device runs, on average, in samples
bool gate;         // the speaker sounds
bool late;         // behind the clock for the sound that woke the device
std::vector<Change> due;

int64_t cycles_now() {
    return static_cast<int64_t>(static_cast<wide_int>(clock_ns()) * TIMER_HZ / 1000000000LL);
}

// The moment of a speaker call: right after the last step if it follows it.
int64_t stamp() {
    int64_t now = cycles_now();
    return now - held_until < FOLLOW_CYCLES ? held_until : now;
}

}  // namespace

void timeline_start(int64_t (*now_ns)()) {
    clock_ns = now_ns;
    held_until = LLONG_MIN / 2;
}

void timeline_open(int samples_a_second, int buffer_samples) {
    rate = samples_a_second;
    buffer = buffer_samples;
    lag = 3 * buffer / 2;
    max_skew = std::max<int64_t>(rate / 25, 4 * buffer);
    synth.emplace(rate);
    synth->set(TICK_CYCLES, false);
    position = FAR_OFF;  // the first buffer catches up with the clock
    drift = 0;
    gate = late = false;
    device_open = true;
}

void timeline_close() {
    device_open = false;
    synth.reset();
    std::lock_guard<std::mutex> hold(pending_lock);
    pending.clear();
}

size_t timeline_waiting() {
    std::lock_guard<std::mutex> hold(pending_lock);
    return pending.size();
}

void timeline_speaker(uint32_t divisor, bool on) {
    if (!device_open) return;
    Change c{stamp(), divisor, on};
    std::lock_guard<std::mutex> hold(pending_lock);
    pending.push_back(c);
    // A device that opens after more than a second starts at the clock, not
    // at what it missed: what waits longer goes, the last of it standing for
    // the speaker as it was a second ago.
    int64_t keep_from = c.cycle - TIMER_HZ;
    size_t gone = 0;
    while (gone + 1 < pending.size() && pending[gone + 1].cycle <= keep_from) gone++;
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(gone));
    pending.front().cycle = std::max(pending.front().cycle, keep_from);
}

int64_t timeline_pass(int64_t cycles) {
    held_until = stamp() + cycles;
    return static_cast<int64_t>((static_cast<wide_int>(held_until) * 1000000000LL + TIMER_HZ - 1) / TIMER_HZ);
}

// The device's clock and the game's drift apart slowly, and fills come
// unevenly: the place in the stream follows the average, a buffer at a time,
// and jumps to the clock when it is far off.
static void follow_the_clock() {
    int64_t skew = position - (sample_at(cycles_now(), TIMER_HZ, rate) - lag);
    drift += (static_cast<double>(skew) - drift) / 8;
    if (skew < -max_skew || skew > max_skew) {
        position -= skew;
        drift = 0;
        late = false;
    } else if (!late && (drift < -buffer / 2 || drift > buffer / 2)) {
        position -= std::lround(drift);
        drift = 0;
    }
}

// Moves the changes that fall within the next `samples` from the pending ones
// to `due`, and gives where those samples end; the first fill starts at the
// first change, should that be older.
static int64_t take_due(bool first_fill, int64_t samples) {
    due.clear();
    std::lock_guard<std::mutex> hold(pending_lock);
    if (first_fill && !pending.empty() && sample_at(pending[0].cycle, TIMER_HZ, rate) < position) {
        position = sample_at(pending[0].cycle, TIMER_HZ, rate);
        late = true;
    }
    int64_t end = position + samples;
    size_t taken = 0;
    while (taken < pending.size() && sample_at(pending[taken].cycle, TIMER_HZ, rate) < end) taken++;
    due.assign(pending.begin(), pending.begin() + static_cast<long>(taken));
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(taken));
    return end;
}

// Renders the stream from `position` to `end`, each change where it falls.
static void render_due(int16_t* out, int64_t end) {
    int64_t at = position;
    for (const Change& c : due) {
        int64_t s = sample_at(c.cycle, TIMER_HZ, rate);
        if (s > at) {
            synth->render(out + (at - position), static_cast<size_t>(s - at));
            at = s;
        }
        synth->set(c.divisor, c.on);
        if (gate && !c.on) late = false;
        gate = c.on;
    }
    synth->render(out + (at - position), static_cast<size_t>(end - at));
    position = end;
}

void timeline_fill(int16_t* out, size_t samples) {
    bool first_fill = position == FAR_OFF;
    follow_the_clock();
    render_due(out, take_due(first_fill, static_cast<int64_t>(samples)));
    if (muted || held) std::fill(out, out + samples, int16_t{0});
}

void timeline_mute(bool on) { muted = on; }

void timeline_hold(bool on) { held = on; }

bool timeline_muted() { return muted; }
