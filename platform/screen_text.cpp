/*
 * Turns the console's cell codes into text: a code with a glyph becomes that glyph's UTF-8,
 * printable ASCII stays itself, 0 becomes a blank and anything else "?"; screen_text builds the
 * whole screen row by row.
 */
#include "platform/screen_text.h"

#include "console/host.h"

std::string code_text(int code) {
    if (const TextGlyph* g = text_glyph(code)) return g->utf8;
    if (code >= 32 && code < 127) return std::string(1, static_cast<char>(code));
    return code == 0 ? " " : "?";
}

std::string codes_text(const std::string& codes) {
    std::string s;
    for (char c : codes) s += code_text(static_cast<uint8_t>(c));
    return s;
}

// The same fallbacks as code_text; unicode chooses between the glyph's wide and plain forms.
wchar_t code_wide(int code, bool unicode) {
    if (const TextGlyph* g = text_glyph(code)) return unicode ? g->wide : g->plain;
    if (code >= 32 && code < 127) return static_cast<wchar_t>(code);
    return code == 0 ? L' ' : L'?';
}

std::string screen_text() {
    std::string s;
    for (int r = 0; r < SCREEN_ROWS; r++) {
        for (int c = 0; c < SCREEN_COLS; c++) s += code_text(screen_cell(r, c).code);
        s += '\n';
    }
    return s;
}
