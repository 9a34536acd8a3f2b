// Where the picture and the side panel lie in the colour build's window.
// Header only, so that the tests that read a window's image back find them
// where the window put them.
#pragma once
#include <algorithm>

struct WindowLayout {
    int x, y, w, h;  // the picture, exactly 4:3
    bool panel;      // shown, right of the picture
    int panel_x, panel_cols, panel_rows, panel_scale;  // its cells are 8 x 8 pixels times the scale
};

// The least room beside the picture that takes the panel, and the room
// that takes it in cells twice the font's size.
constexpr int PANEL_LEAST_ROOM = 8 * 24, PANEL_LARGE_ROOM = 16 * 40;

// The largest 4:3 picture in `width` x `height`, centred; with the panel
// shown and room for it, the picture keeps to the left and the panel takes
// the rest, a cell's gap between them.
inline WindowLayout window_layout(int width, int height, bool panel_shown) {
    WindowLayout l{};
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
