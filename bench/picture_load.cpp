// How long the colour build takes to load the whole picture set once: every
// picture in the folder named, read from its file as the game loads it (the
// key discard after each load and the evictions when the 36 slots are full
// included). Run by bench/picture_load.sh; the aim is under 20 ms in all.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/pictures/picture_common.h"
#include "platform/headless/driver.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_picture_load FOLDER\n");
        return 2;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".i4n") names.push_back(entry.path().stem().string());
    if (names.empty() || !headless_begin("", true)) {
        std::fprintf(stderr, "bench_picture_load: no pictures in %s\n", argv[1]);
        return 2;
    }
    picture_folder = argv[1];
    std::vector<double> runs;
    for (int run = 0; run < 50; run++) {
        pictures_init();  // empties every slot, so each load reads its file
        auto start = std::chrono::steady_clock::now();
        for (const std::string& name : names) {
            int16_t h = load_picture(name.c_str());
            if (h < 0) {
                std::fprintf(stderr, "bench_picture_load: %s does not load\n", name.c_str());
                return 1;
            }
            picture_release(h);  // as the game lets go of each; the oldest are evicted for the rest
        }
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%zu pictures loaded once: median %.2f ms, slowest %.2f ms of 50 runs (aim: under 20 ms)\n",
                names.size(), runs[runs.size() / 2], runs.back());
    return 0;
}
