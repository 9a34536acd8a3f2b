// The monochrome build draws its walls and doors with the display's own font:
// the PC's block and double lines, here as text.
#pragma once
#include "console/host.h"

constexpr int MONO_TEXT_GLYPH_CODES = 3;
extern const TextGlyph MONO_TEXT_GLYPHS[MONO_TEXT_GLYPH_CODES];
