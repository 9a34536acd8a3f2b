// Writes the character file of a hero that nothing on the first level can
// kill or send astray, for tests that play through real time, where the time
// between keys decides every chance:
//
//   make_hero NAME [LEVEL EXPERIENCE]
//                       writes NAME's file in the current directory; of
//                       level 10 with 600000 experience unless given
//
// The hero stands at the start place, on the stairway to the inn. Its elven
// cloak hides it from every monster it does not approach; should one come all
// the same, its sword kills it with the first blow, its armor and shield
// stop every blow of the first levels, and a dragon's fire takes far less
// than it gains in a turn. Its boots keep it out of every pit. Its ring of
// regeneration gains it 1000 hit points a turn, for thirty turns before it
// reaches its maximum, so that the panel shows every turn taken.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/char_file.h"
#include "game/state.h"

int main(int argc, char** argv) {
    if ((argc != 2 && argc != 4) || std::strlen(argv[1]) >= NAME_SIZE) {
        std::fprintf(stderr, "usage: make_hero NAME [LEVEL EXPERIENCE]\n");
        return 2;
    }
    CharacterRecord& hero = gs.ch;
    std::strcpy(hero.char_name, argv[1]);
    for (int16_t& stat : hero.stats) stat = 18;
    hero.char_level = 10;
    hero.experience = 600000.0;  // between the thresholds of levels 9 and 10: the level stays
    if (argc == 4) {
        hero.char_level = static_cast<int16_t>(std::atoi(argv[2]));
        hero.experience = std::atof(argv[3]);
    }
    hero.hp = 1000;
    hero.hp_max = 31000;  // with a turn's 1000 still below the 16-bit limit
    hero.pos_x = 39;
    hero.pos_y = 11;
    hero.dungeon_level = 1;
    hero.spell_units = hero.spell_units_max = 100;
    hero.items[SWORD] = 100;
    hero.items[ARMOR] = hero.items[SHIELD] = 50;
    hero.items[ELVEN_CLOAK] = 100;
    hero.items[ELVEN_BOOTS] = 50;
    hero.items[RING_REGENERATION] = 1000;
    std::string file = make_file_name(hero.char_name);
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || std::fwrite(&hero, sizeof hero, 1, out) != 1 || std::fclose(out) != 0) {
        std::perror(file.c_str());
        return 1;
    }
    return 0;
}
