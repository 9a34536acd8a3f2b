// TEMPORARY: the effect sounds are silent until the sound work lands.
#include "console/effects.h"
#include "console/sound.h"

void sound_jitter() {}
void sound_double_sweep() {}
void sound_rising_buzz() {}
void sound_falling_sweeps() {}
void sound_warble() {}
void play_effect(int) {}
