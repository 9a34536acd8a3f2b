// Everything the game writes from now on, as text ("\b" for a backspace).
// Start it after headless_begin, which resets the headless console.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless/headless.h"
#include "platform/screen_text.h"

struct Transcript {
    char* buf = nullptr;
    std::size_t size = 0;
    Transcript() { headless.transcript = open_memstream(&buf, &size); }
    ~Transcript() {
        std::fclose(headless.transcript);
        headless.transcript = nullptr;
        std::free(buf);
    }
    std::string text() {
        std::fflush(headless.transcript);
        return std::string(buf, size);
    }
};

// Row r, columns from..to, of a screen dump (the screen now by default).
inline std::string screen_cols(int r, int from, int to, const std::string& all = screen_text()) {
    std::size_t start = 0;
    for (int i = 0; i < r; i++) start = all.find('\n', start) + 1;
    return all.substr(start + from, to - from + 1);
}
