// How long the dungeon takes to compute: the refresh of every turn, and the
// Cells of whole levels.
#include <chrono>
#include <cstdio>

#include "dungeon/generator.h"
#include "game/state.h"

template <typename F>
static double seconds(F f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int main() {
    set_generator_parameters();
    unsigned sink = 0;
    constexpr int REFRESHES = 1000000;
    double t = seconds([&] {
        for (int i = 0; i < REFRESHES; i++) {
            refresh_neighbourhood(static_cast<int16_t>(1 + i % 50), static_cast<int16_t>(i % 200),
                                  static_cast<int16_t>(i / 200 % 200));
            sink += gs.neighbourhood[5];
        }
    });
    std::printf("refresh_neighbourhood: %.1f ns each\n", t / REFRESHES * 1e9);
    t = seconds([&] {
        for (int16_t level = 1; level <= 51; level++)
            for (int16_t y = 0; y <= 200; y++)
                for (int16_t x = 0; x <= 200; x++) sink += cell_at(level, y, x);
    });
    std::printf("cells of all 51 levels: %.2f ms\n", t * 1e3);
    return sink == 0xFFFFFFFF;  // keeps the work from being optimised away
}
