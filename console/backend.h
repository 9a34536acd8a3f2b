// What a back end (the terminal, the window, the web page, the headless
// driver's) gives the console: a place to show the screen, raw key events, a
// clock and a speaker. Everything the game sees of keys, time and the screen
// is built on this in the common code; what a host reads or sets of the
// console besides is in console/host.h.
#pragma once
#include <cstdint>

__extension__ typedef __int128 wide_int;  // for clock arithmetic without overflow

struct RawKey {
    uint8_t ch;    // the character, 0 for keys that give none
    uint8_t scan;  // the PC scan code, 0 if none
};

// The PC's scan codes of the keys the hosts report by name; keys with a
// character arrive with scan code 0, or with theirs where a host knows it.
// F1 to F10 run on from SCAN_F1, those with Shift, Ctrl and Alt as
// function_key_scan (platform/pc_keys.h) gives them.
enum PcScan : uint8_t {
    SCAN_ESCAPE = 1,
    SCAN_BACKSPACE = 14,
    SCAN_TAB = 15,
    SCAN_ENTER = 28,
    SCAN_C = 46,
    SCAN_SPACE = 57,
    SCAN_F1 = 59,
    SCAN_HOME = 71,
    SCAN_UP = 72,
    SCAN_PAGE_UP = 73,
    SCAN_LEFT = 75,
    SCAN_CENTRE = 76,  // keypad 5 without Num Lock
    SCAN_RIGHT = 77,
    SCAN_END = 79,
    SCAN_DOWN = 80,
    SCAN_PAGE_DOWN = 81,
    SCAN_INSERT = 82,
    SCAN_DELETE = 83,
    SCAN_F11 = 133,
    SCAN_F12 = 134,
};

struct Backend {
    // The console's screen changed; show it before the program next waits.
    void (*present)();
    // One keyboard poll: is a key waiting? The key stays waiting.
    bool (*key_waiting)();
    // Takes the waiting key; false if there is none.
    bool (*take_key)(RawKey* key);
    // Whole ticks (65536/1193182 s) since the back end started.
    int64_t (*ticks)();
    // Waits until a key may be waiting or `until_tick` has come; returns how
    // many further keyboard polls the wait stands for.
    int64_t (*idle)(int64_t until_tick);
    // Waits until `tick` has come, not looking at the keyboard.
    void (*sleep_until)(int64_t tick);
    // The speaker's divisor and gate from now on.
    void (*speaker)(uint32_t divisor, bool on);
    // Lets `cycles` timer cycles pass while the speaker sounds, not looking at
    // the keyboard. Successive calls add up exactly, so a sound made of many
    // short steps keeps its length.
    void (*pass_cycles)(int64_t cycles);
    // A character written by the console, before it lands on the screen.
    void (*wrote)(int code);
    // Leaves the display and devices as they were found.
    void (*shutdown)();
};

extern const Backend* backend;

// The PC timer's input clock; a tick is TICK_CYCLES of its cycles.
constexpr int64_t TIMER_HZ = 1193182;
constexpr int64_t TICK_CYCLES = 65536;
// How often a tick the keyboard counts as polled: `idle` gives its wait in
// such polls, and the headless clock moves on a tick for so many empty ones.
constexpr int POLLS_PER_TICK = 100;

// The clock of the real back ends: ticks elapsed in a span of nanoseconds,
// without drift however long the game runs.
int64_t ticks_in_ns(int64_t ns);
// Keyboard polls a span stands for, at POLLS_PER_TICK.
int64_t polls_in_ns(int64_t ns);
