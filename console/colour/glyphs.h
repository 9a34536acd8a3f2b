// The colour build's glyphs: its own shapes for the codes 128 to 136 (map
// walls and doors, the logo's blocks and wedges) and the ordinary code page
// 437 shapes for 0 to 127. Eight bytes a glyph, top row first, bit 7 the
// leftmost pixel.
#pragma once
#include <cstdint>

#include "console/host.h"

constexpr int16_t GLYPH_BLOCK = 131;
constexpr int16_t GLYPH_WEDGE_UL = 132;
constexpr int16_t GLYPH_WEDGE_LR = 133;
constexpr int16_t GLYPH_HALF_LOW = 134;
constexpr int16_t GLYPH_WEDGE_UR = 135;
constexpr int16_t GLYPH_WEDGE_LL = 136;

constexpr int GLYPH_TABLE_CODES = 9;  // 128 to 136
extern const uint8_t GlyphTable[GLYPH_TABLE_CODES * 8];
// The codes 128 to 136 as text: the wall, the two doors, the block, the four
// wedges and the half block.
extern const TextGlyph COLOUR_TEXT_GLYPHS[GLYPH_TABLE_CODES];
// Glyph written under a highlighted character; GLYPH_BLOCK once started.
extern int16_t highlight_glyph;

// Makes GlyphTable the glyphs of the codes 128 to 255, and gives them back
// the glyphs they had before the game started: none.
void glyph_table_install();
void glyph_table_restore();
