/*
 * Keeps the 36 picture slots and works on them by handle, each slot tied in pictures_init to the
 * frame list of the same index. load_picture makes a slot in use, picture_release makes it cached
 * (its name and frames kept), and empty_slot or pictures_init makes it free; locked slots survive
 * picture_release_all. Pictures are drawn by exclusive-or, so a hide must erase the same frame at
 * the same place before a slot's frame or position changes.
 */
#include "console/pictures/pictures.h"

#include <cstring>

#include "console/keyboard.h"
#include "console/pictures/picture_common.h"
#include "game/state.h"

PictureSlot picture_slots[PICTURE_SLOTS];
static FrameList frame_lists[PICTURE_SLOTS];

static bool in_range(int16_t h) { return h >= 0 && h < PICTURE_SLOTS; }

PictureSlot* filled_slot(int16_t h) {
    if (!in_range(h) || picture_slots[h].is_free) return nullptr;
    return &picture_slots[h];
}

uint32_t picture_clock() { return static_cast<uint32_t>(tick_count); }

void pictures_init() {
    for (int h = 0; h < PICTURE_SLOTS; h++) {
        PictureSlot& s = picture_slots[h];
        s.frames = &frame_lists[h];
        // Slots that still hold frames are emptied first so their buffers go back; then every slot
        // is reset, whatever it held.
        if (!s.is_free && s.frames->count > 0) empty_slot(s);  // left by a game before this one
        s.shown = s.animating = s.moving = 0;
        s.frames->count = -1;
        s.name[0] = '\0';
        s.in_use = 0;
        s.is_free = 1;
        s.locked = 0;
    }
    gs.pic_you = gs.pic_blank = -1;
    gs.pic_monster = gs.pic_feature = gs.pic_object = gs.pic_effect = gs.pic_inn = -1;
}

int picture_lock(int16_t h) {
    PictureSlot* s = filled_slot(h);
    if (!s) return 0;
    s->locked = 1;
    return 1;
}

int picture_unlock(int16_t h) {
    PictureSlot* s = filled_slot(h);
    if (!s) return 0;
    s->locked = 0;
    return 1;
}

int picture_release(int16_t h) {
    if (!in_range(h) || !picture_slots[h].in_use) return 0;
    // Erased first: a released slot may be evicted, and empty_slot clears shown without drawing,
    // which would leave the image in the bitmap.
    if (picture_slots[h].shown) picture_hide(h);
    picture_slots[h].in_use = 0;  // still cached under its name
    return 1;
}

void picture_release_all() {
    for (int16_t h = 0; h < PICTURE_SLOTS; h++) {
        const PictureSlot& s = picture_slots[h];
        if (s.in_use && !s.is_free && !s.locked) picture_release(h);
    }
}

void pictures_reset() {
    // The you picture is locked across the release so it stays in use; load_picture then finds
    // "you" cached by name, or reads it, and that handle is locked.
    picture_lock(gs.pic_you);
    picture_release_all();
    picture_unlock(gs.pic_you);
    picture_lock(load_picture("you"));
    gs.pic_monster = gs.pic_feature = gs.pic_object = gs.pic_effect = gs.pic_inn = -1;
}

int picture_hide(int16_t h) {
    PictureSlot* s = filled_slot(h);
    if (!s) return 0;
    s->animating = s->moving = 0;
    // Only a shown picture is XORed: erasing twice would draw it back.
    if (s->shown) {
        xor_frame(slot_frame(*s, s->frame_index), s->row, s->col);
        s->shown = 0;
    }
    return 1;
}

int picture_place(int16_t h, int16_t row, int16_t col) {
    // picture_hide refuses a bad or free handle, so indexing the slot below is valid.
    if (!picture_hide(h)) return 0;
    PictureSlot& s = picture_slots[h];
    s.frame_index = 0;
    s.row = row;
    s.col = col;
    s.last_used = picture_clock();
    return 1;
}

int picture_show(int16_t h, int16_t row, int16_t col) {
    if (!picture_place(h, row, col)) return 0;
    PictureSlot& s = picture_slots[h];
    xor_frame(slot_frame(s, 0), row, col);
    s.shown = 1;
    return 1;
}

int picture_animate(int16_t h) {
    PictureSlot* s = filled_slot(h);
    if (!s) return 0;
    s->animating = 0;
    uint8_t moving = s->moving;
    s->moving = 0;
    s->frame_countdown = s->frame_period;
    // The frame on show is erased at the current place before frame 0 is drawn there; the motion
    // state is kept as it was.
    if (s->shown) xor_frame(slot_frame(*s, s->frame_index), s->row, s->col);
    s->frame_index = 0;
    xor_frame(slot_frame(*s, 0), s->row, s->col);
    s->shown = 1;
    s->moving = moving;
    s->animating = 1;
    s->last_used = picture_clock();
    return 1;
}

static bool on_show(const PictureSlot& s) { return !s.is_free && s.in_use && s.shown; }

int picture_start_animation(int16_t h) {
    if (!in_range(h)) return 0;
    PictureSlot& s = picture_slots[h];
    bool started = on_show(s);
    if (started) s.animating = 1;
    s.last_used = picture_clock();
    return started;
}

int picture_stop_animation(int16_t h) {
    if (!in_range(h) || !on_show(picture_slots[h])) return 0;
    picture_slots[h].animating = 0;
    return 1;
}

int picture_paste(int16_t h, int16_t frame, int16_t row, int16_t col) {
    PictureSlot* s = filled_slot(h);
    // frame indexes the display-order list, 0..count-1; a free slot has count -1 and is already
    // refused by filled_slot.
    if (!s || frame < 0 || frame >= s->frames->count) return 0;
    paste_frame(slot_frame(*s, frame), row, col);
    return 1;
}

void picture_name_from(char* s) {
    for (char* p = s; *p; p++)
        if (*p == ' ') *p = '_';
    if (std::strlen(s) > PICTURE_NAME_CHARS) s[PICTURE_NAME_CHARS] = '\0';
}

void end_effect() {
    if (gs.pic_effect >= 0) {
        picture_hide(gs.pic_effect);
        picture_release(gs.pic_effect);
        gs.pic_effect = -1;
    }
    // The monster's animation restarts whether or not an effect was on show.
    if (gs.pic_monster >= 0) picture_start_animation(gs.pic_monster);
}
