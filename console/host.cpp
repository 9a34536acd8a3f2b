// What the hosts read of the console (console/host.h), from where it keeps it.
#include "console/host.h"

#include <algorithm>

#include "console/colour/bitmap.h"
#include "console/colour/glyphs.h"
#include "console/keyboard.h"
#include "console/mono/text_glyphs.h"
#include "console/panel/panel.h"
#include "console/screen.h"

int32_t ticks_counted() { return tick_count; }

bool colour_build_selected() { return colour_build; }

bool keys_being_discarded() { return discarding_keys; }

ScreenCell screen_cell(int row, int col) { return screen.cells[row][col]; }

void screen_cursor(int* row, int* col) {
    *row = screen.row;
    *col = screen.col;
}

const TextGlyph* text_glyph(int code) {
    for (const TextGlyph& g : MONO_TEXT_GLYPHS)
        if (g.code == code) return &g;
    if (colour_build)
        for (const TextGlyph& g : COLOUR_TEXT_GLYPHS)
            if (g.code == code) return &g;
    return nullptr;
}

const uint8_t* bitmap_image() { return video_memory; }

uint64_t panel_messages_kept() { return panel.messages_kept; }

// A count taken before the panel started again is larger than its own: the
// difference wraps round, to all it holds.
std::vector<std::string> panel_messages_since(uint64_t kept) {
    size_t held = panel.messages.size();
    size_t fresh = static_cast<size_t>(std::min<uint64_t>(panel.messages_kept - kept, held));
    std::vector<std::string> lines;
    for (size_t i = held - fresh; i < held; i++) lines.push_back(panel_message_line(panel.messages[i]));
    return lines;
}
