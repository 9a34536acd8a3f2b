// The side panel beside the 40 x 25 screen: the keys the game waits for now,
// the messages gone by and the map walked. It is made from what the console
// writes and what the map view shows, and the game never reads it; hosts with
// room beside the screen draw its text (console/host.h).
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/host.h"

constexpr size_t PANEL_MESSAGES = 400;  // the messages kept, newest last

struct PanelMessage {
    std::string text;
    int16_t level, y, x;  // where the player was when it was written
};

// What the map view showed of a side of a place.
enum Side : uint8_t { SIDE_UNSEEN, SIDE_OPEN, SIDE_DOOR, SIDE_WALL };
enum { NORTH_SIDE, WEST_SIDE, EAST_SIDE, SOUTH_SIDE };

struct PlaceSeen {
    bool walked = false;         // the player stood on it
    uint8_t side[4] = {};        // north, west, east, south
    char mark = 0;               // the feature shown there, 0 if none
};

struct Panel {
    bool waiting = false;           // for a key
    bool keys_due = false;          // the keys are yet to be read off the screen
    std::vector<std::string> keys;  // "f fight", one a key, while the game waits for one
    std::vector<std::string> expected;  // the keys the game says its prompt takes
    std::vector<std::string> notes;     // what the game tells, as the mark last saw it
    std::deque<PanelMessage> messages;
    uint64_t messages_kept = 0;  // all ever kept, those dropped since included
    std::map<int16_t, std::map<std::pair<int16_t, int16_t>, PlaceSeen>> levels;  // (y, x) on each level
    bool in_play = false;
    // The command table: keys and their words ("w north"; empty for one the panel leaves out).
    const char* command_keys = nullptr;
    const char* const* command_words = nullptr;
};

extern Panel panel;

// Called by the devices' start: nothing seen yet.
void panel_reset();
// Called by the play loop: a character made or read in goes into play (its
// map starts empty), and leaves it.
void panel_begin_play();
void panel_end_play();
void panel_set_commands(const char* keys, const char* const* words);
// The keys of the prompts that name none by a highlighted letter, given by
// the game before it asks and taken back (an empty list) after.
void panel_expect(std::vector<std::string> keys);

// Called by the console: a key wait begins (or a key is looked for, to end a
// tune) or has its key; a character lands
// on a screen row; rows of the message area are about to be blanked or to
// scroll out of it.
void panel_key_wait();
void panel_key_taken();
void panel_row_written(int row);
void panel_messages_leave(int top, int bottom);

// Called by the map view: the four sides of the player's place as drawn, the
// feature shown there (by a mark of one letter), a star on the neighbour (dy, dx).
void panel_saw_place(const uint8_t side[4]);
void panel_saw_feature(char mark);
void panel_saw_star(int dy, int dx);

// The panel's lines as panel_lines (console/host.h) gives them, made anew
// whatever was kept.
std::vector<std::string> panel_make_lines(int cols, int rows);
// A message as the panel writes it, after where it was written.
std::string panel_message_line(const PanelMessage& m);
// How many times panel_lines and panel_map_lines made their lines anew since
// the program started: what the hosts' frames cost, for the bench.
uint64_t panel_builds();
