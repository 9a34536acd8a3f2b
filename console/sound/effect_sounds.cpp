// The five hand-made effect sounds. On the PC their steps went by as fast as
// the machine issued them; here every speaker call takes STEP_CYCLES and every
// pass of an empty delay loop DELAY_PASS_CYCLES, about the speed of the PC the
// game was written for, so that each sound lasts from a tenth of a second to
// about three seconds. The sounds do not look at the keyboard; the tick goes
// on while they play.
#include "console/game_hooks.h"
#include "console/keyboard.h"
#include "console/sound/sound.h"

// About 335 and 13 microseconds.
constexpr int64_t STEP_CYCLES = 400;
constexpr int64_t DELAY_PASS_CYCLES = 16;

static void tone(int16_t voice, int16_t value) {
    sound_tone(voice, value);
    wait_cycles(STEP_CYCLES);
}

static void volume(int16_t voice, int16_t level) {
    sound_volume(voice, level);
    wait_cycles(STEP_CYCLES);
}

static void delay(int passes) { wait_cycles(passes * DELAY_PASS_CYCLES); }

void sound_jitter() {
    volume(0, 0);
    for (int16_t n = 400; n >= 8; n -= 8)
        for (int i = 0; i < 3; i++) {
            int16_t r = game_hooks.random_up_to(n);
            tone(0, static_cast<int16_t>(1000 - r));
        }
    for (int16_t n = 0; n <= 396; n += 4) {
        int16_t r = game_hooks.random_up_to(n);
        tone(0, static_cast<int16_t>(1000 - r));
    }
    volume(0, 15);
}

void sound_double_sweep() {
    volume(0, 0);
    for (int16_t value = 0; value <= 1023; value++) {
        tone(0, value);
        tone(0, value);
    }
    sound_jitter();
}

void sound_rising_buzz() {
    volume(0, 0);
    for (int16_t v = 1024; v >= 101; v--) {
        tone(0, static_cast<int16_t>((1023 - v) & 7));
        tone(0, static_cast<int16_t>((1023 - v) & 15));
        tone(0, v);
        delay(50);
    }
    volume(0, 15);
}

void sound_falling_sweeps() {
    volume(0, 0);
    for (int sweep = 0; sweep < 4; sweep++)
        for (int16_t value = 0; value <= 1023; value++) tone(0, value);
    volume(0, 15);
}

// Voices 1 and 2 do not exist: their calls are refused but take their time.
static void warble_level(int16_t level, int16_t* w, int passes) {
    for (int16_t voice = 0; voice < 3; voice++) volume(voice, level);
    for (int16_t k = 0; k < 30; k++) {
        tone(0, *w);
        tone(1, static_cast<int16_t>(*w + 10));
        tone(2, static_cast<int16_t>(k + 20));
        delay(passes);
        tone(0, static_cast<int16_t>(1023 - *w));
        tone(1, static_cast<int16_t>(1022 - *w));
        tone(2, static_cast<int16_t>(1012 - *w));
        --*w;
        delay(passes);
    }
}

void sound_warble() {
    int16_t w = 992;
    for (int16_t level = 14; level >= 0; level--) warble_level(level, &w, 80);
    for (int16_t level = 0; level <= 15; level++) warble_level(level, &w, 25);
}
