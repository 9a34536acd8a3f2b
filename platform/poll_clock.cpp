#include "platform/poll_clock.h"

int64_t clock_units_in_ns(int64_t ns) {
    return static_cast<int64_t>(static_cast<wide_int>(ns) * CLOCK_UNITS_PER_SECOND / 1000000000LL);
}

// Rounded up: a wait until then has reached them.
int64_t ns_in_clock_units(int64_t units) {
    return static_cast<int64_t>((static_cast<wide_int>(units) * 1000000000LL + CLOCK_UNITS_PER_SECOND - 1) /
                                CLOCK_UNITS_PER_SECOND);
}
