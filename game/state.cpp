/*
 * Holds the one game record gs and the name tables indexed by the enums of state.h, together with
 * add_timer, which lengthens an effect timer.
 */
#include "game/state.h"

#include "console/screen.h"
#include "dungeon/map_view.h"
#include "game/random.h"

GameState gs;

const char* const stat_name[NUM_STATS] = {"STR", "INT", "WIS", "CON", "DEX", "CHR"};

const char* const item_name[NUM_ITEMS] = {
    "sword", "armor", "shield", "elven cloak", "elven boots", "ring of regeneration",
    "ring of protection", "scroll of rescue", "potion of healing", "potion of strength"};

const char* const item_short_name[NUM_ITEMS] = {
    "sword", "armor", "shield", "elvn clk", "elvn bts", "ring reg",
    "ring prot", "scrl resc", "pot heal", "pot strg"};

const char* const timer_code[NUM_TIMERS] = {"STRG", "DTRP", "LGHT", "PROT", "LEVT", "INVS",
                                            "FEAR", "ASTW", "TMST", "RSED", "DRNK"};

void add_timer(int t, int16_t n) {
    // start_turn lets timers fall below zero. Clearing first means that a timer at -7 given n = 20
    // ends at 6..25, not at -1..18.
    if (gs.ch.timers[t] < 0) gs.ch.timers[t] = 0;
    int16_t more = static_cast<int16_t>(rnd(n) + 5);
    gs.ch.timers[t] = static_cast<int16_t>(gs.ch.timers[t] + more);
    draw_effect_names();
    con_clear_messages();
}
