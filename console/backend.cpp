/*
 * Converts nanosecond spans to whole ticks or keyboard polls, multiplying before dividing in 128
 * bits so long spans neither overflow nor drift.
 */
#include "console/backend.h"

const Backend* backend;

int64_t ticks_in_ns(int64_t ns) {
    return static_cast<int64_t>(static_cast<wide_int>(ns) * TIMER_HZ / (TICK_CYCLES * 1000000000LL));
}

int64_t polls_in_ns(int64_t ns) {
    return static_cast<int64_t>(static_cast<wide_int>(ns) * TIMER_HZ * POLLS_PER_TICK / (TICK_CYCLES * 1000000000LL));
}
