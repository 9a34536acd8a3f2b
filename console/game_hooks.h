// What the console takes from the game it runs, besides the state record:
// the random generator that its waits and sounds draw from, the drawing of
// the player, and what the side panel tells of the game. The game sets them
// at start-up (install_game_hooks); until then the waits and sounds draw
// nothing, no player is drawn and the panel tells nothing of the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GameHooks {
    void (*seed_random)(int32_t seed);
    double (*random_fraction)();
    int16_t (*random_up_to)(int16_t n);  // 1..n
    void (*draw_player)();
    // The lines the panel shows of the game now (the next level's threshold,
    // the monster fought, the chronicle at the title menu, the characters
    // stored at the read prompt): asked at every frame, so cheap.
    void (*panel_notes)(std::vector<std::string>& lines);
};

extern GameHooks game_hooks;
