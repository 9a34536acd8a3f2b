// Writing PNG files: the colour bitmap of the driver's dumps, and the
// atlas's maps.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct PngLayout {
    int width, height;
    int bit_depth;
    const uint8_t (*palette)[3];  // red, green, blue of each index; null for RGB pixels
    int palette_size;
};

// `row(y)` gives pixel row y as the file keeps it.
bool write_png_file(const std::string& path, const PngLayout& layout, const std::function<const uint8_t*(int y)>& row);

// The colour build's bitmap: 320 x 200, indexed colour with the mode's four
// palette entries, each pixel's index its 2-bit value.
bool write_bitmap_png(const std::string& path);
