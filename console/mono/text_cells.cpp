#include "console/mono/text_cells.h"

wchar_t text_cell_char(int code, bool unicode) {
    if (code == 219) return unicode ? L'\u2588' : L'#';
    if (code == 205) return unicode ? L'\u2550' : L'=';
    if (code == 186) return unicode ? L'\u2551' : L'|';
    if (code >= 32 && code < 127) return static_cast<wchar_t>(code);
    if (code == 0) return L' ';
    return L'?';
}
