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
#include <fstream>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/panel/panel.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/headless/random_keys.h"
#include "platform/frame_tracker.h"
#include "platform/headless/scratch_dir.h"
#include "platform/layout.h"

namespace fs = std::filesystem;

namespace {

// The window opened on a desktop of 1920 x 1080, its panel beside the picture.
const WindowLayout WINDOW = window_layout(1920, 960, true);
constexpr int PAGE_MAP_COLS = 44, PAGE_MAP_ROWS = 32;

bool page;  // the page's frames, else the window's
uint64_t frames, host_builds;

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

Totals play(std::vector<ScriptEvent> events, bool colour, const fs::path& source) {
    Backend host = headless_backend;
    host.present = present;
    ScratchDir scratch{"panel-builds", fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp"};
    if (colour)
        for (const auto& e : fs::directory_iterator(source / "tests" / "pictures"))
            if (e.path().extension() == ".i4n") fs::copy_file(e.path(), fs::path(scratch.dir) / e.path().filename());
    frames = host_builds = 0;
    uint64_t made = panel_builds();
    run_events(std::move(events), &host, colour);
    Totals t;
    for (size_t i = 0; i < headless.next && i < headless.events.size(); i++)
        t.keys += headless.events[i].kind == ScriptEvent::KEY;
    t.frames = frames;
    t.host_builds = host_builds;
    t.made = panel_builds() - made;
    return t;
}

void add(Totals& to, const Totals& t) {
    to.keys += t.keys;
    to.frames += t.frames;
    to.host_builds += t.host_builds;
    to.made += t.made;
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
    for (bool as_page : {false, true}) {
        page = as_page;
        Totals golden, random;
        for (bool colour : {false, true}) {
            for (const auto& e : fs::directory_iterator(source / "tests" / "golden" / (colour ? "colour" : ""))) {
                if (e.path().extension() != ".keys") continue;
                std::ifstream keys(e.path());
                std::vector<ScriptEvent> events;
                std::string error;
                if (!parse_script(keys, colour, &events, &error)) {
                    std::fprintf(stderr, "%s: %s\n", e.path().c_str(), error.c_str());
                    return 1;
                }
                add(golden, play(std::move(events), colour, source));
            }
            for (uint64_t game = 0; game < 10; game++) add(random, play(random_keys(11, game, 5000).events, colour, source));
        }
        report("golden games", golden);
        report("random games, 5000 keys", random);
    }
}
