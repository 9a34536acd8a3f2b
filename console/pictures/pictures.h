// Pictures drawn into the map window, by small integer handles; a negative
// handle means there is no picture and the caller prints a text label.
// Each picture is a sequence of 36 x 36 pixel frames read from a ".i4n" file,
// drawn by exclusive-or into the bitmap and advanced by the timer tick.
// The monochrome build has no pictures: every load fails with -1.
// All operations return 1 when done and 0 when refused; every one refuses a
// handle outside 0..35.
#pragma once
#include <cstdint>

#include "console/host.h"

constexpr int PICTURE_SLOTS = 36;
constexpr int MAX_FRAMES = 50;
constexpr int FRAME_ROWS = 36;
constexpr int FRAME_ROW_BYTES = 9;  // 36 pixels, four a byte
constexpr int PICTURE_HEADER_BYTES = 123;
constexpr int PICTURE_NAME_CHARS = 8;
// The game waits for one pass of a picture's sequence (the teleporter's); a
// file may make that pass as long as it likes (a period of 32767 ticks is a
// day), so the wait ends after 5 s (91 ticks) whatever the picture does.
constexpr int PICTURE_PASS_TICKS = 91;
// Periods that animate as they say, and a pass the wait sees to its end: a
// period below 1 steps at every tick, and a longer pass is cut short.
constexpr bool picture_periods_usual(int frame_period, int move_period, int sequence_length) {
    return frame_period >= 1 && move_period >= 1 && move_period <= PICTURE_PASS_TICKS &&
           frame_period * sequence_length <= PICTURE_PASS_TICKS;
}

// Two bits a pixel, the leftmost pixel of a byte in its top two bits, as in the bitmap.
struct Frame {
    uint8_t rows[FRAME_ROWS][FRAME_ROW_BYTES];
};

struct FrameList {
    int16_t count;  // -1 when the slot holds nothing
    Frame* frames[MAX_FRAMES];  // in display order; several entries may share a frame
};

struct PictureSlot {
    char name[PICTURE_NAME_CHARS + 1];  // empty when free
    uint8_t in_use;     // handed out by load_picture and not released
    uint8_t is_free;    // holds no picture
    uint8_t locked;     // never released by picture_release_all, never evicted
    uint8_t shown;      // its current frame is on the screen
    uint8_t animating;  // the tick advances its frames
    uint8_t moving;     // the tick moves it toward its target
    int16_t frame_countdown, move_countdown;  // ticks until the next frame, movement step
    int16_t frame_period, move_period;
    int16_t frame_index;  // position in the frame list of the frame on the screen
    int16_t loop_to;      // index after the last one; the last index itself stops the animation
    int16_t row;          // pixel row of the top edge
    int16_t col;          // units of 2 pixels: drawn from byte col div 2 of the pixel row
    int16_t target_row, target_col;
    int16_t row_step, col_step;  // units moved per movement step
    FrameList* frames;
    uint32_t last_used;  // tick_count at the last change: the eviction order
};

extern PictureSlot picture_slots[PICTURE_SLOTS];

// Frame buffers a load may have at once; -1, as in the game, for no limit.
// Only tests set it, to run a load short of memory.
extern int picture_frame_budget;
// Frame buffers held now, over all slots.
extern int picture_frames_held;

// Called by devices_start.
void pictures_init();
// A handle 0..35, or -1 cannot open, -2 header not read (or not usable),
// -3 no slot, -4 no memory, -5 frame not read. The colour build then empties
// the keyboard buffer.
int16_t load_picture(const char* name);
int picture_lock(int16_t h);
int picture_unlock(int16_t h);
int picture_release(int16_t h);
void picture_release_all();
// Keeps only the locked pictures (and "you") and forgets the handles of the
// monster, feature, object, effect and inn.
void pictures_reset();
int picture_hide(int16_t h);
int picture_place(int16_t h, int16_t row, int16_t col);
int picture_show(int16_t h, int16_t row, int16_t col);
// mode -1 keeps the animation as it was, 0 animates at the picture's own
// period, any other mode animates with that period and the given loop_to.
int picture_move(int16_t h, int16_t target_row, int16_t target_col, int16_t row_step, int16_t col_step,
                 int16_t move_period, int16_t mode, int16_t loop_to);
int picture_animate(int16_t h);
int picture_start_animation(int16_t h);
int picture_stop_animation(int16_t h);
// Let the tick run until the motion or the animation has ended, and no longer
// than the motion can go or one pass of the sequence takes: a motion that
// cannot arrive or a sequence that loops for ever does not hang the game.
// 1 when it ended, 0 when refused or given up.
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
// Ticks from now to the step that next changes a picture, at least 1; a
// great many when nothing on show animates or moves.
int32_t animation_quiet_ticks();
