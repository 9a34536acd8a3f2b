/*
 * Tracks what the host last showed. A full copy of the bitmap is compared row by row with the live
 * one to bound the changed rectangle, and the panel is compared only by its mark.
 */
#include "platform/frame_tracker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/host.h"

bool frame_due;

namespace {

uint8_t shown[VIDEO_BYTES];            // the image as the host shows it
uint64_t panel_shown_at = UINT64_MAX;  // the panel's mark when the host last drew it; none yet

}  // namespace

void frame_all_shown() { std::memcpy(shown, bitmap_image(), sizeof shown); }

FrameArea frame_changes() {
    // The area starts inverted, so `none()` holds when no row differs.
    FrameArea a{BITMAP_WIDTH, BITMAP_HEIGHT, -1, -1};
    for (int y = 0; y < BITMAP_HEIGHT; y++) {
        const uint8_t* now = bitmap_row(y);
        const uint8_t* was = shown + (now - bitmap_image());
        if (std::memcmp(now, was, ROW_BYTES) == 0) continue;
        int first = 0, last = ROW_BYTES - 1;
        while (now[first] == was[first]) first++;
        while (now[last] == was[last]) last--;
        // Each byte holds four pixels, so changed bytes 2 to 5 give pixels 8 to 23.
        a.x0 = std::min(a.x0, first * 4);
        a.x1 = std::max(a.x1, last * 4 + 3);
        a.y0 = std::min(a.y0, y);
        a.y1 = std::max(a.y1, y);
    }
    if (!a.none()) frame_all_shown();
    return a;
}

bool frame_panel_changed() {
    uint64_t mark = panel_mark();
    // The mark starts at UINT64_MAX, so the first call reports a change unless the panel's mark is
    // that value.
    bool changed = mark != panel_shown_at;
    panel_shown_at = mark;
    return changed;
}
