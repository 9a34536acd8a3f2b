// Many whole games on one host, for the tests and benches that watch what a
// host is given over them: the golden games of a build and random ones.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct Backend;

// Plays every golden game of a build (tests/golden, or tests/golden/colour,
// under `source`), then `random_games` random games of `keys` keys from
// `seed`, each on `host` (a back end built on headless_backend) in a scratch
// directory of its own, the colour build's with the test pictures. `played`
// is told after each game whether it was a golden one. False, with the
// reason, for a golden game whose script cannot be read.
bool play_game_set(const std::filesystem::path& source, bool colour, const Backend* host, uint64_t seed,
                   int random_games, int keys, const std::function<void(bool golden)>& played, std::string* error);
