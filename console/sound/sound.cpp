/*
 * Drives the PC speaker through the backend from two shared statics, the timer divisor and an
 * on/off gate; each tone or volume call updates one of them and then sends both. Volume levels
 * only open the gate (0..14) or close it (15). play_tune walks a Note array until a zero duration,
 * holding each note for its ticks while polling the keyboard, and title_tune_loop repeats the
 * title tune until a key cuts it short.
 */
#include "console/sound/sound.h"

#include "console/backend.h"
#include "console/keyboard.h"

const Note TITLE_TUNE[] = {
    {36, 427}, {36, 359}, {16, 380}, {8, 427},  {8, 479},  {16, 427}, {16, 570}, {36, 427}, {36, 359},
    {8, 320},  {8, 359},  {8, 380},  {8, 427},  {36, 380}, {16, 213}, {16, 285}, {16, 285}, {8, 239},
    {8, 213},  {16, 190}, {8, 285},  {8, 285},  {16, 285}, {16, 190}, {16, 213}, {16, 285}, {16, 285},
    {8, 239},  {8, 213},  {8, 239},  {8, 239},  {8, 239},  {8, 239},  {36, 239}, {0, 0}};

const Note THRONE_TUNE[] = {
    {6, 905}, {6, 806}, {6, 761}, {6, 678}, {6, 604}, {6, 761}, {12, 604}, {6, 640}, {6, 806},
    {12, 640}, {6, 678}, {6, 854}, {12, 678}, {6, 905}, {6, 806}, {6, 761}, {6, 678}, {6, 604},
    {6, 761}, {6, 604}, {6, 452}, {6, 508}, {6, 604}, {6, 761}, {6, 678}, {24, 604}, {0, 0}};

static uint32_t divisor;
static bool gate;

// A divisor of 0, which sound_tone sets for value 0, goes out as 65536.
static void tell_backend() { backend->speaker(divisor == 0 ? 65536 : divisor, gate); }

void sound_init() {
    divisor = 0;
    gate = false;
    tell_backend();
}

int sound_tone(int16_t voice, int16_t value) {
    if (voice != 0 || value < 0 || value > 1024) return 0;
    // Values 0..1024 become divisors 0..8192; for example 427 gives 3416.
    divisor = static_cast<uint32_t>(value) * 8;
    tell_backend();
    return 1;
}

int sound_volume(int16_t voice, int16_t level) {
    if (voice != 0 || level < 0 || level > 15) return 0;
    gate = level < 15;
    tell_backend();
    return 1;
}

void sound_off() { sound_volume(0, 15); }

int play_tune(const Note* tune) {
    sound_tone(0, 0);
    sound_volume(0, 15);
    bool on = false;
    for (const Note* note = tune; note->duration != 0; note++) {
        if (note->value != 0 && !on) sound_volume(0, 7);
        if (note->value == 0 && on) sound_volume(0, 15);
        on = note->value != 0;
        if (on) sound_tone(0, note->value);
        sync_ticks();
        int64_t end = static_cast<int64_t>(tick_count) + note->duration;
        while (tick_count < end) {
            if (key_pressed()) {
                sound_off();
                return 1;
            }
            idle_until(end);
        }
    }
    // For levels 8 to 14 the gate stays open, so the last note holds for seven rounds of 30 key
    // checks, paced only by those checks; level 15 closes it before the last round. A tune ending
    // on a rest sends nothing here.
    for (int16_t level = 8; level <= 15; level++) {
        if (on) sound_volume(0, level);
        for (int i = 0; i < 30; i++) {
            if (key_pressed()) {
                sound_off();
                return 1;
            }
        }
    }
    sound_off();
    return 0;
}

void title_tune_loop() {
    for (;;) {
        wait_ticks(8);
        if (play_tune(TITLE_TUNE) == 1) return;
    }
}
