#include "console/mono/text_glyphs.h"

const TextGlyph MONO_TEXT_GLYPHS[MONO_TEXT_GLYPH_CODES] = {
    {219, "\u2588", L'\u2588', L'#'},
    {205, "\u2550", L'\u2550', L'='},
    {186, "\u2551", L'\u2551', L'|'},
};
