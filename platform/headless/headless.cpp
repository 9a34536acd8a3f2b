#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdint>

#include "console/host.h"
#include "platform/headless/dumps.h"
#include "platform/state_text.h"
#include "platform/headless/png_file.h"
#include "platform/recording.h"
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

static void empty_poll() { headless.clock += CLOCK_UNITS_PER_POLL; }

// A hang-up the script or recording holds, where the game is now.
static void hangup_if_due(ScriptEvent::Kind site) {
    if (headless.next >= headless.events.size()) return;
    const ScriptEvent& e = headless.events[headless.next];
    // A script's hang-up in a pause comes in the first pause.
    int64_t clock = e.clock < 0 ? INT64_MAX : headless.clock;
    if (!hangup_due(e, site, clock)) return;
    headless.next++;
    devices_hangup();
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
        if (k < headless.events.size() && (headless.events[k].kind == ScriptEvent::KEY || is_hangup(headless.events[k].kind))) {
            ScriptEvent& e = headless.events[k];
            if (e.polls == 0 && e.kind == ScriptEvent::KEY) {
                auto at = headless.events.begin();
                std::rotate(at + static_cast<std::ptrdiff_t>(headless.next), at + static_cast<std::ptrdiff_t>(k),
                            at + static_cast<std::ptrdiff_t>(k) + 1);
                return true;
            }
            if (e.polls > 0) e.polls--;
        }
        empty_poll();
        return false;
    }
    run_dumps();
    // A key that will never come: the run is over.
    if (headless.next == headless.events.size()) devices_shutdown();
    ScriptEvent& e = headless.events[headless.next];
    hangup_if_due(ScriptEvent::HANGUP);
    if (e.polls > 0) {
        e.polls--;
        empty_poll();
        return false;
    }
    return true;
}

static bool take_key(RawKey* key) {
    if (!key_waiting()) return false;
    const ScriptEvent& e = headless.events[headless.next];
    if (std::string why = replay_disagreement(e, headless.clock, ++headless.keys_taken); !why.empty()) {
        headless.error = why;
        devices_shutdown();
    }
    *key = e.key;
    headless.next++;
    return true;
}

static void present() {}
static int64_t ticks() { return clock_ticks(headless.clock); }
// The poll itself has moved the clock.
static int64_t idle(int64_t) {
    hangup_if_due(ScriptEvent::HANGUP_IN_WAIT);
    return 0;
}

static void sleep_until(int64_t tick) {
    headless.clock = clock_after_sleep(headless.clock, tick);
    hangup_if_due(ScriptEvent::HANGUP_IN_PAUSE);
}

static void speaker(uint32_t divisor, bool on) {
    if (headless.keep_speaker) headless.speaker.push_back({headless_clock(), divisor, on});
}

static void pass_cycles(int64_t cycles) {
    headless.clock += cycles * CLOCK_UNITS_PER_CYCLE;
    hangup_if_due(ScriptEvent::HANGUP_IN_PAUSE);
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
