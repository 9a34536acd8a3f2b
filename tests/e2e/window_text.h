// The text a window of the colour build shows, read back from its image.
// Kept apart from Xlib, whose Screen is not the console's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const {
        return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The 25 rows of 40 characters, each ended by a new line, as the driver's
// `screen` prints them; a cell that shows no glyph (a picture) is "?". The
// picture is centred, or at the left beside the side panel.
std::string window_text(const Image& shot, bool panel_beside = false);
// The side panel's lines, as the window lays it out beside the picture;
// empty when the window has no room for it.
std::string panel_text(const Image& shot);
