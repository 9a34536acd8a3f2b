#include "console/colour/glyphs.h"

#include "console/colour/font.h"

const uint8_t GlyphTable[GLYPH_TABLE_CODES * 8] = {
    0x00, 0xE7, 0xE7, 0xE7, 0x00, 0x7E, 0x7E, 0x7E,  // 128 wall: two courses of bricks
    0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00,  // 129 door in a north or south wall
    0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,  // 130 door in a west or east wall
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 131 solid block
    0xFF, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80,  // 132 upper-left triangle
    0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF,  // 133 lower-right triangle
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // 134 lower half block
    0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01,  // 135 upper-right triangle
    0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF,  // 136 lower-left triangle
};

const TextGlyph COLOUR_TEXT_GLYPHS[GLYPH_TABLE_CODES] = {
    {128, "\u2588", L'\u2588', L'#'}, {129, "\u2550", L'\u2550', L'='}, {130, "\u2551", L'\u2551', L'|'},
    {131, "\u2588", L'\u2588', L'#'}, {132, "\u25E4", L'\u25E4', L'?'}, {133, "\u25E2", L'\u25E2', L'?'},
    {134, "\u2584", L'\u2584', L'?'}, {135, "\u25E5", L'\u25E5', L'?'}, {136, "\u25E3", L'\u25E3', L'?'},
};

int16_t highlight_glyph;

// The glyphs of the codes from 128 up: none but while the table is installed.
static const uint8_t* upper_glyphs;

void glyph_table_install() { upper_glyphs = GlyphTable; }

void glyph_table_restore() { upper_glyphs = nullptr; }

const uint8_t* glyph_rows(int code) {
    static const uint8_t blank[8] = {};
    if (code >= 0 && code < FONT_CODES) return &font_glyphs[code * 8];
    if (upper_glyphs && code >= 128 && code < 128 + GLYPH_TABLE_CODES) return &upper_glyphs[(code - 128) * 8];
    return blank;
}
