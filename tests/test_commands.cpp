#include <gtest/gtest.h>

#include <vector>

#include <cstdio>
#include <cstring>
#include <set>

#include "dungeon/features.h"
#include "dungeon_fixture.h"
#include "game/char_file.h"
#include "game/commands.h"
#include "platform/scratch_dir.h"

namespace {
// Stores and deaths write the chronicle in the folder played in.
const ScratchDir scratch{"commands"};

const Place START = {1, 11, 39};  // open north, west and south; a wall on the east

// The turns of the play loop without its monster and treasure checks, so that
// a walk goes the same way whatever those would meet.
void walk() {
    while (gs.turn_phase != PHASE_STORED && !gs.player_dead) {
        switch (gs.turn_phase) {
            case PHASE_START_TURN: start_turn(); break;
            case PHASE_COMMAND: read_command(); break;
            case PHASE_LOCATION: enter_location(); break;
            default: gs.turn_phase++; break;
        }
    }
}

bool passable_all_round() {
    return wall_north(1, 1) < 3 && wall_north(2, 1) < 3 && wall_west(1, 1) < 3 && wall_west(1, 2) < 3;
}
}  // namespace

TEST(Commands, MovesPassOpenSidesAndDoorsAndStopAtWalls) {
    Place north_door = find_place(1, 1, [] { return wall_north(1, 1) == 2; });
    // Beyond the edge line the maze goes on: a place on the line 200 with a wall to its south.
    int16_t x200 = 1;
    while ((cell_at(1, 201, x200) & 3) != 3) x200++;
    struct Case {
        Place at;
        char key;
        int16_t astral;
        const char* word;  // nullptr: refused
        int16_t y, x;
    };
    const Case cases[] = {
        {START, 'w', 0, "NORTH", 10, 39},
        {START, 'a', 0, "WEST", 11, 38},
        {START, 'x', 0, "SOUTH", 12, 39},
        {START, 'd', 0, nullptr, 11, 39},
        {north_door, 'w', 0, "NORTH", static_cast<int16_t>(north_door.y - 1), north_door.x},
        // The astral walk goes through walls, but not over the edge lines.
        {START, 'd', 1, "EAST", 11, 40},
        {{1, 0, 39}, 'w', 5, nullptr, 0, 39},
        {{1, 60, 0}, 'a', 5, nullptr, 60, 0},
        {{1, 199, 39}, 'x', 5, "SOUTH", 200, 39},
        {{1, 200, x200}, 'x', 5, nullptr, 200, x200},
        {{1, 60, 199}, 'd', 5, "EAST", 60, 200},
    };
    for (const Case& c : cases) {
        start_at(c.at);
        gs.ch.timers[ASTW] = c.astral;
        int16_t wall = c.key == 'w' ? wall_north(1, 1) : c.key == 'x' ? wall_north(2, 1)
                     : c.key == 'a' ? wall_west(1, 1) : wall_west(1, 2);
        // Refusals and the astral walk are tried against walls.
        if (c.astral > 0 || !c.word) {
            ASSERT_EQ(wall, 3) << c.key << " " << c.at.y << "," << c.at.x;
        }
        do_command(c.key);
        EXPECT_EQ(gs.ch.pos_y, c.y) << c.key << " " << c.at.y << "," << c.at.x;
        EXPECT_EQ(gs.ch.pos_x, c.x) << c.key << " " << c.at.y << "," << c.at.x;
        EXPECT_EQ(gs.turn_phase, c.word ? PHASE_START_TURN : PHASE_COMMAND);
        // A step redraws the pursuit column after its word: an empty stack shows 20 blanks.
        EXPECT_EQ(written(), c.word ? std::string(c.word) + std::string(PURSUIT_DEPTH, ' ') : "NO\\b\\b  \\b\\b");
    }
}

TEST(Commands, KeysAreReadWithoutTheirTopBitAndInLowerCase) {
    struct Case {
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"key W\n", "->NORTH"},
        {"key up\n", "->NORTH"},
        {"key f1\n", "->use scroll of rescue\n"},
        {"key ;\n", "->use scroll of rescue\n"},
        {"key f2\n", "->drink healing potion\n"},
        {"key f3\n", "->drink strength potion\n"},
        {"key f4\n", "->store hero\n"},
        // A key outside the table flashes "NO" and the prompt waits on.
        {"key z\nkey f5\nkey P\n", "->NO\\b\\b  \\b\\bNO\\b\\b  \\b\\bRE-PLOT"},
    };
    for (const Case& c : cases) {
        start_at(START, c.keys);
        run_to_end(read_command);
        EXPECT_EQ(written().substr(0, std::string(c.shown).size()), c.shown) << c.keys;
        std::remove(make_file_name(gs.ch.char_name).c_str());
    }
}

TEST(Commands, DrunkMovesAndStaysAreReplacedAtRandom) {
    Place open = find_place(1, 1, passable_all_round);
    std::set<std::string> seen;
    std::string script;
    for (int i = 0; i < 60; i++) script += "key w\n";
    script += "key p\n";
    start_at(open, script);
    for (int i = 0; i < 60; i++) {
        gs.ch.pos_y = open.y;
        gs.ch.pos_x = open.x;
        gs.ch.timers[DRNK] = 5;
        refresh_neighbourhood(open.level, open.y, open.x);
        size_t before = written().size();
        read_command();
        std::string shown = written().substr(before);
        ASSERT_EQ(shown.substr(0, 20), "->you're confused ->") << i;
        seen.insert(shown.substr(20, 4));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"NORT", "SOUT", "WEST", "EAST", "STAY"}));
    // Other commands are not confused.
    gs.ch.timers[DRNK] = 5;
    size_t before = written().size();
    read_command();
    EXPECT_EQ(written().substr(before, 9), "->RE-PLOT");
}

TEST(Commands, StartOfTurnCountsDownAndRegenerates) {
    start_at(START);
    const int16_t before[NUM_TIMERS] = {5, 1, 0, -3, 2, 0, 0, 0, 0, 0, INT16_MIN};
    const int16_t after[NUM_TIMERS] = {4, 0, -1, -4, 1, -1, -1, -1, -1, -1, INT16_MIN};
    std::copy(before, before + NUM_TIMERS, gs.ch.timers);
    gs.ch.items[RING_REGENERATION] = 3;
    gs.ch.hp = 28;
    gs.redraw_map = 0;
    start_turn();
    for (int t = 0; t < NUM_TIMERS; t++) EXPECT_EQ(gs.ch.timers[t], after[t]) << t;
    EXPECT_EQ(gs.ch.hp, 30);  // not beyond the maximum
    EXPECT_EQ(gs.turn_phase, PHASE_MONSTER);
    EXPECT_EQ(gs.redraw_map, 1);
    // A timer ran out, so the map was drawn although the flag was clear.
    EXPECT_EQ(screen_row(0, 12, 7), "#######");
}

TEST(Commands, StayRedrawsTheMapOnlyWhenATimerRunsOut) {
    for (int16_t light : {5, 1}) {
        start_at(START);
        gs.ch.timers[LGHT] = light;
        gs.ch.timers[STRG] = -2;
        do_command('s');
        EXPECT_EQ(written().substr(0, 4), "STAY");
        EXPECT_EQ(gs.ch.timers[LGHT], light - 1);
        EXPECT_EQ(gs.turn_phase, PHASE_MONSTER);
        EXPECT_EQ(screen_row(0, 12, 7), light == 1 ? "#######" : "       ") << light;
        EXPECT_EQ(gs.ch.pos_y, START.y);
        EXPECT_EQ(gs.ch.pos_x, START.x);
    }
}

TEST(Commands, ReplotAndHelpTakeNoTurn) {
    start_at(START);
    con_goto(22, 30);
    con_puts("junk");
    do_command('p');
    EXPECT_EQ(written().substr(4, 7), "RE-PLOT");
    EXPECT_EQ(screen_row(22, 30, 4), "    ");
    EXPECT_EQ(screen_row(0, 12, 7), "#######");
    EXPECT_EQ(gs.turn_phase, PHASE_COMMAND);

    // The help waits for a key, or for the idle time-out, then the map comes back.
    for (const char* keys : {"screen\nkey z\nkey s\n", "polls 10000\nkey s\n"}) {
        start_at(START, keys);
        ASSERT_FALSE(run_to_end([] { do_command('h'); })) << keys;
        std::string shown = written();
        EXPECT_TRUE(contains(shown, "         w  NORTH\nWEST   a   d  EAST\n  SOUTH  x\n\np RE-PLOT\nc CAST SPELL\n"
                                    "s STAY\n<F1> scroll of rescue\n<F2> potion of healing\n<F3> strength potion\n"
                                    "<F4> store character\n"));
        EXPECT_TRUE(contains(shown, "Press any key to continue...."));
        EXPECT_EQ(screen_row(0, 0, 19), "      #     #######");
        EXPECT_EQ(gs.turn_phase, PHASE_COMMAND);
    }
    // While it waited, the help stood in the map window.
    start_at(START, "screen\nkey z\n");
    run_to_end([] { do_command('h'); });
    EXPECT_TRUE(contains(headless.output, "<F4> store character"));
}

TEST(Commands, PotionsAndTheScrollOfRescue) {
    // The messages in the order written; the status panel is redrawn between them.
    struct Case {
        char key;
        int16_t count;
        std::vector<std::string> shown;
        TurnPhase phase;
    };
    const Case cases[] = {
        {'<', 0, {"drink healing potion\nyou don't have one"}, PHASE_COMMAND},
        {'<', 2, {"drink healing potion\n", "you feel better!"}, PHASE_COMMAND},
        {'=', 0, {"drink strength potion\nyou don't have one!!"}, PHASE_COMMAND},
        {'=', 1, {"drink strength potion\nstrength flows through your body", "STRG:"}, PHASE_COMMAND},
        {';', 0, {"use scroll of rescue\nyou don't have one!!"}, PHASE_COMMAND},
        {';', 2, {"use scroll of rescue\n***zap!!***"}, PHASE_START_TURN},
    };
    for (const Case& c : cases) {
        start_at({7, 100, 120});
        int slot = c.key == '<' ? POTION_HEALING : c.key == '=' ? POTION_STRENGTH : SCROLL_RESCUE;
        gs.ch.items[slot] = c.count;
        gs.ch.hp = 5;
        gs.ch.gold = 500.0;
        do_command(c.key);
        std::string text = written();
        size_t at = 0;
        for (const std::string& part : c.shown) {
            at = text.find(part, at);
            ASSERT_NE(at, std::string::npos) << c.key << c.count << ": " << part << " in " << text;
        }
        EXPECT_EQ(text.rfind(c.shown[0], 0), 0u) << c.key << c.count;
        EXPECT_EQ(gs.turn_phase, c.phase);
        EXPECT_EQ(gs.ch.items[slot], c.count > 0 ? c.count - 1 : 0);
        bool used = c.count > 0;
        if (c.key == '<') {
            EXPECT_EQ(gs.ch.hp > 5 && gs.ch.hp <= 25, used) << gs.ch.hp;
        }
        if (c.key == '=') {
            EXPECT_EQ(gs.ch.timers[STRG] >= 6 && gs.ch.timers[STRG] <= 25, used);
        }
        if (c.key == ';') {
            EXPECT_EQ(gs.ch.dungeon_level, used ? 1 : 7);
            EXPECT_EQ(gs.ch.pos_x, used ? 39 : 120);
            EXPECT_EQ(gs.ch.pos_y, used ? 11 : 100);
            double gold = gs.ch.gold;  // the record is packed: no reference to its fields
            EXPECT_EQ(gold, used ? 0.0 : 500.0);
        }
    }
}

TEST(Commands, QuitTakesOnlyLowerCaseY) {
    struct Case {
        const char* keys;
        bool dead;
    };
    const Case cases[] = {{"key y\n", true}, {"key Y\n", false}, {"key enter\n", false}, {"polls 10000\nkey y\n", false}};
    for (const Case& c : cases) {
        start_at(START, c.keys);
        ASSERT_FALSE(run_to_end([] { do_command('q'); })) << c.keys;
        EXPECT_EQ(gs.player_dead, c.dead) << c.keys;
        EXPECT_EQ(written(), std::string("quit [fall on your sword]\nare you sure?") +
                                 (c.dead ? "yes\ngood bye cruel world!!" : "no"));
    }
}

TEST(Commands, WalkDownAndUpTheStairsFromTheStartPlace) {
    // Down to level 2, back up, up again into the town (whose inn leaves the
    // player on level 1 after a key), stay there; then east into the wall, north, and quit.
    start_at(START, "key d\nstate\nkey u\nkey u\nkey enter\nkey s\nkey d\nkey w\nstate\nkey q\nkey y\n");
    gs.turn_phase = PHASE_START_TURN;
    gs.redraw_map = 1;
    ASSERT_FALSE(run_to_end(walk));
    EXPECT_EQ(gs.player_dead, 1);
    EXPECT_EQ(gs.ch.dungeon_level, 1);
    EXPECT_EQ(gs.ch.pos_y, 10);
    EXPECT_EQ(gs.ch.pos_x, 39);
    EXPECT_TRUE(contains(headless.output, "dungeon_level 2\n"));
    std::string shown = written();
    EXPECT_TRUE(contains(shown, "you see light above\ndo you want to go up, go down, \nor stay on the same level? down"));
    EXPECT_TRUE(contains(shown, "? stay"));
    EXPECT_TRUE(contains(shown, "->NO\\b\\b  \\b\\b"));
    EXPECT_TRUE(contains(shown, "NORTH"));
}

// The store line of a name of 40 characters ends at the right edge of the screen.
TEST(Commands, TheStoreLineOfALongNameIsCutAtTheEdge) {
    const std::string forty = "abcdefghijABCDEFGHIJ0123456789klmnopqrst";
    start_at(START, "key f4\n");
    std::memcpy(gs.ch.char_name, forty.c_str(), forty.size() + 1);
    run_to_end(read_command);
    EXPECT_EQ(written().substr(0, 41), "->store " + forty.substr(0, 32) + "\n");
    EXPECT_EQ(screen.stray_writes, 0);
    std::remove(make_file_name(gs.ch.char_name).c_str());
}
