#include "console/keyboard.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "console/backend.h"
#include "console/devices.h"
#include "console/game_hooks.h"
#include "console/panel/panel.h"
#include "console/screen.h"
#include "game/state.h"

int32_t tick_count;
static bool timer_installed;
static void (*tick_callback)();
static int32_t (*tick_quiet)();
static int64_t tick_origin;  // the back end's clock when the timer started

void sync_ticks() {
    if (!timer_installed) return;
    int64_t now = backend->ticks() - tick_origin;
    while (tick_count < now) {
        tick_count++;
        if (tick_callback) tick_callback();
    }
}

int timer_start(void (*step)(), int32_t (*quiet)()) {
    if (timer_installed) return 0;
    timer_installed = true;
    tick_callback = step;
    tick_quiet = quiet;
    tick_count = 0;
    tick_origin = backend->ticks();
    return 1;
}

int timer_stop() {
    if (!timer_installed) return 0;
    timer_installed = false;
    return 1;
}

static void show_screen() {
    if (screen.dirty) {
        screen.dirty = false;
        backend->present();
    }
}

uint8_t translate_key(uint8_t ch, uint8_t scan) {
    if (ch != 0) return ch;
    switch (scan) {
        case 0: return 0;
        case SCAN_UP: return 'w';
        case SCAN_DOWN: return 'x';
        case SCAN_LEFT: return 'a';
        case SCAN_RIGHT: return 'd';
        default: return static_cast<uint8_t>(scan | 128);
    }
}

// A poll takes time too: a tick it completes runs before the game goes on,
// so that nothing the game does next (a picture placed after the keys are
// thrown away, say) comes before that tick's animation step.
static bool poll() {
    bool waiting = backend->key_waiting();
    sync_ticks();
    return waiting;
}

uint8_t poll_key() {
    sync_ticks();
    RawKey raw;
    if (!poll() || !backend->take_key(&raw)) return 0;
    uint8_t k = translate_key(raw.ch, raw.scan);
    // Ctrl-C keeps the character in play, as a closed terminal does.
    if (k == CHAR_CTRL_C) devices_hangup();
    return k;
}

bool discarding_keys;

void discard_keys() {
    struct Discarding {
        Discarding() { discarding_keys = true; }
        ~Discarding() { discarding_keys = false; }  // also when Ctrl-C ends the run
    } discarding;
    while (poll_key() != 0) {
    }
}

bool key_pressed() {
    panel_key_wait();
    sync_ticks();
    return poll();
}

// The tick by which a wait wakes for the tick callback: the next, unless the
// callback has said how long it has nothing to do.
static int64_t callback_due() {
    if (!timer_installed || !tick_quiet) return static_cast<int64_t>(tick_count) + 1;
    return static_cast<int64_t>(tick_count) + tick_quiet();
}

int64_t idle_until(int64_t until_tick) {
    show_screen();
    int64_t polls = backend->idle(std::min(until_tick, callback_due()) + tick_origin);
    sync_ticks();
    return polls;
}

uint8_t get_key() {
    panel_key_wait();
    for (;;) {
        game_hooks.random_fraction();
        uint8_t k = poll_key();
        if (k != 0) {
            panel_key_taken();
            return k;
        }
        for (int64_t n = idle_until(std::numeric_limits<int32_t>::max()); n > 0; n--) game_hooks.random_fraction();
    }
}

uint8_t get_key_timed() {
    if (gs.demo_mode) return get_key();
    sync_ticks();
    int64_t deadline = static_cast<int64_t>(tick_count) + IDLE_TICKS;
    panel_key_wait();
    for (;;) {
        uint8_t k = tick_count >= deadline ? KEY_TIMEOUT : poll_key();
        if (k != 0) {
            panel_key_taken();
            return k;
        }
        game_hooks.random_fraction();
        for (int64_t n = idle_until(deadline); n > 0; n--) game_hooks.random_fraction();
    }
}

void wait_ticks(int32_t n) {
    sync_ticks();
    int64_t end = static_cast<int64_t>(tick_count) + n;
    while (tick_count < end) {
        show_screen();
        // No further than the tick callback's next work, so that it keeps its pace.
        backend->sleep_until(tick_origin + std::min(end, callback_due()));
        sync_ticks();
    }
}

void wait_cycles(int64_t cycles) {
    show_screen();
    backend->pass_cycles(cycles);
    sync_ticks();
}

void pause_brief() { wait_ticks(6); }

void pause_short() {
    pause_brief();
    pause_brief();
    pause_brief();
}

void pause_long() {
    pause_short();
    pause_short();
}
