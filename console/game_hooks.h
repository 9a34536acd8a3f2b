// What the console takes from the game it runs, besides the state record:
// the random generator that its waits and sounds draw from, and the drawing
// of the player. The game sets them at start-up (install_game_hooks); until
// then the waits and sounds draw nothing and no player is drawn.
#pragma once
#include <cstdint>

struct GameHooks {
    void (*seed_random)(int32_t seed);
    double (*random_fraction)();
    int16_t (*random_up_to)(int16_t n);  // 1..n
    void (*draw_player)();
};

extern GameHooks game_hooks;
