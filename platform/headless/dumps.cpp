/*
 * Prints the side panel line by line through `codes_text`, one newline per row.
 */
#include "platform/headless/dumps.h"

#include "console/host.h"
#include "platform/screen_text.h"

std::string panel_text() {
    std::string s;
    for (const std::string& line : panel_lines(PANEL_COLS, PANEL_ROWS)) s += codes_text(line) + "\n";
    return s;
}
