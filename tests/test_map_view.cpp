#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "console/pictures/pictures.h"
#include "dungeon/map_view.h"
#include "dungeon_fixture.h"

namespace {
// A made-up Neighbourhood: every side open but those named, as "N01" (north
// side of entry row 0, column 1) or "W23" (west side of entry row 2, column 3).
using Sides = std::vector<std::pair<std::string, int>>;
void set_sides(const Sides& sides) {
    std::memset(gs.neighbourhood, 0, sizeof gs.neighbourhood);
    for (const auto& [name, code] : sides) {
        Cell& cell = gs.neighbourhood[(name[1] - '0') * 4 + (name[2] - '0')];
        cell = static_cast<Cell>(name[0] == 'N' ? (cell & ~3) | code : (cell & ~0x0C) | code << 2);
    }
}

// The outline of the 3 by 3 rooms closed by walls, inside all open.
const Sides closed_square = {
    {"N00", 3}, {"N01", 3}, {"N02", 3}, {"N30", 3}, {"N31", 3}, {"N32", 3},
    {"W00", 3}, {"W10", 3}, {"W20", 3}, {"W03", 3}, {"W13", 3}, {"W23", 3}};

// Every wall piece on the screen, read at its middle cell, which no other
// piece touches: "N01#" for a wall, "N01=" or "W12|" for a door.
std::set<std::string> drawn_pieces() {
    std::set<std::string> pieces;
    auto read = [&](char side, int r, int c, int row, int col) {
        char glyph = screen_row(row, col, 1)[0];
        if (glyph != ' ') pieces.insert(std::string{side, char('0' + r), char('0' + c), glyph});
    };
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++) read('N', r, c, 6 * r, 6 * c + 3);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) read('W', r, c, 6 * r + 3, 6 * c);
    return pieces;
}

std::set<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> s;
    for (std::string w; in >> w;) s.insert(w);
    return s;
}

std::string stars() {
    std::string s;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            if (screen_row(6 * r + 3, 6 * c + 3, 1) == "*") s += std::string{char('0' + r), char('0' + c), ' '};
    return s;
}
}  // namespace

TEST(MapView, StartPlaceWithoutLight) {
    start_at({1, 11, 39});
    draw_map(true);
    const char* expected[19] = {
        "      #     #######",
        "      #            ",
        "      |            ",
        "      |            ",
        "      |            ",
        "      #            ",
        "#######     #      ",
        "#           #      ",
        "|           #      ",
        "|        X  #      ",
        "|           #      ",
        "#           #      ",
        "#           #      ",
        "#           #      ",
        "|           |      ",
        "|           |      ",
        "|           |      ",
        "#           #      ",
        "##===###===##      ",
    };
    for (int r = 0; r < 19; r++) EXPECT_EQ(screen_row(r, 0, 19), expected[r]) << "row " << r;
    EXPECT_EQ(screen_row(19, 0, 22), std::string(22, ' '));
}

TEST(MapView, WallsBeyondOpenSidesAreDrawnOnlyWhereSeen) {
    const std::string square = "N00# N01# N02# N30# N31# N32# W00# W10# W20# W03# W13# W23#";
    struct Case {
        const char* side;  // one side changed from the closed square
        int code;
        const char* missing;
        const char* added;
    };
    const Case cases[] = {
        {"W01", 1, "", ""},  // code 1 is open like 0
        {"W01", 2, "N00", "W01|"}, {"N10", 2, "W00", "N10="}, {"W02", 2, "N02", "W02|"},
        {"N12", 3, "W03", "N12#"}, {"N22", 2, "W23", "N22="}, {"W22", 2, "N32", "W22|"},
        {"W21", 3, "N30", "W21#"}, {"N20", 2, "W20", "N20="},
        // The player's own sides: a closed one hides the three rooms behind it.
        {"N11", 2, "N00 N01 N02", "N11="}, {"W12", 3, "W03 W13 W23", "W12#"},
        {"N21", 2, "N30 N31 N32", "N21="}, {"W11", 2, "W00 W10 W20", "W11|"},
    };
    for (const Case& c : cases) {
        start_at({1, 11, 39});
        Sides sides = closed_square;
        sides.push_back({c.side, c.code});
        set_sides(sides);
        draw_map(true);
        std::set<std::string> expected = words(square);
        for (const std::string& w : words(c.missing)) expected.erase(w + "#");
        for (const std::string& w : words(c.added)) expected.insert(w);
        EXPECT_EQ(drawn_pieces(), expected) << c.side << " " << c.code;
    }
}

TEST(MapView, ClosedSidesShowOnlyThemselves) {
    // Every side of the player's room closed, everything beyond a wall: the
    // four sides alone, and no star even under light.
    start_at({1, 11, 39});
    Sides sides;
    for (const char* s : {"N00", "N01", "N02", "N10", "N12", "N20", "N22", "N30", "N31", "N32", "W00", "W01", "W02",
                          "W03", "W10", "W13", "W20", "W21", "W22", "W23"})
        sides.push_back({s, 3});
    for (const char* s : {"N11", "W11", "N21", "W12"}) sides.push_back({s, 2});
    set_sides(sides);
    for (int i = 0; i < 16; i++) gs.neighbourhood[i] |= 0x10;
    gs.ch.timers[LGHT] = 3;
    draw_map(true);
    EXPECT_EQ(drawn_pieces(), words("N11= W11| N21= W12|"));
    EXPECT_EQ(stars(), "");
    // The same with the player's sides open: the rooms straight ahead are
    // seen, the ones on the diagonals are not.
    for (auto& side : sides)
        if (side.second == 2) side.second = 0;
    set_sides(sides);
    for (int i = 0; i < 16; i++) gs.neighbourhood[i] |= 0x10;
    draw_map(true);
    EXPECT_EQ(drawn_pieces(), words("N01# W01# W02# N12# W13# N22# W22# N31# W21# N20# W10# N10#"));
    EXPECT_EQ(stars(), "01 10 12 21 ");
}

TEST(MapView, StarsMarkTheFeaturesOfRoomsInSight) {
    struct Case {
        Sides changed;
        int16_t light;
        const char* stars;
    };
    const Case cases[] = {
        {{}, 5, "00 01 02 10 12 20 21 22 "},
        {{}, 0, ""},
        {{}, -4, ""},
        // The room north is hidden; its diagonal neighbours are still seen from the sides.
        {{{"N11", 2}}, 1, "00 02 10 12 20 21 22 "},
        // A diagonal room is hidden only when both ways to it are closed.
        {{{"W01", 2}}, 1, "00 01 02 10 12 20 21 22 "},
        {{{"W01", 2}, {"N10", 3}}, 1, "01 02 10 12 20 21 22 "},
        {{{"N22", 3}, {"W22", 2}}, 1, "00 01 02 10 12 20 21 "},
        {{{"N11", 2}, {"W11", 2}, {"N21", 3}, {"W12", 2}}, 9, ""},
    };
    for (const Case& c : cases) {
        start_at({1, 11, 39});
        Sides sides = closed_square;
        sides.insert(sides.end(), c.changed.begin(), c.changed.end());
        set_sides(sides);
        // A feature in every entry, the player's own included, which never gets a star.
        for (int i = 0; i < 16; i++) gs.neighbourhood[i] |= (i % 9 + 1) << 4;
        gs.ch.timers[LGHT] = c.light;
        draw_map(true);
        EXPECT_EQ(stars(), c.stars) << c.changed.size() << " " << c.light;
    }
    // Plain rooms get no star.
    start_at({1, 11, 39});
    set_sides(closed_square);
    gs.ch.timers[LGHT] = 5;
    draw_map(true);
    EXPECT_EQ(stars(), "");
}

TEST(MapView, EffectNamesFillRowsUpwardUnderTheWalls) {
    start_at({1, 11, 39});
    set_sides({});
    for (int t : {STRG, LGHT, LEVT, ASTW, DRNK}) gs.ch.timers[t] = 2;
    draw_map(true);
    EXPECT_EQ(screen_row(19, 0, 22), "STRG:LGHT:LEVT:ASTW:  ");
    EXPECT_EQ(screen_row(18, 0, 22), "DRNK:                 ");
    for (int16_t& t : gs.ch.timers) t = 1;
    draw_map(true);
    EXPECT_EQ(screen_row(19, 0, 20), "STRG:DTRP:LGHT:PROT:");
    EXPECT_EQ(screen_row(18, 0, 20), "LEVT:INVS:FEAR:ASTW:");
    EXPECT_EQ(screen_row(17, 0, 20), "TMST:RSED:DRNK:     ");
    // The south walls are drawn over the names.
    set_sides(closed_square);
    draw_map(true);
    EXPECT_EQ(screen_row(18, 0, 22), "###################:  ");
}

TEST(MapView, RedrawWithoutClearingKeepsWhatIsThere) {
    start_at({1, 11, 39});
    con_goto(3, 3);
    con_puts("$");
    draw_map(false);
    EXPECT_EQ(screen_row(3, 3, 1), "$");
    EXPECT_EQ(screen_row(0, 12, 7), "#######");
    EXPECT_EQ(screen_row(9, 9, 1), " ");  // the player is drawn only by the full redraw
    draw_map(true);
    EXPECT_EQ(screen_row(3, 3, 1), " ");
    EXPECT_EQ(screen_row(9, 9, 1), "X");
}

TEST(MapView, LabelsStandInForMissingPictures) {
    struct Case {
        void (*show)();
        const char* label;
    };
    const Case cases[] = {
        {[] { show_feature_picture(FEATURE_STAIRS, FEATURE_STAIRS); }, "/\\  "},
        {[] { show_feature_picture(FEATURE_NONE, FEATURE_STAIRS); }, "\\   "},
        {[] { show_feature_picture(FEATURE_STAIRS, FEATURE_NONE); }, "/   "},
        {[] { show_feature_picture(FEATURE_PIT, FEATURE_NONE); }, "PIT "},
        {[] { show_feature_picture(FEATURE_TELEPORTER, FEATURE_NONE); }, "TPT "},
        {[] { show_feature_picture(FEATURE_SAFE, FEATURE_NONE); }, "SAF "},
        {[] { show_monster_picture(19); }, "#   "},
        {[] { show_treasure_picture(4); }, "$   "},
        {[] { show_item_picture(RING_PROTECTION); }, "$   "},
        {show_chest_picture, "$   "},
    };
    for (const Case& c : cases) {
        start_at({1, 11, 39});
        c.show();
        EXPECT_EQ(screen_row(8, 8, 4), c.label);
        EXPECT_LT(gs.pic_feature, 0);
        EXPECT_LT(gs.pic_monster, 0);
        EXPECT_LT(gs.pic_object, 0);
    }
}

TEST(MapView, RemovingALabelClearsItAndTheMessages) {
    for (void (*remove)() : {remove_treasure_picture, remove_monster_picture}) {
        start_at({1, 11, 39});
        draw_map(true);
        show_monster_picture(3);
        con_clear_messages();
        con_puts("you see a hobbit");
        remove();
        EXPECT_EQ(screen_row(8, 8, 3), "   ");
        EXPECT_EQ(screen_row(20), std::string(40, ' '));
        EXPECT_EQ(screen_row(0, 12, 7), "#######");  // the walls stay
    }
}

TEST(MapView, InnDrawnAsALittleHouse) {
    start_at({1, 11, 39});
    show_inn_picture();
    const char* house[6] = {"          /\\", "         /  \\", "        |----|", "        |inn |", "        |  x |",
                            "        ------"};
    for (int r = 0; r < 6; r++) EXPECT_EQ(screen_row(4 + r, 0, 15), house[r] + std::string(15 - std::strlen(house[r]), ' '));
    EXPECT_EQ(screen.row, 11);
    EXPECT_EQ(screen.col, 0);
}

TEST(MapView, ItemPictureNamesHaveNoBlanks) {
    const char* expected[NUM_ITEMS] = {"sword",    "armor",    "shield",   "elvn_clk", "elvn_bts",
                                       "ring_reg", "ring_pro", "scrl_res", "pot_heal", "pot_strg"};
    for (int i = 0; i < NUM_ITEMS; i++) {
        char name[16];
        std::strcpy(name, item_short_name[i]);
        picture_name_from(name);
        EXPECT_STREQ(name, expected[i]);
    }
}
