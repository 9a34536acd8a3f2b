#include "game/random.h"

#include <cmath>

#include "game/state.h"

// One unit in the last place below 0.01: the stop test of the square root.
static constexpr double SQRT_TOLERANCE = 0.009999999999999998;

void rnd_set_seed(int32_t s) { gs.rnd_seed = s; }

double rnd_fraction() {
    // From a state in 0..9999999 the product and sum stay below 2^31.
    gs.rnd_seed = (gs.rnd_seed * 13 + 43691) % 10000000;
    int32_t k = (gs.rnd_seed >> 8) % 1000;
    return k / 1000.0;
}

int16_t rnd(int16_t n) {
    double f = rnd_fraction();
    return static_cast<int16_t>(static_cast<double>(n) * f + 1.0);
}

double rnd_real(double x) {
    double f = rnd_fraction();
    double v = x * f + 1.0;
    if (v < 100000000.0) v = static_cast<int32_t>(v);
    return v;
}

int16_t rnd_bonus(int16_t n) {
    double f = rnd_fraction();
    return static_cast<int16_t>(n * f * f + 1.0);
}

int16_t rnd_monster_level(int16_t n) {
    double f = rnd_fraction();
    return static_cast<int16_t>(n * sqrt_approx(f * f * f) + 1.0);
}

int16_t rnd_monster_hp(int16_t n) {
    rnd_fraction();  // the first fraction is thrown away
    double f = rnd_fraction();
    return static_cast<int16_t>(n * sqrt_approx(f) + 1.0);
}

double sqrt_approx(double x) {
    if (x < 0) x = -x;
    double g = x / 2.0;
    // For large x the square of the guess is coarser than the tolerance and the
    // test can never pass; the guess then settles on one value or swings between
    // two, and is returned as soon as it comes back to one it had.
    double before_last = NAN;
    for (;;) {
        double d = std::fabs(g * g - x);
        if (d <= SQRT_TOLERANCE) return g;
        double next = (x / g + g) / 2.0;
        if (next == g || next == before_last) return g;
        before_last = g;
        g = next;
    }
}
