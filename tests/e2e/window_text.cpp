/*
 * Reads the text a colour-build window shows back out of its screenshot. Each 8x8 cell is sampled
 * pixel by pixel, and a pixel is ink when it matches a palette colour above index 0. The eight row
 * bytes are then matched against the glyph table, drawn or inverted. window_text reads the picture
 * area that window_layout places, and panel_text reads the side panel. Both first select the
 * colour build and install its glyphs, which code_of reads through glyph_rows.
 */
#include "tests/e2e/window_text.h"

#include "console/colour/bitmap.h"
#include "console/colour/glyphs.h"
#include "console/screen.h"
#include "platform/headless/headless.h"
#include "platform/screen_text.h"
#include "platform/layout.h"

namespace {

// The palette index of a window pixel, -1 for a colour of none.
int palette_index(uint32_t rgb) {
    for (int i = 0; i < 4; i++)
        if (rgb == (static_cast<uint32_t>(PALETTE_RGB[i][0]) << 16 | PALETTE_RGB[i][1] << 8 | PALETTE_RGB[i][2]))
            return i;
    return -1;
}

// The code whose glyph, drawn or cut out of a block, is `ink`; -1 if none.
// The printable codes come first, so that a blank is a blank.
int code_of(const uint8_t ink[8]) {
    for (int n = 0; n < 256; n++) {
        // Codes 32..255 are tried before 0..31 (n=224 gives 0), so an empty cell matches the space
        // before any control code whose rows are also zero.
        int code = (n + 32) % 256;
        const uint8_t* rows = glyph_rows(code);
        bool drawn = true, cut_out = true;
        for (int i = 0; i < 8; i++) {
            drawn = drawn && rows[i] == ink[i];
            // A highlighted glyph shows its rows inverted, so the cut-out comparison catches it.
            cut_out = cut_out && rows[i] == static_cast<uint8_t>(~ink[i]);
        }
        if (drawn || cut_out) return code;
    }
    return -1;
}

}  // namespace

// Reads each bitmap pixel at the centre of its block in the 4:3 area.
std::string window_text(const Image& shot, bool panel_beside) {
    select_build(true);
    glyph_table_install();
    WindowLayout l = window_layout(shot.width, shot.height, panel_beside);
    int aw = l.w, ah = l.h, ax = l.x, ay = l.y;
    std::string text;
    for (int r = 0; r < SCREEN_ROWS; r++) {
        for (int c = 0; c < SCREEN_COLS; c++) {
            uint8_t ink[8] = {};
            bool glyph = true;
            for (int py = 0; py < 8; py++)
                for (int px = 0; px < 8; px++) {
                    // This samples the centre of bitmap pixel (c*8+px): the odd numerator over
                    // twice the bitmap width lands halfway into its scaled span of aw.
                    int x = ax + ((c * 8 + px) * 2 + 1) * aw / (2 * BITMAP_WIDTH);
                    int y = ay + ((r * 8 + py) * 2 + 1) * ah / (2 * BITMAP_HEIGHT);
                    int colour = palette_index(shot.at(x, y));
                    // If any pixel is outside the palette, the cell counts as a picture and
                    // becomes "?".
                    glyph = glyph && colour >= 0;
                    if (colour > 0) ink[py] = static_cast<uint8_t>(ink[py] | 0x80 >> px);
                }
            int code = glyph ? code_of(ink) : -1;
            text += code >= 0 ? code_text(code) : "?";
        }
        text += '\n';
    }
    return text;
}


std::string panel_text(const Image& shot) {
    select_build(true);
    glyph_table_install();
    WindowLayout l = window_layout(shot.width, shot.height, true);
    std::string text;
    // A layout without a panel yields an empty string.
    if (!l.panel) return text;
    int cell = 8 * l.panel_scale;
    for (int r = 0; r < l.panel_rows; r++) {
        std::string line;
        for (int c = 0; c < l.panel_cols; c++) {
            uint8_t ink[8] = {};
            for (int py = 0; py < 8; py++)
                for (int px = 0; px < 8; px++)
                    if (palette_index(shot.at(l.panel_x + c * cell + px * l.panel_scale, r * cell + py * l.panel_scale)) > 0)
                        ink[py] = static_cast<uint8_t>(ink[py] | 0x80 >> px);
            int code = code_of(ink);
            line += code >= 0 ? code_text(code) : "?";
        }
        // Trailing blanks are cut; on an all-blank line npos+1 wraps to 0, leaving it empty.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}
