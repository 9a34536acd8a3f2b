#include "console/title.h"

#include "console/screen.h"

void title_screen() {
    con_clear_screen();
    con_puts("\n\n");
    con_set_color(1);
    con_puts("\n\n                K a r t h m o o r\n\n\n");
    con_set_color(3);
    con_puts("\n\n");
    con_puts("            version 5.03 PC-BW\n\n");
    con_puts("\n\n\n\n\n");
}
