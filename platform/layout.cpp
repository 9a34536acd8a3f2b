/*
 * Integer arithmetic for the 4:3 picture, the panel beside it and the opening window size.
 */
#include "platform/layout.h"

#include <algorithm>

#include "console/host.h"

WindowLayout window_layout(int width, int height, bool panel_shown) {
    WindowLayout l{};
    // For example, 1920 x 1080 gives w 1440, h 1080, y 0. Room 480 is at least 384, so the scale
    // is 2, panel_x 1456, panel_cols 29 and panel_rows 67.
    l.w = std::min(width, height * 4 / 3);
    l.h = l.w * 3 / 4;
    l.y = (height - l.h) / 2;
    int room = width - l.w;
    l.panel = panel_shown && room >= PANEL_LEAST_ROOM;
    l.x = l.panel ? 0 : (width - l.w) / 2;
    if (l.panel) {
        l.panel_scale = room >= PANEL_LARGE_ROOM ? 2 : 1;
        int cell = 8 * l.panel_scale;
        l.panel_x = l.w + cell;
        l.panel_cols = (width - l.panel_x) / cell;
        l.panel_rows = height / cell;
    }
    return l;
}

const Size WINDOW_LEAST = {BITMAP_WIDTH, BITMAP_WIDTH * 3 / 4};

Size fit_4_3(int width, int height, int least_width) {
    // Counting in quarters keeps the result exactly 4:3. The least width is a floor, so the result
    // can exceed the box.
    int quarter = std::max(least_width / 4, std::min(width / 4, height / 3));
    return {4 * quarter, 3 * quarter};
}

Size window_opening(int width, int height) {
    Size s = fit_4_3(width, height, WINDOW_LEAST.w);
    // A desktop no wider than 4:3 leaves no room for a panel.
    if (width * 3 <= height * 4) return s;
    int room = std::max(width - s.w, std::min(PANEL_OPENING_ROOM, width / 3));
    s = fit_4_3(width - room, height, WINDOW_LEAST.w);
    s.w += room;
    return s;
}

// Ceiling division: out 1000, in 320 gives 4.
int whole_factor(int out, int in) { return (out + in - 1) / in; }
