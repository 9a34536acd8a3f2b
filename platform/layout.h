// The 4:3 picture of the colour build: where it lies in a window of a size,
// with the side panel beside it where there is room, how large the window
// opens on a desktop, and how large the page shows it. One reckoning for the
// window, the page (through the game's own code) and the tests that read a
// window's image back.
#pragma once

struct WindowLayout {
    int x, y, w, h;  // the picture, exactly 4:3
    bool panel;      // shown, right of the picture
    int panel_x, panel_cols, panel_rows, panel_scale;  // its cells are 8 x 8 pixels times the scale
};

// The least room beside the picture that takes the panel; the room that
// takes it in cells twice the font's size (the font alone is too small to
// read on today's screens, so the large cells come first, from 24 of them);
// and the room a window opens with for it, 40 large cells.
constexpr int PANEL_LEAST_ROOM = 8 * 24, PANEL_LARGE_ROOM = 16 * 24, PANEL_OPENING_ROOM = 16 * 40;

// The largest 4:3 picture in `width` x `height`, centred; with the panel
// shown and room for it, the picture keeps to the left and the panel takes
// the rest, a cell's gap between them.
WindowLayout window_layout(int width, int height, bool panel_shown);

struct Size {
    int w, h;
};

// The smallest window: the bitmap once over, in 4:3.
extern const Size WINDOW_LEAST;

// The largest size of exactly 4:3 within `width` x `height`, in whole
// steps of 4 x 3 pixels, and not narrower than `least_width`.
Size fit_4_3(int width, int height, int least_width);

// The window as it opens on `width` x `height` of desktop: the picture fit,
// and on a desktop wider than 4:3 room for the side panel beside it: the
// room the picture leaves at the desktop's height, or a third of the width
// when that is more, up to the panel in large cells.
Size window_opening(int width, int height);

// The smallest whole factor that enlarges `in` pixels to `out` or more: the
// picture is enlarged so, each pixel a sharp block, then smoothed down.
int whole_factor(int out, int in);
