#include "platform/headless/headless.h"

#include <algorithm>

#include "console/host.h"
#include "platform/headless/dumps.h"
#include "platform/headless/png_file.h"
#include "platform/screen_text.h"

Headless headless;

static bool is_dump(ScriptEvent::Kind kind) {
    return kind == ScriptEvent::SCREEN || kind == ScriptEvent::STATE || kind == ScriptEvent::BITMAP ||
           kind == ScriptEvent::PANEL;
}

// Dumps whose keys have all been read are carried out at the next poll.
static void run_dumps() {
    while (headless.next < headless.events.size() && is_dump(headless.events[headless.next].kind)) {
        const ScriptEvent& e = headless.events[headless.next++];
        if (e.kind == ScriptEvent::BITMAP) {
            if (!write_bitmap_png(e.file) && headless.error.empty()) headless.error = "cannot write " + e.file;
            continue;
        }
        headless.output += e.kind == ScriptEvent::SCREEN ? screen_text()
                           : e.kind == ScriptEvent::PANEL ? panel_text()
                                                          : state_text();
        headless.output += "--\n";
    }
}

int64_t headless_clock() {
    return (headless.ticks * POLLS_PER_TICK + headless.polls_in_tick) * CLOCK_UNITS_PER_POLL + headless.in_poll;
}

static void empty_poll() {
    if (++headless.polls_in_tick == POLLS_PER_TICK) {
        headless.polls_in_tick = 0;
        headless.ticks++;
    }
}

static bool key_waiting() {
    // The keys thrown away after a picture loads: only a key whose polls have
    // run out is there, and a script used up does not end the run. Dumps only
    // look: the discard sees through them to the key behind, takes it ahead of
    // them when it is there and counts its poll against it when not; the
    // dumps wait for the next poll outside the discard.
    if (keys_being_discarded()) {
        size_t k = headless.next;
        while (k < headless.events.size() && is_dump(headless.events[k].kind)) k++;
        if (k < headless.events.size() && headless.events[k].kind == ScriptEvent::KEY) {
            ScriptEvent& e = headless.events[k];
            if (e.polls == 0) {
                auto at = headless.events.begin();
                std::rotate(at + static_cast<std::ptrdiff_t>(headless.next), at + static_cast<std::ptrdiff_t>(k),
                            at + static_cast<std::ptrdiff_t>(k) + 1);
                return true;
            }
            e.polls--;
        }
        empty_poll();
        return false;
    }
    run_dumps();
    // A key that will never come: the run is over.
    if (headless.next == headless.events.size()) devices_shutdown();
    ScriptEvent& e = headless.events[headless.next];
    if (e.kind == ScriptEvent::HANGUP || e.kind == ScriptEvent::HANGUP_IN_PAUSE) {
        headless.next++;
        devices_hangup();
    }
    if (e.polls > 0) {
        e.polls--;
        empty_poll();
        return false;
    }
    return true;
}

static bool take_key(RawKey* key) {
    if (!key_waiting()) return false;
    *key = headless.events[headless.next++].key;
    return true;
}

static void present() {}
static int64_t ticks() { return headless.ticks; }
static int64_t idle(int64_t) { return 0; }  // the poll itself has moved the clock

static void sleep_until(int64_t tick) {
    if (headless.next < headless.events.size() && headless.events[headless.next].kind == ScriptEvent::HANGUP_IN_PAUSE) {
        headless.next++;
        devices_hangup();
    }
    if (tick > headless.ticks) {
        headless.ticks = tick;
        headless.polls_in_tick = 0;
        headless.in_poll = 0;
    }
}

static void speaker(uint32_t divisor, bool on) { headless.speaker.push_back({headless_clock(), divisor, on}); }

static void pass_cycles(int64_t cycles) {
    int64_t now = headless_clock() + cycles * CLOCK_UNITS_PER_CYCLE;
    headless.ticks = now / CLOCK_UNITS_PER_TICK;
    headless.polls_in_tick = now % CLOCK_UNITS_PER_TICK / CLOCK_UNITS_PER_POLL;
    headless.in_poll = now % CLOCK_UNITS_PER_POLL;
}

static void wrote(int code) {
    if (!headless.transcript) return;
    if (code == 8)
        std::fputs("\\b", headless.transcript);
    else if (code == 10)
        std::fputc('\n', headless.transcript);
    else
        std::fputs(code_text(code).c_str(), headless.transcript);
}

static void shutdown() {}

const Backend headless_backend = {present, key_waiting, take_key, ticks, idle, sleep_until, speaker,
                                  pass_cycles, wrote, shutdown};
