#include "game/hooks.h"

#include "console/game_hooks.h"
#include "dungeon/map_view.h"
#include "game/random.h"

void install_game_hooks() { game_hooks = {rnd_set_seed, rnd_fraction, rnd, draw_player}; }
