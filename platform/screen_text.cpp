#include "platform/screen_text.h"

#include "console/colour/glyphs.h"
#include "console/mono/text_glyphs.h"

// The PC's block and double lines in either build; the colour build's own
// codes only in it.
static const TextGlyph* glyph(int code) {
    for (const TextGlyph& g : MONO_TEXT_GLYPHS)
        if (g.code == code) return &g;
    if (colour_build)
        for (const TextGlyph& g : COLOUR_TEXT_GLYPHS)
            if (g.code == code) return &g;
    return nullptr;
}

std::string code_text(int code) {
    if (const TextGlyph* g = glyph(code)) return g->utf8;
    if (code >= 32 && code < 127) return std::string(1, static_cast<char>(code));
    return code == 0 ? " " : "?";
}

std::string codes_text(const std::string& codes) {
    std::string s;
    for (char c : codes) s += code_text(static_cast<uint8_t>(c));
    return s;
}

wchar_t code_wide(int code, bool unicode) {
    if (const TextGlyph* g = glyph(code)) return unicode ? g->wide : g->plain;
    if (code >= 32 && code < 127) return static_cast<wchar_t>(code);
    return code == 0 ? L' ' : L'?';
}
