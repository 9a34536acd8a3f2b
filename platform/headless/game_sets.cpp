/*
 * Plays a build's golden key scripts and then seeded random games, each through `run_events` on
 * the given host. `play` gives each game a scratch directory, with the test pictures copied in for
 * colour. `play_game_set` stops at the first golden script that will not parse and calls `played`
 * after every game.
 */
#include "platform/headless/game_sets.h"

#include <fstream>
#include <utility>
#include <vector>

#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/headless/random_keys.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

void play(std::vector<ScriptEvent> events, const fs::path& source, bool colour, const Backend* host) {
    // The game syncs the files it stores: in memory that costs nothing.
    ScratchDir scratch{"games", fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp"};
    if (colour)
        for (const auto& e : fs::directory_iterator(source / "tests" / "pictures"))
            if (e.path().extension() == ".i4n") fs::copy_file(e.path(), fs::path(scratch.dir) / e.path().filename());
    run_events(std::move(events), host, colour);
}

}  // namespace

bool play_game_set(const fs::path& source, bool colour, const Backend* host, uint64_t seed, int random_games,
                   int keys, const std::function<void(bool golden)>& played, std::string* error) {
    // Monochrome golden games live directly in tests/golden. `directory_iterator` gives no fixed
    // order, so their order may vary.
    for (const auto& e : fs::directory_iterator(source / "tests" / "golden" / (colour ? "colour" : ""))) {
        if (e.path().extension() != ".keys") continue;
        std::ifstream script(e.path());
        std::vector<ScriptEvent> events;
        if (!parse_script(script, colour, &events, error)) {
            *error = e.path().string() + ": " + *error;
            return false;
        }
        play(std::move(events), source, colour, host);
        played(true);
    }
    for (int game = 0; game < random_games; game++) {
        // Each random game is made from the same seed and its own index.
        play(random_keys(seed, static_cast<uint64_t>(game), keys).events, source, colour, host);
        played(false);
    }
    return true;
}
