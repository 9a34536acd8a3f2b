#include "console/colour/logo.h"

#include "console/colour/glyphs.h"

namespace {
struct LogoLetter {
    char letter;
    int16_t code;
};

const LogoLetter LogoAlphabet[] = {
    {' ', ' '},
    {'z', GLYPH_BLOCK},
    {'x', GLYPH_WEDGE_UL},
    {'c', GLYPH_WEDGE_LR},
    {'v', GLYPH_HALF_LOW},
    {'b', GLYPH_WEDGE_UR},
    {'n', GLYPH_WEDGE_LL},
};
}  // namespace

// Stems are one cell wide; the arms of the K, the shoulders of the r and the
// round corners are wedges. The lower case stands on rows 2 to 6.
const char* const logo_rows[LOGO_ROWS] = {
    "z  cx             z",
    "z cx           z  z",
    "zcx   bzn zcz zzz zzn zznzn czn czn zcz",
    "zz      z zx   z  z z z z z z z z z zx",
    "zbn   czz z    z  z z z z z z z z z z",
    "z bn  z z z    z  z z z z z z z z z z",
    "z  bn bzz z    bz z z z z z bzx bzx z",
};

int16_t logo_cell(char letter) {
    for (const LogoLetter& l : LogoAlphabet)
        if (l.letter == letter) return l.code;
    return -1;
}
