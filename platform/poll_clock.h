// The game's clock as the keyboard counts it: one tick for every
// POLLS_PER_TICK polls that find no key, and at once by the length of every
// pause and sound. The headless back end runs on it alone; the real ones keep
// it in step with real time, by the polls a wait stands for. A game played
// in real time is then a pure function of its keys and the polls before each,
// and replays exactly.
#pragma once
#include <cstdint>

#include "console/backend.h"

// The clock counts hundredths of a timer cycle, so that keyboard polls (a
// hundredth of a tick) and the steps of sounds are whole numbers.
constexpr int64_t CLOCK_UNITS_PER_CYCLE = 100;
constexpr int64_t CLOCK_UNITS_PER_POLL = TICK_CYCLES * CLOCK_UNITS_PER_CYCLE / POLLS_PER_TICK;
constexpr int64_t CLOCK_UNITS_PER_TICK = TICK_CYCLES * CLOCK_UNITS_PER_CYCLE;
constexpr int64_t CLOCK_UNITS_PER_SECOND = TIMER_HZ * CLOCK_UNITS_PER_CYCLE;

inline int64_t clock_ticks(int64_t units) { return units / CLOCK_UNITS_PER_TICK; }
// A wait that does not look at the keyboard, until `tick` has come.
inline int64_t clock_after_sleep(int64_t units, int64_t tick) {
    return units > tick * CLOCK_UNITS_PER_TICK ? units : tick * CLOCK_UNITS_PER_TICK;
}
// The empty polls from `units` until `tick` has come.
inline int64_t polls_until(int64_t units, int64_t tick) {
    int64_t left = tick * CLOCK_UNITS_PER_TICK - units;
    return left > 0 ? (left + CLOCK_UNITS_PER_POLL - 1) / CLOCK_UNITS_PER_POLL : 0;
}
int64_t clock_units_in_ns(int64_t ns);
int64_t ns_in_clock_units(int64_t units);
