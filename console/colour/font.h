// The colour build's shapes of the codes 0 to 127, the ordinary code page 437
// characters, drawn for this game as 8 x 8 glyphs.
#pragma once
#include <array>
#include <cstdint>

constexpr int FONT_CODES = 128;
// Eight bytes a code, top row first, bit 7 the leftmost pixel.
extern const std::array<uint8_t, FONT_CODES * 8> font_glyphs;
