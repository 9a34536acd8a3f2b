// A fresh game on the headless console for the combat tests, with every
// character written recorded in order.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"

struct Played {
    bool ended;        // the keys ran out inside
    std::string text;  // everything written, "\n" for new lines
};

// A character who neither is surprised nor falls easily.
inline void sturdy_character() {
    for (int16_t& s : gs.ch.stats) s = 10;
    gs.ch.stats[DEX] = 25;
    gs.ch.char_level = 1;
    gs.ch.hp = gs.ch.hp_max = 30000;
    gs.ch.dungeon_level = 1;
    gs.ch.pos_x = 39;
    gs.ch.pos_y = 11;
    gs.melee_over = 1;
}

inline void meet(int16_t kind, int16_t level, int16_t hp) {
    gs.monster_kind = kind;
    gs.monster_level = level;
    gs.monster_hp = hp;
}

// Starts a game with the script's keys, runs setup (which sets gs, the
// random state last) and then body.
template <typename Setup, typename Body>
Played play(const std::string& script, Setup setup, Body body) {
    EXPECT_TRUE(headless_begin(script));
    char* buffer = nullptr;
    size_t size = 0;
    headless.transcript = open_memstream(&buffer, &size);
    sturdy_character();
    setup();
    bool ended = run_to_end(body);
    std::fclose(headless.transcript);
    headless.transcript = nullptr;
    Played r{ended, std::string(buffer, size)};
    std::free(buffer);
    return r;
}

inline int count_of(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
    return n;
}

// The record is packed: its doubles are read by value, never bound to a reference.
inline double gold() { return gs.ch.gold; }
inline double experience() { return gs.ch.experience; }

inline bool has(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }
