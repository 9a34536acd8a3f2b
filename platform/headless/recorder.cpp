/*
 * Wraps the headless back end so that each call also feeds the recording. Polls are counted from
 * how far the virtual clock moved, taken keys are logged with the clock, and a hang-up due next in
 * the script is logged before the call that acts on it. headless_recorder builds this table once
 * and returns the same one each time.
 */
#include "platform/headless/recorder.h"

#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/recording.h"

namespace {

// If the clock moved by three polls' worth of units, this gives 3.
int64_t polls_since(int64_t before) { return (headless.clock - before) / CLOCK_UNITS_PER_POLL; }

// A hang-up of the script that comes at `site` is written down first, with
// the clock where it comes.
void record_hangup_due(ScriptEvent::Kind site, int64_t clock) {
    // With the script used up there is no event to test, so nothing is recorded.
    if (headless.next >= headless.events.size()) return;
    if (hangup_due(headless.events[headless.next], site, INT64_MAX)) recording_hangup(site, clock);
}

bool key_waiting() {
    record_hangup_due(ScriptEvent::HANGUP, headless.clock);
    int64_t before = headless.clock;
    bool waiting = headless_backend.key_waiting();
    recording_polls(polls_since(before));
    return waiting;
}

bool take_key(RawKey* key) {
    int64_t before = headless.clock;
    bool taken = headless_backend.take_key(key);
    recording_polls(polls_since(before));
    if (taken) recording_key(*key, headless.clock);
    return taken;
}

void sleep_until(int64_t tick) {
    // The hang-up's clock is worked out ahead, as where the sleep will end, before the sleep moves
    // the clock.
    record_hangup_due(ScriptEvent::HANGUP_IN_PAUSE, clock_after_sleep(headless.clock, tick));
    headless_backend.sleep_until(tick);
}

void shutdown() { recording_end(headless.clock); }

Backend recorder() {
    Backend b = headless_backend;
    b.key_waiting = key_waiting;
    b.take_key = take_key;
    b.sleep_until = sleep_until;
    b.shutdown = shutdown;
    return b;
}

}  // namespace

const Backend* headless_recorder() {
    static const Backend b = recorder();
    return &b;
}
