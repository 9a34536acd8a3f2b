#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "dungeon/generator.h"
#include "dungeon_fixture.h"
#include "game/state.h"

TEST(Generator, CellsOfKnownPlaces) {
    struct Case {
        int16_t level, y, x;
        int cell, feature, west, north;
    };
    const Case cases[] = {
        {1, 11, 39, 0x44, 4, 1, 0},   {2, 11, 39, 0x46, 4, 1, 2},    {1, 11, 40, 0x0E, 0, 3, 2},
        {1, 10, 39, 0x09, 0, 2, 1},   {1, 12, 39, 0x00, 0, 0, 0},    {1, 0, 0, 0x0F, 0, 3, 3},
        {1, 200, 200, 0x0F, 0, 3, 3}, {1, 1, 3, 0x6F, 6, 3, 3},      {1, 1, 52, 0x41, 4, 0, 1},
        {50, 1, 5, 0x0E, 0, 3, 2},    {51, 1, 79, 0x06, 0, 1, 2},    {3, 0, 48, 0x53, 5, 0, 3},
    };
    set_generator_parameters();
    for (const Case& c : cases) {
        Cell cell = cell_at(c.level, c.y, c.x);
        EXPECT_EQ(cell, c.cell) << c.level << "," << c.y << "," << c.x;
        EXPECT_EQ(feature_of(cell), c.feature);
        EXPECT_EQ((cell >> 2) & 3, c.west);
        EXPECT_EQ(cell & 3, c.north);
    }
}

TEST(Generator, NeighbourhoodOfTheStartPlace) {
    set_generator_parameters();
    refresh_neighbourhood(1, 11, 39);
    const Cell expected[16] = {0x00, 0x09, 0x03, 0x0E, 0x0B, 0x44, 0x0E, 0x09,
                               0x08, 0x00, 0x0A, 0x06, 0x06, 0x0E, 0x28, 0x04};
    for (int i = 0; i < 16; i++) EXPECT_EQ(gs.neighbourhood[i], expected[i]) << i;
    EXPECT_EQ(gs.cell_below, 0x46);
    // The start place: open north, west and south, a wall on the east.
    EXPECT_EQ(wall_north(1, 1), 0);
    EXPECT_EQ(wall_north(2, 1), 0);
    EXPECT_EQ(wall_west(1, 1), 1);
    EXPECT_EQ(wall_west(1, 2), 3);
}

TEST(Generator, StairwayBelowHidesTheFeatureOfThePlace) {
    set_generator_parameters();
    // An altar above the foot of a stairway: only its walls are left.
    refresh_neighbourhood(3, 0, 48);
    EXPECT_EQ(gs.neighbourhood[5], 0x03);
    EXPECT_EQ(gs.cell_below, 0x47);
    // The neighbours keep their features: the same place seen from one step east.
    refresh_neighbourhood(3, 0, 49);
    EXPECT_EQ(gs.neighbourhood[4], 0x53);
    // A stairway of its own is kept, and leads both ways.
    refresh_neighbourhood(1, 11, 39);
    EXPECT_EQ(gs.neighbourhood[5], 0x44);
}

TEST(Generator, NothingLeadsBelowTheBottomLevel) {
    set_generator_parameters();
    int checked = 0;
    for (int16_t x = 0; x < 200; x++) {
        if (cell_at(51, 5, x) == 0) continue;
        refresh_neighbourhood(50, 5, x);
        EXPECT_EQ(gs.cell_below, 0) << x;
        checked++;
    }
    EXPECT_GT(checked, 100);
}

TEST(Generator, LevelsAreClosedAndKeepTheirLevelRules) {
    set_generator_parameters();
    long features[NUM_FEATURES] = {};
    for (int16_t level = 1; level <= 50; level++) {
        for (int16_t i = 0; i <= 200; i++) {
            ASSERT_EQ(cell_at(level, 0, i) & 3, 3);
            ASSERT_EQ(cell_at(level, 200, i) & 3, 3);
            ASSERT_EQ(cell_at(level, i, 0) & 0x0C, 0x0C);
            ASSERT_EQ(cell_at(level, i, 200) & 0x0C, 0x0C);
        }
        for (int16_t y = 0; y < 200; y++)
            for (int16_t x = 0; x < 200; x++) {
                int f = feature_of(cell_at(level, y, x));
                ASSERT_FALSE(level == 1 && f == FEATURE_ELEVATOR) << y << "," << x;
                ASSERT_FALSE(level == 50 && f == FEATURE_PIT) << y << "," << x;
                features[f]++;
            }
    }
    for (int16_t y = 0; y < 200; y++)
        for (int16_t x = 0; x < 200; x++) ASSERT_NE(feature_of(cell_at(51, y, x)), FEATURE_STAIRS);
    // About 88 per cent plain; features 1 to 6 about 1.5 per cent each, 7 to 9 about 0.8.
    const double places = 50.0 * 200 * 200;
    EXPECT_NEAR(features[0] / places, 0.883, 0.01);
    for (int f = 1; f <= 6; f++) EXPECT_NEAR(features[f] / places, 0.0156, 0.005) << f;
    for (int f = 7; f <= 9; f++) EXPECT_NEAR(features[f] / places, 0.0078, 0.003) << f;
}

// The whole dungeon, levels 1 to 51 and places 0..200 both ways, as one
// FNV-1a digest. If a change to the maze is intended, replace the constant
// with the value this test prints.
TEST(Generator, AtlasDigest) {
    set_generator_parameters();
    uint64_t digest = 14695981039346656037ull;
    for (int16_t level = 1; level <= 51; level++)
        for (int16_t y = 0; y <= 200; y++)
            for (int16_t x = 0; x <= 200; x++) digest = (digest ^ cell_at(level, y, x)) * 1099511628211ull;
    EXPECT_EQ(digest, 0x41fcbce55f05b274ull) << std::hex << "digest 0x" << digest;
}

static int run_atlas(const std::string& args, std::string* out) {
    std::string command = std::string(KARTH_BIN_DIR) + "/dungeon_atlas " + args + " 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Atlas, PrintsTheCellsOfALevel) {
    std::string out;
    ASSERT_EQ(run_atlas("cells 2", &out), 0);
    std::istringstream in(out);
    std::string line;
    int rows = 0;
    set_generator_parameters();
    while (std::getline(in, line)) {
        ASSERT_EQ(line.size(), 201u * 3 - 1) << rows;
        for (int16_t x = 0; x <= 200; x++)
            ASSERT_EQ(std::stoi(line.substr(x * 3, 2), nullptr, 16), cell_at(2, static_cast<int16_t>(rows), x))
                << rows << "," << x;
        rows++;
    }
    EXPECT_EQ(rows, 201);
}

TEST(Atlas, MapMarksWallsDoorsAndStairways) {
    std::string out;
    ASSERT_EQ(run_atlas("map 1", &out), 0);
    std::istringstream in(out);
    std::string line;
    for (int i = 0; i < 24 && std::getline(in, line);) i++;
    // Line 24 is the west sides and marks of row 11; the start place (x 39)
    // is open on the west and leads up and down.
    EXPECT_EQ(line.substr(39 * 4, 4), " <> ");
    EXPECT_EQ(line.substr(40 * 4, 1), "|");
}

TEST(Atlas, RefusesBadArguments) {
    for (const char* args : {"", "cells", "cells 0", "cells 52", "cells 1x", "map", "map 3 --png", "maps 3",
                             "cells 3 extra"}) {
        std::string out;
        EXPECT_EQ(run_atlas(args, &out), 2) << args;
        EXPECT_EQ(out, "") << args;
    }
}
