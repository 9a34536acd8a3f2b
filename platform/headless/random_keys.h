// Random games for the headless console: keys drawn from a seed, the game's
// own keys most often, each after a random number of empty polls (mostly
// none, rarely enough for the idle time-out of the prompts).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

struct RandomKeys {
    std::vector<ScriptEvent> events;
    std::vector<std::string> names;  // the script name of each event's key
};

// The next number of a splitmix64 sequence.
uint64_t splitmix(uint64_t& x);
// The keys of game `game` of seed `seed`: `budget` keys, the same every time.
RandomKeys random_keys(uint64_t seed, uint64_t game, int budget);
// The keys as a dungeon_script script: "polls N" before those that wait, then "key NAME".
std::string keys_script(const RandomKeys& keys);
