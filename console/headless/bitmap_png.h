// The colour build's bitmap as a PNG file: 320 x 200, indexed colour with
// the mode's four palette entries, each pixel's index its 2-bit value.
#pragma once
#include <string>

bool write_bitmap_png(const std::string& path);
