// What the picture operations share among their files.
#pragma once
#include <cstdint>

#include "console/pictures/pictures.h"

// The slot of a handle that holds a picture, or null: a handle outside
// 0..35, or a stale one whose slot has been emptied.
PictureSlot* filled_slot(int16_t h);
// tick_count as the slots keep it.
uint32_t picture_clock();
// Gives the slot's frame buffers back, each once, and makes it free.
void empty_slot(PictureSlot& s);

// Drawing frames into the bitmap. Rows outside the row table and bytes
// outside a pixel row are left out, so nothing is written outside video memory.

// The frame at this index of the slot's list.
const Frame* slot_frame(const PictureSlot& s, int16_t index);
// Combines the frame by exclusive-or at (row, col): drawing it twice erases it.
void xor_frame(const Frame* f, int16_t row, int16_t col);
// Replaces what is at (row, col) with the frame.
void paste_frame(const Frame* f, int16_t row, int16_t col);
// Row by row, erases the old frame at the old place and draws the new one at
// the new place, so that a changing or moving picture does not flicker.
void exchange_frames(const Frame* old_frame, int16_t old_row, int16_t old_col, const Frame* new_frame,
                     int16_t new_row, int16_t new_col);

// Reads the picture file at path into a slot under name, as load_picture
// reads a file it has found (the slot is in use; the keys are left alone).
// Same results as load_picture.
int16_t load_picture_file(const char* path, const char* name);
