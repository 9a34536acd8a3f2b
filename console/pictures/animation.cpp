// The pictures' life on the timer tick: frames that change, motions toward a
// target, and the waits that let them run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "console/keyboard.h"
#include "console/pictures/picture_common.h"

int picture_move(int16_t h, int16_t target_row, int16_t target_col, int16_t row_step, int16_t col_step,
                 int16_t move_period, int16_t mode, int16_t loop_to) {
    PictureSlot* slot = filled_slot(h);
    if (!slot) return 0;
    PictureSlot& s = *slot;
    // A loop_to outside the sequence would lead the tick off the frame list.
    if (mode != -1 && mode != 0 && (loop_to < 0 || loop_to >= s.frames->count)) return 0;
    uint8_t animating = s.animating;
    s.animating = s.moving = 0;
    if (!s.shown) {
        xor_frame(slot_frame(s, s.frame_index), s.row, s.col);
        s.shown = 1;
    }
    if (move_period != 0) s.move_period = move_period;
    s.move_countdown = s.move_period;
    s.target_row = target_row;
    s.target_col = target_col;
    s.row_step = row_step;
    s.col_step = col_step;
    if (mode == -1) {
        s.animating = animating;
    } else if (mode == 0) {
        s.animating = 1;
        s.frame_countdown = s.frame_period;
    } else {
        s.animating = 1;
        s.frame_countdown = s.frame_period = mode;
        s.loop_to = loop_to;
    }
    s.moving = 1;
    s.last_used = picture_clock();
    return 1;
}

// `steps` units toward the target, never past it.
static int16_t toward(int16_t at, int16_t target, int16_t steps) {
    for (int i = 0; i < steps && at != target; i++) at = static_cast<int16_t>(at < target ? at + 1 : at - 1);
    return at;
}

static void step_slot(PictureSlot& s) {
    bool frame_due = s.animating && --s.frame_countdown < 1;
    bool move_due = s.moving && --s.move_countdown < 1;
    int16_t next = s.frame_index;
    bool stopped = false;
    if (frame_due) {
        if (s.frame_index == s.frames->count - 1) {
            next = s.loop_to;
            if (next == s.frame_index) {
                s.animating = 0;
                stopped = true;
            }
        } else {
            next = static_cast<int16_t>(s.frame_index + 1);
        }
    }
    if (frame_due && !move_due) {
        if (stopped) return;
        exchange_frames(slot_frame(s, s.frame_index), s.row, s.col, slot_frame(s, next), s.row, s.col);
        s.frame_index = next;
        s.frame_countdown = s.frame_period;
        s.last_used = picture_clock();
    }
    if (!move_due) return;
    const Frame* old_frame = slot_frame(s, s.frame_index);
    int16_t old_row = s.row, old_col = s.col;
    if (frame_due) {
        s.frame_index = next;  // drawn even when the animation has just stopped
        s.frame_countdown = s.frame_period;
    }
    s.row = toward(s.row, s.target_row, s.row_step);
    s.col = toward(s.col, s.target_col, s.col_step);
    if (s.row == s.target_row && s.col == s.target_col)
        s.moving = 0;
    else
        s.move_countdown = s.move_period;
    exchange_frames(old_frame, old_row, old_col, slot_frame(s, s.frame_index), s.row, s.col);
    s.last_used = picture_clock();
}

void animation_step() {
    for (PictureSlot& s : picture_slots)
        if (s.shown) step_slot(s);
}

int32_t animation_quiet_ticks() {
    int32_t quiet = INT32_MAX;
    for (const PictureSlot& s : picture_slots) {
        if (!s.shown) continue;
        if (s.animating) quiet = std::min<int32_t>(quiet, s.frame_countdown);
        if (s.moving) quiet = std::min<int32_t>(quiet, s.move_countdown);
    }
    return std::max(quiet, 1);
}

// Ticks until `events` more steps of something that counts down from
// `countdown` and restarts at `period`.
static int32_t ticks_for(int32_t events, int16_t countdown, int16_t period) {
    if (events < 1) events = 1;
    return std::max<int32_t>(countdown, 1) + (events - 1) * std::max<int32_t>(period, 1);
}

// Lets the tick run until `flag` is clear or `ticks` have passed.
static int wait_while(const uint8_t& flag, int32_t ticks) {
    int32_t start = tick_count;
    while (flag && tick_count - start < ticks) wait_ticks(1);
    return !flag;
}

// Movement steps until an axis is as near its target as it can come.
static int32_t steps_to(int16_t at, int16_t target, int16_t step) {
    int32_t distance = std::abs(target - at);
    return distance == 0 || step < 1 ? 0 : (distance + step - 1) / step;
}

int picture_wait_motion(int16_t h) {
    const PictureSlot* slot = filled_slot(h);
    if (!slot) return 0;
    sync_ticks();
    const PictureSlot& s = *slot;
    int32_t steps = std::max(steps_to(s.row, s.target_row, s.row_step), steps_to(s.col, s.target_col, s.col_step));
    return wait_while(s.moving, ticks_for(steps, s.move_countdown, s.move_period));
}

int picture_wait_animation(int16_t h) {
    const PictureSlot* slot = filled_slot(h);
    if (!slot) return 0;
    sync_ticks();
    const PictureSlot& s = *slot;
    // One pass: to the end of the sequence, and the frame due there; never
    // longer than a pass may hold the game.
    int32_t frames = s.frames->count - s.frame_index;
    return wait_while(s.animating, std::min(ticks_for(frames, s.frame_countdown, s.frame_period), PICTURE_PASS_TICKS));
}
