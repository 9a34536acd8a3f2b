/*
 * Draws the side panel into the window surface as rows of 8x8 glyph cells, enlarged by the
 * layout's scale, white on black. Each draw converts only the rows whose text differs from the
 * lines kept in `drawn`, unless `all` forces every row. The note set by side_panel_note replaces
 * the panel's last rows and marks the panel for the next draw even when nothing else changed.
 */
#include "platform/window/side_panel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/host.h"
#include "platform/frame_tracker.h"
#include "platform/window/colours.h"

namespace {
// Compared row by row with the new lines, so unchanged rows are skipped; replaced after each draw.
std::vector<std::string> drawn;  // the lines as the window shows them
std::vector<uint32_t> pixels;    // one row of cells being made
std::string note;
bool note_changed;

// The note in rows of `width`, broken between words where it is wider.
std::vector<std::string> note_rows(size_t width) {
    std::vector<std::string> rows;
    std::string rest = note;
    // Breaks at the last space at or before `width`. For example, "paused for now" at width 10
    // gives "paused for" and then "now". With no such space, or only one at 0, the word is cut at
    // `width`.
    while (rest.size() > width) {
        size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        rows.push_back(rest.substr(0, cut));
        // Drops the space at a word break so the next row does not start with it; a hard cut loses
        // no character.
        rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
    }
    rows.push_back(rest);
    return rows;
}
}  // namespace

void side_panel_note(const char* text) {
    note = text;
    note_changed = true;
}

void draw_side_panel(SDL_Window* window, SDL_Surface* s, const WindowLayout& layout, bool all) {
    if (!layout.panel) return;
    if (!frame_panel_changed() && !all && !note_changed) return;
    note_changed = false;
    std::vector<std::string> lines = panel_lines(layout.panel_cols, layout.panel_rows);
    if (!note.empty() && layout.panel_rows > 0 && layout.panel_cols > 0) {
        std::vector<std::string> rows = note_rows(static_cast<size_t>(layout.panel_cols));
        // Pads or trims the lines to the panel's rows so the note lands at the bottom; a note
        // taller than the panel keeps only its first rows.
        lines.resize(static_cast<size_t>(layout.panel_rows));
        size_t n = std::min(rows.size(), lines.size());
        std::copy(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n), lines.end() - static_cast<std::ptrdiff_t>(n));
    }
    int scale = layout.panel_scale, cell = 8 * scale, width = layout.panel_cols * cell;
    pixels.resize(static_cast<size_t>(width * cell));
    std::vector<SDL_Rect> rows;
    const std::string blank;
    for (size_t r = 0; r < static_cast<size_t>(layout.panel_rows); r++) {
        const std::string& text = r < lines.size() ? lines[r] : blank;
        if (!all && text == (r < drawn.size() ? drawn[r] : blank)) continue;
        std::fill(pixels.begin(), pixels.end(), PALETTE[0]);
        for (size_t i = 0; i < text.size(); i++) {
            const uint8_t* glyph = glyph_rows(static_cast<uint8_t>(text[i]));
            for (int py = 0; py < cell; py++)
                for (int px = 0; px < cell; px++)
                    if (glyph[py / scale] & (0x80 >> (px / scale)))
                        pixels[static_cast<size_t>(py * width) + i * static_cast<size_t>(cell) +
                               static_cast<size_t>(px)] = PALETTE[3];
        }
        SDL_Rect row = {layout.panel_x, static_cast<int>(r) * cell, width, cell};
        SDL_ConvertPixels(width, cell, ROW_FORMAT, pixels.data(), width * 4, s->format->format,
                          static_cast<uint8_t*>(s->pixels) + row.y * s->pitch + row.x * s->format->BytesPerPixel,
                          s->pitch);
        rows.push_back(row);
    }
    drawn = lines;
    // With `all`, the caller shows the whole surface itself, so no rows are updated here.
    if (!all && !rows.empty()) SDL_UpdateWindowSurfaceRects(window, rows.data(), static_cast<int>(rows.size()));
}
