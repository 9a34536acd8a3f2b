// How often the hosts build the side panel's text: the golden games and long
// random games of both builds played headless, each frame doing for the
// panel what the window and the page do at theirs. Per key the game read: the
// frames shown, the panel's text built by the host (when the panel's mark
// has moved), and the panel's lines made anew.
//
//   bench_panel_builds [SOURCE_DIR]   (default: the tree it was built from)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "console/backend.h"
#include "console/panel/panel.h"
#include "platform/frame_tracker.h"
#include "platform/headless/game_sets.h"
#include "platform/headless/headless.h"
#include "platform/layout.h"

namespace fs = std::filesystem;

namespace {

// The window opened on a desktop of 1920 x 1080, its panel beside the picture.
const WindowLayout WINDOW = window_layout(1920, 960, true);
constexpr int PAGE_MAP_COLS = 44, PAGE_MAP_ROWS = 32;

bool page;  // the page's frames, else the window's
uint64_t frames, host_builds, made_before;

// The window draws the panel's whole lines, the page its keys and its map.
void present() {
    headless_backend.present();
    frames++;
    if (!frame_panel_changed()) return;
    host_builds++;
    if (page) {
        panel_keys();
        panel_map_lines(PAGE_MAP_COLS, PAGE_MAP_ROWS);
    } else {
        panel_lines(WINDOW.panel_cols, WINDOW.panel_rows);
    }
}

struct Totals {
    uint64_t keys = 0, frames = 0, host_builds = 0, made = 0;
};

// The game just played, added to `to`.
void add_game(Totals& to) {
    for (size_t i = 0; i < headless.next && i < headless.events.size(); i++)
        to.keys += headless.events[i].kind == ScriptEvent::KEY;
    to.frames += frames;
    to.host_builds += host_builds;
    to.made += panel_builds() - made_before;
    frames = host_builds = 0;
    made_before = panel_builds();
}

void report(const char* what, const Totals& t) {
    double keys = static_cast<double>(t.keys ? t.keys : 1);
    std::printf("%-8s %-26s %7llu keys  %5.2f frames  %5.2f host builds  %5.2f lines made  a key\n",
                page ? "page" : "window", what, static_cast<unsigned long long>(t.keys),
                static_cast<double>(t.frames) / keys, static_cast<double>(t.host_builds) / keys,
                static_cast<double>(t.made) / keys);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path source = argc > 1 ? fs::absolute(argv[1]) : fs::path(KARTH_SOURCE_DIR);
    Backend host = headless_backend;
    host.present = present;
    for (bool as_page : {false, true}) {
        page = as_page;
        Totals golden, random;
        for (bool colour : {false, true}) {
            made_before = panel_builds();
            std::string error;
            if (!play_game_set(source, colour, &host, 11, 10, 5000, [&](bool g) { add_game(g ? golden : random); },
                               &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        }
        report("golden games", golden);
        report("random games, 5000 keys", random);
    }
}
