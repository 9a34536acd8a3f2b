// Pictures drawn into the map window, by small integer handles; a negative
// handle means there is no picture and the caller prints a text label.
// The monochrome build has no pictures: every load fails with -1.
#pragma once
#include <cstdint>

constexpr int PICTURE_SLOTS = 36;

void pictures_init();
int16_t load_picture(const char* name);
int picture_lock(int16_t h);
int picture_unlock(int16_t h);
int picture_release(int16_t h);
void picture_release_all();
void pictures_reset();
int picture_hide(int16_t h);
int picture_place(int16_t h, int16_t row, int16_t col);
int picture_show(int16_t h, int16_t row, int16_t col);
int picture_move(int16_t h, int16_t target_row, int16_t target_col, int16_t row_step, int16_t col_step,
                 int16_t move_period, int16_t mode, int16_t loop_to);
int picture_animate(int16_t h);
int picture_start_animation(int16_t h);
int picture_stop_animation(int16_t h);
int picture_wait_motion(int16_t h);
int picture_wait_animation(int16_t h);
// Copies frame `frame` of picture h over the bitmap at (row, col), no
// exclusive-or: frame 0 of the blank picture wipes an area.
int picture_paste(int16_t h, int16_t frame, int16_t row, int16_t col);
// In place: blanks become "_", and the name is cut after 8 characters.
void picture_name_from(char* s);
void end_effect();
// The tick callback: advances the frames and motions of the pictures on show.
void animation_step();
