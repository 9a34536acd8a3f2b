// The chronicle: a line for every end of a character, a death or a store,
// kept beside the character files and only ever added to. Nothing of it
// shows on the game's own screen, and nothing the game draws or asks
// changes for it.
#pragma once
#include <string>
#include <vector>

constexpr const char* CHRONICLE_FILE = "chronicle.txt";

// What may kill the character next, marked where the harm is done; the
// monster is the one fought (gs.monster_kind, gs.monster_level).
enum Harm : int {
    HARM_NONE,
    HARM_MONSTER,     // its blow or its fire
    HARM_DRAIN,       // a level drained by the monster fought
    HARM_LEVEL_LOST,  // experience lost below the first level's
    HARM_PIT,
    HARM_TRAP,  // a trapped treasure, chest or sword
    HARM_BOLT,  // the safe's electric bolt
    HARM_POISON,
    HARM_BACKFIRE,  // the character's own spell
    HARM_SWORD,     // q: it fell on its sword
};
void chronicle_harm(Harm harm);
// The character fell below the first level: drained there by the monster
// fought, or its experience lost some other way.
void chronicle_level_lost();

enum StoreWay : int { STORED_AT_INN, STORED_WITH_F4, STORED_AT_CLOSE };

// The program the lines name, with the game's version; set at start-up.
void chronicle_name_build(const char* program);

// The character in play has died (and no raise dead undid it), or was
// stored; each is written once a character in play.
void chronicle_death();
void chronicle_store(StoreWay way);
// A character comes into play: it may end once more.
void chronicle_begin();

struct ChronicleEntry {
    std::string date, build, end, name, how, place;
    int level = 0, depth = 0;
    double experience = 0, gold = 0;
};
// The ends as the file holds them, oldest first (those of its last
// megabyte at most); empty when there is no chronicle of this game's.
std::vector<ChronicleEntry> read_chronicle();
// The entries that are characters' best (not the demonstration's), by
// experience, most first; at most `n`.
std::vector<ChronicleEntry> best_characters(const std::vector<ChronicleEntry>& all, size_t n);
// The chronicle as a table for the terminal: the ends, then the best.
std::string chronicle_table();
