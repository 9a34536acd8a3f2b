/*
 * Provides the picture calls for a build with no pictures. Each load returns -1 and no slot is
 * filled, so every handle operation returns 0 and callers fall back to text labels. Init and reset
 * only set the game's picture handles to -1.
 */
#include "console/pictures.h"

#include <cstring>

#include "game/state.h"

// No slot is ever filled in the monochrome build, so every operation finds its
// handle empty and refuses.
static bool filled(int16_t) { return false; }

void pictures_init() {
    gs.pic_you = gs.pic_blank = -1;
    gs.pic_monster = gs.pic_feature = gs.pic_object = gs.pic_effect = gs.pic_inn = -1;
}

int16_t load_picture(const char*) { return -1; }
int picture_lock(int16_t h) { return filled(h); }
int picture_unlock(int16_t h) { return filled(h); }
int picture_release(int16_t h) { return filled(h); }
void picture_release_all() {}

// Each picture call here finds its handle empty. Only the last line changes state, and pic_you and
// pic_blank keep their values.
void pictures_reset() {
    picture_lock(gs.pic_you);
    picture_release_all();
    picture_unlock(gs.pic_you);
    picture_lock(load_picture("you"));
    gs.pic_monster = gs.pic_feature = gs.pic_object = gs.pic_effect = gs.pic_inn = -1;
}

int picture_hide(int16_t h) { return filled(h); }
int picture_place(int16_t h, int16_t, int16_t) { return filled(h); }
int picture_show(int16_t h, int16_t, int16_t) { return filled(h); }
int picture_move(int16_t h, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return filled(h); }
int picture_animate(int16_t h) { return filled(h); }
int picture_start_animation(int16_t h) { return filled(h); }
int picture_stop_animation(int16_t h) { return filled(h); }
int picture_wait_motion(int16_t h) { return filled(h); }
int picture_wait_animation(int16_t h) { return filled(h); }
int picture_paste(int16_t h, int16_t, int16_t, int16_t) { return filled(h); }

// Example: "cave troll king" becomes "cave_troll_king", then is cut to "cave_tro". s must be
// writable and NUL-terminated.
void picture_name_from(char* s) {
    for (char* p = s; *p; p++)
        if (*p == ' ') *p = '_';
    if (std::strlen(s) > 8) s[8] = '\0';
}

// A held effect handle is hidden, released and cleared before the monster's animation is
// restarted.
void end_effect() {
    if (gs.pic_effect >= 0) {
        picture_hide(gs.pic_effect);
        picture_release(gs.pic_effect);
        gs.pic_effect = -1;
    }
    if (gs.pic_monster >= 0) picture_start_animation(gs.pic_monster);
}

// Nothing is on show, so a tick has nothing to advance.
void animation_step() {}
