#include "console/title.h"

#include "console/colour/logo.h"
#include "console/screen.h"

void logo_row(const char* row) {
    for (const char* letter = row; *letter; letter++) {
        int16_t code = logo_cell(*letter);
        if (code >= 0) con_putc(code);
    }
    con_putc(10);
}

// The monochrome build spaces the letters of the title out on one line; the
// colour build draws the logo in cyan.
void title_screen() {
    con_clear_screen();
    con_puts("\n\n");
    con_set_color(1);
    if (colour_build) {
        for (const char* row : logo_rows) logo_row(row);
    } else {
        con_puts("\n\n                K a r t h m o o r\n\n\n");
    }
    con_set_color(3);
    con_puts("\n\n");
    con_puts(colour_build ? "            version 5.03 PC-COL\n\n" : "            version 5.03 PC-BW\n\n");
    con_puts("\n\n\n\n\n");
}
