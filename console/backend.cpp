#include "console/backend.h"

const Backend* backend;

// The PC timer: 1193182 Hz divided by 65536.
static constexpr int64_t TIMER_HZ = 1193182;
static constexpr int64_t TICK_DIVISOR = 65536;

int64_t ticks_in_ns(int64_t ns) {
    return static_cast<int64_t>(static_cast<wide_int>(ns) * TIMER_HZ / (TICK_DIVISOR * 1000000000LL));
}

int64_t polls_in_ns(int64_t ns) {
    return static_cast<int64_t>(static_cast<wide_int>(ns) * TIMER_HZ * 100 / (TICK_DIVISOR * 1000000000LL));
}
