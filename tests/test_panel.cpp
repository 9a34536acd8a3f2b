#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/panel/panel.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/game_sets.h"
#include "platform/headless/headless.h"

// Branwen made as in the golden first descent, kept on level 1 at the start
// place (39, 11), a stairway, where the prompt for the next command waits.
static const std::string NEW_GAME =
    "key s\nkey space\nkey enter\ntype Bram\nkey bs\ntype nwen\nkey enter\nkey s\n";
// From there to the kobold south of (40, 11) and the blow that kills it.
static const std::string TO_THE_KOBOLD = "key w\nkey d\nkey x\nkey a\nkey h\nkey space\nkey p\npolls 9500\nkey x\n";
// The jewels taken, back to the stairway and down it.
static const std::string DOWN_THE_STAIRS = "key enter\nkey w\nkey w\npolls 100\nkey a\nkey x\nkey d\n";

static std::vector<std::string> dumps(const std::string& output) {
    std::vector<std::string> parts(1);
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line == "--") {
            parts.emplace_back();
            continue;
        }
        parts.back() += line + "\n";
    }
    parts.pop_back();
    return parts;
}

static int field(const std::string& state, const std::string& name) {
    size_t at = state.find("\n" + name + " ");
    return at == std::string::npos ? -1 : std::stoi(state.substr(at + name.size() + 2));
}

static std::set<std::pair<int16_t, int16_t>> walked_on(int16_t level) {
    std::set<std::pair<int16_t, int16_t>> places;
    for (const auto& [place, seen] : panel.levels[level])
        if (seen.walked) places.insert(place);
    return places;
}

// The line after a heading of a panel dump.
static std::string after(const std::string& dump, const std::string& heading) {
    size_t at = dump.find(heading + "\n");
    if (at == std::string::npos) return "(no " + heading + ")";
    size_t from = at + heading.size() + 1;
    return dump.substr(from, dump.find('\n', from) - from);
}

TEST(Panel, MapHoldsThePlacesWalkedAndNothingElse) {
    // Ten steps north of the start place, each to a place not walked before,
    // where nothing is met; a state after each.
    std::string script = NEW_GAME + "state\n";
    const struct {
        int polls;
        char key;
    } steps[] = {{0, 'w'}, {0, 'w'}, {0, 'd'}, {30, 'd'}, {30, 'w'}, {60, 'w'}, {60, 'a'}, {0, 'w'}, {30, 'd'}, {0, 'd'}};
    for (const auto& s : steps)
        script += (s.polls ? "polls " + std::to_string(s.polls) + "\n" : "") + "key " + s.key + "\nstate\n";
    DriverResult r = run_script_text(script);
    ASSERT_EQ(r.status, 0) << r.error;
    std::vector<std::string> states = dumps(r.output);
    ASSERT_EQ(states.size(), 11u);
    std::set<std::pair<int16_t, int16_t>> stood;
    for (size_t i = 0; i < states.size(); i++) {
        int y = field(states[i], "pos_y"), x = field(states[i], "pos_x");
        ASSERT_EQ(field(states[i], "dungeon_level"), 1);
        if (i > 0) {
            EXPECT_NE(std::make_pair(y, x), std::make_pair(field(states[i - 1], "pos_y"), field(states[i - 1], "pos_x")))
                << "step " << i << " was not taken";
        }
        stood.insert({static_cast<int16_t>(y), static_cast<int16_t>(x)});
    }
    EXPECT_EQ(walked_on(1), stood);
    EXPECT_EQ(panel.levels[1].size(), stood.size());  // no light: no star beside the walk
    EXPECT_EQ(panel.levels.size(), 1u);
    // The start place as the map view draws it: its east side a wall, the
    // others open; its north neighbour's south side, seen from there, agrees.
    const PlaceSeen& start = panel.levels[1][{11, 39}];
    EXPECT_EQ(start.side[EAST_SIDE], SIDE_WALL);
    EXPECT_EQ(start.side[NORTH_SIDE], SIDE_OPEN);
    EXPECT_EQ(start.side[WEST_SIDE], SIDE_OPEN);
    EXPECT_EQ(start.side[SOUTH_SIDE], SIDE_OPEN);
    EXPECT_EQ(start.mark, '^');  // a stairway up, and one down
}

TEST(Panel, MessagesKeepAFightInOrder) {
    DriverResult r = run_script_text(NEW_GAME + TO_THE_KOBOLD + "key f\nkey enter\npanel\n");
    ASSERT_EQ(r.status, 0) << r.error;
    const std::vector<std::string> fight = {"you have encountered a level 2 kobold", "it missed...",
                                            "press fight, cast, or evade:fight", "you do 4 points damage",
                                            "it died...", "you gain 40 experience points"};
    std::vector<std::string> kept;
    for (const PanelMessage& m : panel.messages) kept.push_back(m.text);
    auto at = std::search(kept.begin(), kept.end(), fight.begin(), fight.end());
    ASSERT_NE(at, kept.end()) << testing::PrintToString(kept);
    // Each written where the fight was, at (40, 12) on level 1.
    for (auto m = panel.messages.begin() + (at - kept.begin()); m->text != fight.back(); m++)
        EXPECT_EQ(panel_message_line(*m).substr(0, 9), "L1 40,12 ") << m->text;
    // The prompt "->" is no message, nor a walk's echoes ("->NORTH"), left to
    // the map; a flashing "NO" is gone before it could be kept.
    for (const std::string& text : kept) {
        EXPECT_NE(text.rfind("->", 0), 0u) << text;
        EXPECT_NE(text, "NORTH");
        EXPECT_EQ(text.find("NO"), std::string::npos) << text;
    }
    // The panel dump shows the newest: the jewels taken.
    EXPECT_NE(r.output.find("L1 40,12 it's worth 484 gold"), std::string::npos) << r.output;
    // On a narrow panel the messages run on into lines of their own; none
    // is shown by its tail alone, however many rows the panel has.
    for (int rows = 16; rows < 40; rows++) {
        std::vector<std::string> lines = panel_make_lines(14, rows);
        auto heading = std::find(lines.begin(), lines.end(), "messages:");
        ASSERT_NE(heading, lines.end());
        ASSERT_NE(heading + 1, lines.end());
        EXPECT_EQ(heading[1].substr(0, 1), "L") << rows << " rows: " << testing::PrintToString(lines);
    }
}

TEST(Panel, KeysNameWhatThePromptTakes) {
    const struct {
        std::string keys, line;
    } cases[] = {
        {"", "S Start  R Read  E Exit"},  // the title menu, its tune playing
        {NEW_GAME + TO_THE_KOBOLD, "f fight  c cast  e evade"},
        {NEW_GAME + TO_THE_KOBOLD + "key f\nkey enter\nkey w\nkey w\npolls 100\nkey a\nkey x\n",
         "u up  d down  s stay"},  // the stairway at the start place; "light" is no key
        {NEW_GAME, "w north  a west  d east  x south  s stay  F1 rescue"},  // "->", the table goes on
        // Prompts that highlight no key: the game names them, or "<ret> to".
        {NEW_GAME + TO_THE_KOBOLD + "key f\n", "Enter pick up  any other key: no"},
        {NEW_GAME + "key q\nkey y\n", "n no: the game ends  any other key: yes"},
        {"key s\nkey enter\n", "type a name  Backspace corrects  Enter takes it"},
        {"key r\n", "type the name as stored  Backspace corrects"},
    };
    for (const auto& c : cases) {
        DriverResult r = run_script_text(c.keys + "panel\n");
        ASSERT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(after(r.output, "keys now:"), c.line) << r.output;
    }
}

// At 80 columns the panel has 38: every key of the command prompt is there,
// and a message runs on into the next line at a space, never inside a word.
TEST(Panel, EveryKeyAndWholeWordsAtEightyColumns) {
    DriverResult r = run_script_text(NEW_GAME + TO_THE_KOBOLD + "key f\nkey enter\n");
    ASSERT_EQ(r.status, 0) << r.error;
    std::vector<std::string> lines = panel_make_lines(38, 25);
    std::string shown;
    for (const std::string& line : lines) shown += line + "\n";
    for (const std::string& key : panel_keys()) EXPECT_NE(shown.find(key), std::string::npos) << key << "\n" << shown;
    std::set<std::string> words;
    for (const PanelMessage& m : panel.messages) {
        std::istringstream in(panel_message_line(m));
        for (std::string w; in >> w;) words.insert(w);
    }
    auto heading = std::find(lines.begin(), lines.end(), "messages:");
    ASSERT_NE(heading, lines.end());
    for (auto line = heading + 1; line != lines.end() && line->rfind("level ", 0) != 0; ++line) {
        std::istringstream in(*line);
        for (std::string w; in >> w;) EXPECT_TRUE(words.count(w)) << "\"" << w << "\" in\n" << shown;
    }
}

// In play the panel tells the next level's threshold, and in a fight the
// monster as the game named it.
TEST(Panel, TellsTheNextLevelAndTheMonsterFought) {
    DriverResult r = run_script_text(NEW_GAME + "panel\n" + TO_THE_KOBOLD + "panel\nkey f\npanel\n");
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_NE(r.output.find("next level at 2000 experience (now 0)\n\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("next level at 2000 experience (now 0)\nfighting: kobold of level 2\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("next level at 2000 experience (now 40)\n"), std::string::npos) << r.output;
}

TEST(Panel, LevelChangeShowsTheNewMapAndKeepsTheOld) {
    DriverResult r = run_script_text(NEW_GAME + TO_THE_KOBOLD + "key f\n" + DOWN_THE_STAIRS + "panel\nkey u\npanel\n");
    ASSERT_EQ(r.status, 0) << r.error;
    std::vector<std::string> panels = dumps(r.output);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_NE(panels[0].find("level 2 map: this run only, not stored"), std::string::npos) << panels[0];
    EXPECT_NE(panels[1].find("level 1 map: this run only, not stored"), std::string::npos) << panels[1];
    std::set<std::pair<int16_t, int16_t>> level1 = {{11, 39}, {10, 39}, {10, 40}, {11, 40}, {12, 40}};
    EXPECT_EQ(walked_on(1), level1);
    EXPECT_EQ(walked_on(2), (std::set<std::pair<int16_t, int16_t>>{{11, 39}}));
    // Back on level 1 the map shows the walk again: the player at the
    // start place, the places walked east and north of it.
    std::string map = panels[1].substr(panels[1].find("level 1 map"));
    EXPECT_EQ(std::count(map.begin(), map.end(), 'X'), 1) << map;
    EXPECT_EQ(std::count(map.begin(), map.end(), '.'), 4) << map;
}

// What the map view tells the panel at every step is mostly known already:
// only what is new moves the mark, and so does a step, told or not.
TEST(Panel, MarkMovesForWhatIsNewAlone) {
    panel_reset();
    panel_begin_play();
    const uint8_t walled[4] = {SIDE_WALL, SIDE_OPEN, SIDE_OPEN, SIDE_DOOR};
    const uint8_t opened[4] = {SIDE_WALL, SIDE_OPEN, SIDE_OPEN, SIDE_OPEN};
    const struct {
        const char* what;
        std::function<void()> act;
        bool moves;
    } cases[] = {
        {"a place first seen", [&] { panel_saw_place(walled); }, true},
        {"the same place again", [&] { panel_saw_place(walled); }, false},
        {"its door gone", [&] { panel_saw_place(opened); }, true},
        {"no feature", [] { panel_saw_feature(' '); }, false},
        {"a stairway", [] { panel_saw_feature('^'); }, true},
        {"the stairway again", [] { panel_saw_feature('^'); }, false},
        {"a star beside", [] { panel_saw_star(0, 1); }, true},
        {"the star again", [] { panel_saw_star(0, 1); }, false},
        {"a star on the stairway", [] { panel_saw_star(0, 0); }, false},
        {"a step east", [] { gs.ch.pos_x++; }, true},
        {"nothing", [] {}, false},
    };
    for (const auto& c : cases) {
        uint64_t before = panel_mark();
        c.act();
        EXPECT_EQ(panel_mark() != before, c.moves) << c.what;
    }
}

namespace {
// A host that shows the panel, as the window does, at every frame: what it
// is given is compared with the panel made anew; and while the mark stands,
// the panel made anew is what it was at the frame before, at the window's
// size and at one tall and wide enough for the page's map, with the keys and
// the messages the page is given.
int frames, stale, unmarked;
std::string first_stale, first_unmarked;
bool marked;
uint64_t last_mark;
std::vector<std::string> last_seen;
void present_with_panel() {
    headless_backend.present();
    frames++;
    uint64_t mark = panel_mark();
    const std::vector<std::string>& shown = panel_lines(44, 40);
    std::vector<std::string> anew = panel_make_lines(44, 40);
    if (shown != anew && stale++ == 0)
        first_stale = "shown:\n" + testing::PrintToString(shown) + "\nmade anew:\n" + testing::PrintToString(anew);
    std::vector<std::string> seen = panel_make_lines(60, 100);
    seen.insert(seen.end(), anew.begin(), anew.end());
    seen.insert(seen.end(), panel_keys().begin(), panel_keys().end());
    seen.push_back(std::to_string(panel.messages_kept));
    if (marked && mark == last_mark && seen != last_seen && unmarked++ == 0)
        first_unmarked = "before:\n" + testing::PrintToString(last_seen) + "\nnow:\n" + testing::PrintToString(seen);
    marked = true;
    last_mark = mark;
    last_seen = std::move(seen);
}
}  // namespace

// The lines the hosts are given are kept from one frame to the next while
// nothing they are made from changes, and the mark moves whenever anything
// does: never once stale, in the golden games and in random ones of both
// builds.
TEST(Panel, LinesKeptBetweenFramesAreTheLinesMadeAnew) {
    Backend host = headless_backend;
    host.present = present_with_panel;
    frames = stale = unmarked = 0;
    marked = false;
    for (bool colour : {false, true}) {
        std::string error;
        ASSERT_TRUE(play_game_set(KARTH_SOURCE_DIR, colour, &host, 7, 40, 300, [](bool) {}, &error)) << error;
    }
    EXPECT_EQ(stale, 0) << "of " << frames << " frames; the first:\n" << first_stale;
    EXPECT_EQ(unmarked, 0) << "of " << frames << " frames; the first:\n" << first_unmarked;
    EXPECT_GT(frames, 5000);
}
