// The game's own random generator: a linear congruential step on a 32-bit
// state, reduced to one of 1000 fractions, and the draws built on it.
#pragma once
#include <cstdint>

void rnd_set_seed(int32_t s);
double rnd_fraction();                  // k / 1000.0, k in 0..999
int16_t rnd(int16_t n);                 // 1..n for n >= 1
double rnd_real(double x);              // 1..x, whole below 100000000
int16_t rnd_bonus(int16_t n);           // 1..n, skewed toward 1
int16_t rnd_monster_level(int16_t n);
int16_t rnd_monster_hp(int16_t n);      // two steps; skewed toward n
double sqrt_approx(double x);           // Newton's iteration with a coarse stop
