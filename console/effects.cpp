/*
 * Plays the game's numbered special effects with pictures and sounds. play_effect builds a picture
 * name from the number, then either flies that picture from the player to the monster, animates it
 * where it stands, or moves the player's own picture; several cases also stop the monster's
 * animation. The effect picture just loaded is kept in gs.pic_effect, and pause_short holds the
 * screen after most visible effects.
 */
#include "console/effects.h"

#include <cstdio>

#include "console/game_hooks.h"
#include "console/keyboard.h"
#include "console/pictures/pictures.h"
#include "console/sound/sound.h"
#include "game/state.h"

// Where effects start (the player) and where they fly to (the monster).
constexpr int16_t FROM_ROW = 64, FROM_COL = 35;
constexpr int16_t TO_ROW = 56, TO_COL = 19;

static void stop_monster() {
    // A negative number means no monster picture is loaded, so nothing is stopped.
    if (gs.pic_monster >= 0) picture_stop_animation(gs.pic_monster);
}

// The effect picture animated where it stands.
static void animate_effect(const char* name, int16_t row, int16_t col) {
    // A failed load leaves gs.pic_effect negative and nothing is shown.
    gs.pic_effect = load_picture(name);
    if (gs.pic_effect >= 0) {
        picture_place(gs.pic_effect, row, col);
        picture_animate(gs.pic_effect);
    }
}

// The effect picture flying from the player to the monster.
static void fly_effect(const char* name, int16_t step) {
    gs.pic_effect = load_picture(name);
    if (gs.pic_effect >= 0) {
        picture_show(gs.pic_effect, FROM_ROW, FROM_COL);
        // Effect 11 passes a step of 4, the six effects of the next group 2.
        picture_move(gs.pic_effect, TO_ROW, TO_COL, step, step, 2, 0, 0);
    }
}

void play_effect(int n) {
    char name[16];
    // Two digits from the number: 11 gives se11, 5 gives se05, 411 gives se411.
    std::snprintf(name, sizeof name, "se%d%d", n / 10, n % 10);
    switch (n) {
        case 1:  // the elevator: the player and the elevator rise together
            // Without a feature picture only the buzz plays.
            if (gs.pic_feature >= 0) {
                picture_show(gs.pic_feature, FROM_ROW, FROM_COL);
                picture_move(gs.pic_you, 18, 35, 1, 1, 1, 0, 0);
                picture_move(gs.pic_feature, 18, 35, 1, 1, 1, 0, 0);
            }
            sound_rising_buzz();
            break;
        case 8: play_tune(THRONE_TUNE); break;
        case 11:
            fly_effect(name, 4);
            sound_falling_sweeps();
            break;
        case 12:
        case 21:
        case 31:
        case 36:
        case 42:
        case 44:
            fly_effect(name, 2);
            stop_monster();
            if (n == 31) sound_double_sweep();
            if (n == 42) sound_jitter();
            pause_short();
            break;
        case 25:
        case 35:
        case 61: stop_monster(); break;
        case 34:  // invisibility comes or goes: the player's picture changes
            picture_hide(gs.pic_you);
            // The hook draws the player's picture anew for the changed state.
            game_hooks.draw_player();
            break;
        case 51:  // teleport
            gs.pic_effect = load_picture("se51");
            picture_place(gs.pic_effect, FROM_ROW, FROM_COL);
            picture_hide(gs.pic_you);
            picture_animate(gs.pic_effect);
            sound_warble();
            // Waits for the animation to end so the teleport finishes before the game goes on.
            picture_wait_animation(gs.pic_effect);
            pause_short();
            break;
        case 54:
        case 63:
            animate_effect(name, TO_ROW, TO_COL);
            stop_monster();
            pause_short();
            break;
        case 55:
            // Reuses the se42 picture, animated at the player's place instead of flown.
            animate_effect("se42", FROM_ROW, FROM_COL);
            sound_jitter();
            break;
        case 66: animate_effect(name, FROM_ROW, FROM_COL); break;
        case 411:
        case 412:
        case 413:
        case 414:
            if (gs.pic_you >= 0) {
                static const int16_t target[4][2] = {{18, 35}, {110, 35}, {64, 5}, {64, 65}};
                // n - 411 picks the target: 412 moves the player to row 110, column 35.
                picture_move(gs.pic_you, target[n - 411][0], target[n - 411][1], 1, 1, 1, 0, 0);
                // Blocks until the player's picture arrives.
                picture_wait_motion(gs.pic_you);
            }
            break;
        default: break;  // 46, 53, 56 and every other number: nothing
    }
}
