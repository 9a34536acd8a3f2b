// What making the side panel costs in long games: random games of both
// builds played headless, the panel's whole text made at every frame shown
// (as the window and the page once did), timed. Prints microseconds a key.
//
//   bench_panel_cost [GAMES [KEYS]]   (default: 6 games of 20000 keys)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console/backend.h"
#include "console/panel/panel.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/headless/random_keys.h"

namespace {

// The window's panel on a 1920 x 1080 desktop: 39 columns of 60 rows.
constexpr int COLS = 39, ROWS = 60;
std::chrono::nanoseconds spent{};

void present() {
    headless_backend.present();
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> lines = panel_make_lines(COLS, ROWS);
    spent += std::chrono::steady_clock::now() - start;
}

}  // namespace

int main(int argc, char** argv) {
    int games = argc > 1 ? std::atoi(argv[1]) : 6;
    int budget = argc > 2 ? std::atoi(argv[2]) : 20000;
    Backend host = headless_backend;
    host.present = present;
    uint64_t keys = 0;
    for (int game = 0; game < games; game++) {
        RandomKeys random = random_keys(1, static_cast<uint64_t>(game), budget);
        for (const ScriptEvent& e : random.events) keys += e.kind == ScriptEvent::KEY;
        run_events(random.events, &host, game % 2 == 1);
    }
    std::printf("%llu keys, %.1f us of panel making a key\n", static_cast<unsigned long long>(keys),
                static_cast<double>(spent.count()) / 1e3 / static_cast<double>(keys ? keys : 1));
}
