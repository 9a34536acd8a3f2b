/*
 * Tests what happens when the character steps onto a dungeon place with a feature: elevators,
 * pits, stairways, teleporters and the cube, plus the number entry the cube uses. Each test puts
 * the character at a place with `start_at`, together with a script of keys, and runs
 * `enter_location`. It then checks the screen label, the written text, the level, the position and
 * the turn phase. The helpers look for a place with the wanted feature, or for a seed whose first
 * draws go the way a case needs, so that the outcome is known in advance.
 */
#include <gtest/gtest.h>


#include "dungeon/features.h"
#include "dungeon_fixture.h"
#include "game/random.h"

namespace {
// A place on the level whose own feature is `feature` and where no stairway leads down.
Place place_with(int16_t level, int16_t feature) {
    return find_place(level, level, [feature] {
        // Stairway feet are left out because of the case at level 3, 0, 48 below: there a stairway
        // below hides the place's own feature, and entering the place gives the stairway prompt
        // instead.
        return feature_of(gs.neighbourhood[5]) == feature && feature_of(static_cast<Cell>(gs.cell_below)) != 4;
    });
}

// A seed whose first draws of rnd(n) fall in the given ranges, so the test
// knows which way the chances go.
int32_t seed_drawing(int16_t n, std::initializer_list<std::pair<int, int>> ranges) {
    // Searches the seeds upward and returns the first that fits, so it never returns if no seed
    // fits. It leaves the generator advanced past its draws, so callers must pass the result to
    // `rnd_set_seed` again.
    for (int32_t seed = 1;; seed++) {
        rnd_set_seed(seed);
        bool fits = true;
        // Every range is drawn even after a miss, so each seed tried uses the same number of
        // draws.
        for (auto [low, high] : ranges) {
            int16_t r = rnd(n);
            fits = fits && r >= low && r <= high;
        }
        if (fits) return seed;
    }
}
}  // namespace

TEST(Features, PlainPlaceShowsAndAsksNothing) {
    Place plain = find_place(4, 4, [] {
        return feature_of(gs.neighbourhood[5]) == 0 && feature_of(static_cast<Cell>(gs.cell_below)) != 4;
    });
    start_at(plain);
    enter_location();
    EXPECT_EQ(written(), "");
    EXPECT_EQ(gs.turn_phase, PHASE_COMMAND);
}

// The elevator changes only the level, from 5 to 4; the position stays. The new phase starts a
// fresh turn there.
TEST(Features, ElevatorCarriesOneLevelUp) {
    Place elevator = place_with(5, 1);
    start_at(elevator);
    enter_location();
    EXPECT_EQ(screen_row(8, 8, 3), "ELV");
    EXPECT_EQ(screen_row(20, 0, 27), "you feel heavy for a moment");
    EXPECT_EQ(gs.ch.dungeon_level, 4);
    EXPECT_EQ(gs.ch.pos_y, elevator.y);
    EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
}

TEST(Features, Pit) {
    Place pit = place_with(8, 2);
    struct Case {
        int16_t levitation, dex, boots;
        const char* keys;
        const char* shown;
        int16_t level;
    };
    // A levitating character is asked instead of falling. DEX 18 and boots +3 make 21, which no
    // rnd(20) beats. A prompt left unanswered for 10000 polls counts as no, even if a y comes
    // later.
    const Case cases[] = {
        {3, 0, 0, "key y\n", "you see a pit\nyou are hovering over the pit\ndo you want to descend?yes", 9},
        {3, 0, 0, "key n\n", "you see a pit\nyou are hovering over the pit\ndo you want to descend?no", 8},
        {0, 0, 0, "", "you see a pit\nyou fall in!!\n", 9},  // rnd(20) is always at least 0
        {0, 18, 3, "key y\n", "you see a pit\ndo you want to descend?yes", 9},  // DEX and boots of 21: never falls
        {0, 18, 3, "polls 10000\nkey y\n", "you see a pit\ndo you want to descend?no", 8},
    };
    for (const Case& c : cases) {
        start_at(pit, c.keys);
        gs.ch.timers[LEVT] = c.levitation;
        gs.ch.stats[DEX] = c.dex;
        gs.ch.items[ELVEN_BOOTS] = c.boots;
        ASSERT_FALSE(run_to_end(enter_location)) << c.shown;
        EXPECT_EQ(screen_row(8, 8, 3), "PIT");
        EXPECT_TRUE(contains(written(), c.shown)) << written();
        EXPECT_EQ(gs.ch.dungeon_level, c.level);
        EXPECT_EQ(gs.turn_phase, c.level == 9 ? PHASE_START_TURN : PHASE_COMMAND);
        // Only the fall costs hit points.
        EXPECT_EQ(gs.ch.hp < 30, c.levitation == 0 && c.dex == 0);
    }
}

TEST(Features, Stairways) {
    const Place start = {1, 11, 39};  // up to the town and down to level 2
    const Place down_only = {3, 0, 48};  // an altar hidden by the foot of a stairway
    struct Case {
        Place at;
        const char* keys;
        const char* label;
        const char* shown;
        int16_t level, phase;
    };
    const Case cases[] = {
        {start, "key u\nkey enter\n", nullptr,  // the inn's drawing covers the label
         "you have found a stairway\nyou see light above\ndo you want to go up, go down, \n"
         "or stay on the same level? up",
         1, 1},
        {start, "key d\n", "/\\", "level? down", 2, 1},
        {start, "key x\nkey S\nkey s\n", "/\\", "level? ???\\b\\b\\b   \\b\\b\\b???\\b\\b\\b   \\b\\b\\bstay", 1, 2},
        {start, "polls 10000\nkey d\n", "/\\", "level? stay", 1, 2},
        {down_only, "key u\nkey d\n", "\\ ",
         "you have found a stairway\ndo you want to go down, \nor stay on the same level? ???\\b\\b\\b   \\b\\b\\bdown",
         4, 1},
    };
    for (const Case& c : cases) {
        start_at(c.at, c.keys);
        ASSERT_FALSE(run_to_end(enter_location)) << c.keys;
        if (c.label) {
            EXPECT_EQ(screen_row(8, 8, 2), c.label);
        }
        EXPECT_TRUE(contains(written(), c.shown)) << written();
        EXPECT_EQ(gs.ch.dungeon_level, c.level) << c.keys;
        EXPECT_EQ(gs.turn_phase, c.phase);
        // No choice at a stairway moves the character within the level.
        EXPECT_EQ(gs.ch.pos_y, c.at.y);
        EXPECT_EQ(gs.ch.pos_x, c.at.x);
    }
    // On level 2 the same stairway leads up, without the light of the town.
    start_at({2, 11, 39}, "key u\n");
    run_to_end(enter_location);
    EXPECT_FALSE(contains(written(), "light"));
    EXPECT_EQ(gs.ch.dungeon_level, 1);
}

// These jumps involve no draw, so each starting place always gives the same target, which the
// teleporter test below relies on.
TEST(Features, TeleportJumps) {
    struct Case {
        int16_t level, y, x, to_level, to_y, to_x;
    };
    const Case cases[] = {
        {1, 11, 39, 1, 47, 190},
        {2, 11, 39, 1, 47, 190},   // the level first takes the parity of y
        {1, 0, 0, 2, 84, 16},
        {25, 100, 100, 26, 192, 8},
        {1, 132, 188, 2, 152, 120},  // y' = 32784 wraps to -32752
        {1, 139, 104, 1, 168, 119},  // y' is -32768, whose magnitude is 32768
        {50, 1, 0, 49, 180, 5},
        {50, 200, 200, 50, 36, 200},  // a jump may land on the border line
    };
    for (const Case& c : cases) {
        start_at({c.level, c.y, c.x});
        teleport_jump();
        EXPECT_EQ(gs.ch.dungeon_level, c.to_level) << c.level << " " << c.y << "," << c.x;
        EXPECT_EQ(gs.ch.pos_y, c.to_y) << c.level << " " << c.y << "," << c.x;
        EXPECT_EQ(gs.ch.pos_x, c.to_x) << c.level << " " << c.y << "," << c.x;
    }
}

TEST(Features, TeleporterJumpsAgainOnAFive) {
    Place teleporter = place_with(6, 3);
    for (int jumps : {1, 2, 3}) {
        start_at(teleporter);
        // Each rnd(5) that comes up 5 adds one more jump. For example, 5 then 3 gives two jumps.
        rnd_set_seed(jumps == 1   ? seed_drawing(5, {{1, 4}})
                     : jumps == 2 ? seed_drawing(5, {{5, 5}, {1, 4}})
                                  : seed_drawing(5, {{5, 5}, {5, 5}, {1, 4}}));
        enter_location();
        // The text is the same however many jumps are made.
        EXPECT_EQ(written(), "TPT\nzzapp!! you've been teleported...\n");
        EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
        CharacterRecord reached = gs.ch;
        start_at(teleporter);
        // Replays the jumps from the same place with no draws. The end points can only match if
        // the chain of jumps depends on the 5s alone.
        for (int i = 0; i < jumps; i++) teleport_jump();
        EXPECT_EQ(reached.dungeon_level, gs.ch.dungeon_level) << jumps;
        EXPECT_EQ(reached.pos_y, gs.ch.pos_y) << jumps;
        EXPECT_EQ(reached.pos_x, gs.ch.pos_x) << jumps;
    }
}

TEST(Features, Cube) {
    Place cube = place_with(10, 7);
    struct Case {
        const char* keys;
        bool asked_twice;
        const char* shown;
        int16_t level;  // 0: any level the cube chooses
    };
    // Numbers out of 1 to 50, and one too big to hold, get the rebuke and a new question, which
    // makes a second draw. An answer of 0, nothing, or a lone sign lets the cube choose the level
    // itself.
    const Case cases[] = {
        {"type +7\nkey enter\n", false, "a number from 1 to 50:+7", 7},
        {"type 51\nkey enter\ntype 50\nkey enter\n", true, ":51\nno you fool!!", 50},
        {"type -3\nkey enter\ntype 1\nkey enter\n", true, ":-3\nno you fool!!", 1},
        {"type 99999999999\nkey enter\ntype 2\nkey enter\n", true, "no you fool!!", 2},
        {"type 0\nkey enter\n", false, ":0", 0},
        {"key enter\n", false, "50:", 0},
        {"type -\nkey enter\n", false, ":-", 0},
    };
    for (const Case& c : cases) {
        // The first Return walks into the cube; the case's keys then answer its question.
        start_at(cube, std::string("key enter\n") + c.keys);
        // Draws of rnd(10) above 2 let the player choose.
        rnd_set_seed(c.asked_twice ? seed_drawing(10, {{3, 10}, {3, 10}}) : seed_drawing(10, {{3, 10}}));
        ASSERT_FALSE(run_to_end(enter_location)) << c.keys;
        std::string shown = written();
        EXPECT_TRUE(contains(shown, "you see a large gray misty cube\n<ret> to walk in:")) << shown;
        EXPECT_TRUE(contains(shown, c.shown)) << shown;
        EXPECT_TRUE(contains(shown, "\n\n you float\n     in space....")) << shown;
        if (c.level)
            EXPECT_EQ(gs.ch.dungeon_level, c.level) << c.keys;
        else
            EXPECT_TRUE(gs.ch.dungeon_level >= 1 && gs.ch.dungeon_level <= 50);
        // The cube changes only the level.
        EXPECT_EQ(gs.ch.pos_y, cube.y);
        EXPECT_EQ(gs.ch.pos_x, cube.x);
        EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
    }
    // Anything but Return leaves the cube alone.
    start_at(cube, "key y\n");
    run_to_end(enter_location);
    EXPECT_EQ(gs.ch.dungeon_level, 10);
    EXPECT_EQ(gs.turn_phase, PHASE_COMMAND);
    // Now and then the cube chooses without asking.
    start_at(cube, "key enter\n");
    // A draw of 1 or 2 skips the question.
    rnd_set_seed(seed_drawing(10, {{1, 2}}));
    ASSERT_FALSE(run_to_end(enter_location));
    EXPECT_FALSE(contains(written(), "a number"));
    EXPECT_EQ(gs.turn_phase, PHASE_START_TURN);
}

TEST(Features, ReadNumber) {
    struct Case {
        const char* keys;
        double value;
        const char* echo;
    };
    // Characters that are neither digits nor a leading sign are dropped, and so is a second sign:
    // 1a-2+ reads as 12, and --5 as -5. Here & ends the entry without Return. A backspace on an
    // empty entry echoes nothing; after a digit it echoes \b \b and removes the digit. Digits past
    // the twentieth are dropped.
    const Case cases[] = {
        {"type 123\nkey enter\n", 123, "123"},
        {"type -45\nkey enter\n", -45, "-45"},
        {"type +7&\n", 7, "+7"},
        {"type 1a-2+\nkey enter\n", 12, "12"},
        {"type --5\nkey enter\n", -5, "-5"},
        {"key bs\ntype 5\nkey enter\n", 5, "5"},
        {"type 12\nkey bs\ntype 3\nkey enter\n", 13, "12\\b \\b3"},
        {"type 111111111111111111119\nkey enter\n", 11111111111111111111.0, "11111111111111111111"},
        {"type -\nkey enter\n", 0, "-"},
        {"key enter\n", 0, ""},
    };
    for (const Case& c : cases) {
        start_at({1, 11, 39}, c.keys);
        // Starts at -1 so that a run that never assigns the value cannot pass for the 0 cases.
        double value = -1;
        ASSERT_FALSE(run_to_end([&] { value = read_number(); })) << c.keys;
        EXPECT_EQ(value, c.value) << c.keys;
        EXPECT_EQ(written(), c.echo) << c.keys;
    }
}
