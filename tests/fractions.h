// Setting up the random generator so that a chosen draw gives a chosen fraction.
#pragma once
#include <cstdint>

#include "game/state.h"

// One step of the generator backwards: 6923077 is the inverse of 13 modulo 10^7.
inline int64_t state_before_step(int64_t s) { return ((s - 43691) % 10000000 + 10000000) % 10000000 * 6923077 % 10000000; }

// A state from which draw number `draw` (1 the next) gives the fraction k / 1000.
// Many states do: `variant` picks one (0 .. 9983).
inline int32_t state_for(int k, int draw = 1, int variant = 0) {
    int64_t s = (static_cast<int64_t>(k + 1000 * (variant / 256)) << 8) | (variant % 256);
    for (int i = 0; i < draw; i++) s = state_before_step(s);
    return static_cast<int32_t>(s);
}

// Sets a state from which draw `draw` gives k / 1000 and which `suits`: it makes
// draws from the state itself and says whether the test wants them.
template <typename Suits>
void set_fraction(int k, int draw, Suits suits) {
    for (int variant = 0;; variant++) {
        int32_t s = state_for(k, draw, variant);
        gs.rnd_seed = s;
        if (suits()) {
            gs.rnd_seed = s;
            return;
        }
    }
}

inline void set_fraction(int k) { gs.rnd_seed = state_for(k); }
