// The PC speaker behind the interface of a three-voice tone generator (only
// voice 0 exists), the tune player and the effect sounds.
#pragma once
#include <cstdint>

struct Note {
    int16_t duration;  // ticks; 0 ends the tune
    int16_t value;     // tone value; 0 is a rest
};

extern const Note TITLE_TUNE[];
extern const Note THRONE_TUNE[];

void sound_init();
int sound_tone(int16_t voice, int16_t value);
int sound_volume(int16_t voice, int16_t level);
void sound_off();
int play_tune(const Note* tune);
void title_tune_loop();

void sound_jitter();
void sound_double_sweep();
void sound_rising_buzz();
void sound_falling_sweeps();
void sound_warble();
