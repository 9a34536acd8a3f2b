// What a host last showed of the console, and what changed since: the colour
// build's image, by the part of it that differs, and the side panel, by its
// mark. A program shows one screen, so there is one of each.
#pragma once

// The console's screen may have changed since the host last showed it: the
// back end's present sets it, and the host clears it as it shows the screen.
extern bool frame_due;

// A part of the bitmap, in its pixels, first to last on each axis.
struct FrameArea {
    int x0, y0, x1, y1;
    bool none() const { return y1 < y0; }
};

// The whole image is taken as shown, as by a host that draws all of it again.
void frame_all_shown();
// The part of the image that differs from what was last shown, which is then
// taken as shown.
FrameArea frame_changes();

// True when the side panel changed since the host last asked: the host draws
// it again, and may leave it as it is until then.
bool frame_panel_changed();
