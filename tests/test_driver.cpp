#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "console/colour/bitmap.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/dumps.h"
#include "platform/state_text.h"
#include "platform/headless/headless.h"
#include "platform/headless/random_keys.h"
#include "platform/scratch_dir.h"
#include "platform/screen_text.h"
#include "png_image.h"
#include "transcript.h"

static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

static std::string field(const std::string& dump, const std::string& name) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "(missing)";
}

TEST(Driver, BadScriptLinesAreRefusedWithTheirNumber) {
    const char* bad[] = {"key",        "key ab",   "key  ",    "key a ",    "key f13",  "polls",
                         "polls -3",   "polls 2x", "polls  4", "screen now", "state 1", "jump",
                         " key a",     "Key a",    "bitmap"};
    for (const char* line : bad) {
        DriverResult r = run_script_text(std::string("key a\n\n# a comment\n   \n") + line + "\nkey b\n");
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.output, "") << line;
        EXPECT_EQ(r.error, std::string("line 5: cannot read \"") + line + "\"") << line;
    }
    // A script that is used up ends the run normally.
    DriverResult empty = run_script_text("\n# nothing\n");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.output, "");
}

TEST(Driver, ToolReportsBadScriptsAndOptions) {
    const std::string tool = std::string(KARTH_BIN_DIR) + "/dungeon_script";
    const std::string err = testing::TempDir() + "driver_err.txt";
    struct Case {
        std::string command;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"printf 'screen\\nkey nope\\n' | " + tool, 2, "dungeon_script: line 2: cannot read \"key nope\""},
        {tool + " --transcript </dev/null", 2, "usage: dungeon_script [--colour] [--pictures DIR] [--transcript FILE] [--wav FILE] [--keep-files DIR] [--bitmap FILE] < script"},
        {tool + " --colours </dev/null", 2, "usage:"},
        {"printf 'key e\\n' | " + tool, 0, ""},
        {"printf 'key e\\n' | " + tool + " --colour", 0, ""},
        {"printf 'bitmap t.png\\n' | " + tool, 2, "dungeon_script: line 1: bitmap needs the colour build (--colour)"},
    };
    for (const Case& c : cases) {
        int raw = std::system((c.command + " >/dev/null 2>" + err).c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.command;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.command;
        std::string message = read_file(err);
        if (c.message.empty())
            EXPECT_EQ(message, "") << c.command;
        else
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    }
}

// Dumps wait for the keys queued before them, and then come at the next poll,
// after the draw get_key makes before it polls.
TEST(Driver, DumpsComeAtTheFirstPollAfterTheirKeys) {
    ASSERT_TRUE(headless_begin("state\nkey a\nstate\nscreen\npolls 5\nkey b\n"));
    ASSERT_TRUE(run_to_end([] {
        EXPECT_EQ(get_key(), 'a');
        std::string first = headless.output;
        EXPECT_EQ(field(first, "rnd_seed"), "43691");  // one draw, before the first poll
        con_goto(3, 3);
        con_puts("drawn");
        EXPECT_EQ(get_key(), 'b');
        std::string after = headless.output.substr(first.size());
        EXPECT_EQ(field(after, "rnd_seed"), "611674");  // the draw before this poll counts
        EXPECT_NE(after.find("   drawn"), std::string::npos);
        get_key();
    }));
    // Each dump ends with its own line.
    size_t ends = 0;
    for (size_t at = 0; (at = headless.output.find("\n--\n", at)) != std::string::npos; at++) ends++;
    EXPECT_EQ(ends, 3u);
}

TEST(Driver, StateDumpNamesEveryFieldInOrder) {
    DriverResult r = run_script_text("state\n");
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> names;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) names.push_back(line.substr(0, line.find(' ')));
    const std::vector<std::string> want = {
        "char_name", "stats", "gold", "safe_gold", "experience", "char_level", "hp", "hp_max", "pos_x", "pos_y",
        "dungeon_level", "spell_units", "spell_units_max", "items", "timers", "pursuer_kind", "pursuer_level",
        "pursuer_hp", "box_code", "spare", "msg_buf", "player_dead", "demo_mode", "neighbourhood", "cell_below",
        "here_feature", "below_feature", "gen_multiplier", "gen_addend", "gen_offset_x", "gen_offset_y",
        "gen_offset_z", "redraw_map", "turn_phase", "monster_forced", "monster_fought", "treasure_trapped",
        "treasure_level", "monster_level", "monster_hp", "monster_kind", "melee_over", "in_melee", "rnd_seed",
        "pic_you", "pic_blank", "pic_monster", "pic_feature", "pic_object", "pic_effect", "pic_inn",
        "tick_count", "--"};
    EXPECT_EQ(names, want);
    // What start-up set before the title menu polled.
    EXPECT_EQ(field(r.output, "gen_multiplier"), "13");
    EXPECT_EQ(field(r.output, "gen_addend"), "-21845");  // 43691 in 16 bits
    EXPECT_EQ(field(r.output, "gen_offset_x"), "2763");
    EXPECT_EQ(field(r.output, "gen_offset_y"), "2763");
    EXPECT_EQ(field(r.output, "gen_offset_z"), "0");
    EXPECT_EQ(field(r.output, "pic_you"), "-1");
    EXPECT_EQ(field(r.output, "rnd_seed"), "0");
}

TEST(Driver, StateDumpFormats) {
    ASSERT_TRUE(headless_begin(""));
    std::memcpy(gs.ch.char_name, "Brannoc\0junk", 12);
    gs.ch.stats[STR] = -4;
    gs.ch.stats[CHR] = 18;
    gs.ch.gold = 0.1;
    gs.ch.experience = 123456789.5;
    gs.ch.timers[DRNK] = -32768;
    for (int i = 0; i < 202; i++) gs.ch.spare[i] = static_cast<uint8_t>(i == 0 ? 0x0f : i == 201 ? 0xa0 : 0);
    std::strcpy(gs.msg_buf, "it works!!\nraise\bdead\x01");
    gs.neighbourhood[15] = 200;
    gs.melee_over = 1;
    std::string s = state_text();
    EXPECT_EQ(field(s, "char_name"), "Brannoc");
    EXPECT_EQ(field(s, "stats"), "-4 0 0 0 0 18");
    EXPECT_EQ(field(s, "gold"), "0.10000000000000001");
    EXPECT_EQ(field(s, "safe_gold"), "0");
    EXPECT_EQ(field(s, "experience"), "123456789.5");
    EXPECT_EQ(field(s, "timers"), "0 0 0 0 0 0 0 0 0 0 -32768");
    EXPECT_EQ(field(s, "spare"), "0f" + std::string(400, '0') + "a0");
    EXPECT_EQ(field(s, "msg_buf"), "it works!!\\nraise\\bdead\\x01");
    EXPECT_EQ(field(s, "neighbourhood"), "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 200");
    EXPECT_EQ(field(s, "melee_over"), "1");
}

TEST(Driver, ScreenDumpShowsMapGlyphsAsInTheTerminal) {
    ASSERT_TRUE(headless_begin(""));
    con_goto(2, 0);
    con_putc(GLYPH_WALL);
    con_putc(GLYPH_DOOR_H);
    con_putc(GLYPH_DOOR_V);
    con_puts_hi("hi");
    std::istringstream in(screen_text());
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[2], "\u2588\u2550\u2551hi" + std::string(35, ' '));
    EXPECT_EQ(rows[24], std::string(40, ' '));
}

// The colour build's own glyphs; the monochrome build has none of them.
TEST(Driver, ScreenDumpShowsColourGlyphs) {
    const std::string codes = "\x80\x81\x82\x83\x84\x85\x86\x87\x88";
    struct Case {
        bool colour;
        std::string shows;
    };
    const Case cases[] = {
        {true, "\u2588\u2550\u2551\u2588\u25E4\u25E2\u2584\u25E5\u25E3"},
        {false, "?????????"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin("", c.colour));
        con_goto(2, 0);
        con_puts(codes.c_str());
        EXPECT_EQ(screen_cols(2, 0, c.shows.size() - 1), c.shows) << c.colour;
    }
}

// bitmap writes the screen as a PNG of four indexed colours, each pixel's
// index its value in video memory; it waits for its keys like screen does.
TEST(Driver, BitmapDumpIsAFourColourIndexedPng) {
    const std::string file = testing::TempDir() + "driver_bitmap.png";
    std::remove(file.c_str());
    // The loads of the start-up ("you", "blank") and of the title's clear
    // ("you" again) each throw away a waiting key; three empty polls keep the "s".
    DriverResult r = run_script_text("polls 3\nkey s\nbitmap " + file + "\n", {"", "", true});
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.output, "");
    PngImage png = read_png(file);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    const uint8_t palette[4][3] = {{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};
    ASSERT_EQ(png.palette.size(), 4u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(png.palette[i].red, palette[i][0]) << i;
        EXPECT_EQ(png.palette[i].green, palette[i][1]) << i;
        EXPECT_EQ(png.palette[i].blue, palette[i][2]) << i;
    }
    // The run ended at the poll that made the dump, so the bitmap is as dumped.
    int differ = 0, coloured = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            differ += png.at(x, y) != bitmap_pixel(x, y);
            coloured += png.at(x, y) != 0;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(coloured, 0);
    EXPECT_EQ(screen_cols(0, 0, 19), "<RET> to use stats  ") << "the dump came after its key";
}

// A dump that cannot be written is reported, and the rest of the script runs.
TEST(Driver, BitmapDumpThatCannotBeWritten) {
    DriverResult r = run_script_text("bitmap /nonexistent/t.png\nscreen\n", {"", "", true});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.error, "cannot write /nonexistent/t.png");
    EXPECT_NE(r.output.find("version 5.03 PC-COL"), std::string::npos);
}

// The transcript keeps every character in the order written, whatever became
// of it on the screen, and adds nothing.
TEST(Driver, TranscriptKeepsWhatTheScreenLost) {
    ASSERT_TRUE(headless_begin(""));
    headless.transcript = std::tmpfile();
    ASSERT_NE(headless.transcript, nullptr);
    con_goto(24, 0);
    con_puts("ab\b\n");
    con_putc(GLYPH_WALL);
    con_clear_screen();
    con_goto(5, 5);
    con_puts_hi("hi");
    con_printf("%d!", 42);
    std::rewind(headless.transcript);
    char buf[64] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, headless.transcript);
    std::fclose(headless.transcript);
    headless.transcript = nullptr;
    EXPECT_EQ(std::string(buf, n), "ab\\b\n\u2588hi42!");
}

// The "Read" dialogue is wiped by the title screen before any dump, but the
// transcript has it, after the title and menu as first written.
TEST(Driver, TranscriptOfAWholeRun) {
    ASSERT_FALSE(std::filesystem::exists("zq9.plr"));
    const std::string path = testing::TempDir() + "driver_transcript.txt";
    DriverResult r = run_script_text("key r\ntype zq9\nkey enter\nscreen\nkey e\n", {path, ""});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.output.find("your name"), std::string::npos);
    EXPECT_NE(r.output.find("        Exit back to DOS?"), std::string::npos);
    const std::string menu =
        "\n\n\n\n                K a r t h m o o r\n\n\n\n\n            version 5.03 PC-BW\n\n\n\n\n\n\n"
        "Would you like to:\n        Start a new character or\n        Read in an old one or\n"
        "        Exit back to DOS? ";
    std::string t = read_file(path);
    EXPECT_EQ(t.rfind(menu + "Read\nyour name? zq9\n", 0), 0u) << t;
    // The menu comes again after the failed read, and "e" ends the run there.
    ASSERT_GE(t.size(), menu.size());
    EXPECT_EQ(t.substr(t.size() - menu.size()), menu);
}

// The run is a pure function of its script.
TEST(Driver, SameScriptSameOutput) {
    const std::string script =
        "polls 777\nkey s\nstate\npolls 12345\nkey enter\npolls 3\nkey enter\nscreen\n"
        "polls 9500\nkey x\nstate\nscreen\nkey q\nstate\n";
    const std::string t1 = testing::TempDir() + "driver_pure1.txt";
    const std::string t2 = testing::TempDir() + "driver_pure2.txt";
    DriverResult a = run_script_text(script, {t1, ""});
    DriverResult b = run_script_text(script, {t2, ""});
    EXPECT_EQ(a.status, 0);
    EXPECT_NE(a.output, "");
    EXPECT_EQ(a.output, b.output);
    EXPECT_EQ(read_file(t1), read_file(t2));
}

namespace {

// What a colour game leaves: the state, the screen and every file of its
// directory but the pictures and bitmaps.
std::string colour_ending(const std::string& script) {
    namespace fs = std::filesystem;
    // The game syncs the files it stores: in memory that costs nothing.
    ScratchDir scratch{"dumps", fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp"};
    for (const auto& e : fs::directory_iterator(fs::path(KARTH_SOURCE_DIR) / "tests" / "pictures"))
        if (e.path().extension() == ".i4n") fs::copy_file(e.path(), fs::path(scratch.dir) / e.path().filename());
    DriverOptions colour;
    colour.colour = true;
    EXPECT_EQ(run_script_text(script, colour).status, 0);
    std::string ending = state_text() + screen_text();
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(scratch.dir))
        if (e.path().extension() != ".i4n" && e.path().extension() != ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) ending += "== " + f.filename().string() + "\n" + read_file(f.string());
    return ending;
}

bool is_dump_line(const std::string& line) {
    return line == "screen" || line == "state" || line.rfind("bitmap ", 0) == 0;
}

std::string without_dumps(const std::string& script) {
    std::istringstream in(script);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (!is_dump_line(line)) kept += line + "\n";
    return kept;
}

}  // namespace

// Dumps only look: the same keys with and without them play the same game,
// whatever the picture loads among them throw away, in the golden games and
// in random ones with dumps strewn between their lines.
TEST(Driver, DumpsChangeNothingInTheColourGame) {
    namespace fs = std::filesystem;
    std::string diverging;
    auto same_game = [&](const std::string& script, const std::string& name) {
        std::string with = colour_ending(script), without = colour_ending(without_dumps(script));
        if (with == without) return;
        if (diverging.empty()) {
            EXPECT_EQ(with, without) << name << " with its dumps and without";
        }
        diverging += " " + name;
    };
    for (const auto& e : fs::directory_iterator(fs::path(KARTH_SOURCE_DIR) / "tests" / "golden" / "colour")) {
        if (e.path().extension() != ".keys") continue;
        std::string script = read_file(e.path().string());
        ASSERT_NE(without_dumps(script), script);
        same_game(script, e.path().filename().string());
    }
    const char* const dumps[] = {"screen", "state", "bitmap dump.png"};
    for (uint64_t game = 0; game < 300; game++) {
        std::istringstream keys(keys_script(random_keys(5, game, 150)));
        uint64_t rng = game;
        std::string script;
        for (std::string line; std::getline(keys, line);) {
            script += line + "\n";
            while (splitmix(rng) % 3 == 0) script += std::string(dumps[splitmix(rng) % 3]) + "\n";
        }
        same_game(script, "random game " + std::to_string(game));
    }
    EXPECT_EQ(diverging, "") << "these games play differently with their dumps";
}
