#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "combat/attacks.h"
#include "combat/encounter.h"
#include "console/log_file.h"
#include "dungeon/features.h"
#include "dungeon_fixture.h"
#include "game/chronicle.h"
#include "game/commands.h"
#include "game/damage.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class Chronicle : public testing::Test {
protected:
    ScratchDir scratch{"chronicle"};
    void SetUp() override { ASSERT_FALSE(scratch.dir.empty()); }
};

std::string file_text(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A new character, staying at the start place's stairway.
const char CREATE[] = "key s\nkey enter\ntype Brannocseven\nkey enter\nkey s\n";

}  // namespace

// Each way a character ends is one line, with its name, level and how.
TEST_F(Chronicle, EveryEndOfAGameIsOneLine) {
    const struct {
        std::string script;
        const char *end, *name, *how;
    } table[] = {
        {std::string(CREATE) + "key q\nkey y\nkey n\n", "died", "Brannocseven", "fell on its sword"},
        {std::string(CREATE) + "key f4\n", "stored", "Brannocseven", "stored with F4"},
        {std::string(CREATE) + "hangup\n", "stored", "Brannocseven", "stored as the game closed"},
        {"key s\nkey enter\nkey enter\nkey s\nkey q\nkey y\nkey n\n", "demo", "demo", "fell on its sword"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.script);
        fs::remove(CHRONICLE_FILE);
        DriverResult result = run_script_text(row.script);
        ASSERT_EQ(result.status, 0) << result.error;
        std::vector<ChronicleEntry> all = read_chronicle();
        ASSERT_EQ(all.size(), 1u) << file_text(CHRONICLE_FILE);
        EXPECT_EQ(all[0].end, row.end);
        EXPECT_EQ(all[0].name, row.name);
        EXPECT_EQ(all[0].how, row.how);
        EXPECT_EQ(all[0].level, 1);
        EXPECT_EQ(all[0].depth, 1);
        EXPECT_EQ(all[0].place, "39,11");
    }
    // Played to the title menu and on, nothing more is written; the keys
    // running out store nothing either.
    fs::remove(CHRONICLE_FILE);
    ASSERT_EQ(run_script_text(std::string(CREATE) + "key w\n").status, 0);
    EXPECT_FALSE(fs::exists(CHRONICLE_FILE));
}

// What killed the character, marked where the harm was done.
TEST_F(Chronicle, TheCauseOfDeath) {
    // A dragon far above the character never misses.
    start_at({1, 11, 39}, "");
    chronicle_begin();
    gs.ch.hp = 1;
    gs.monster_kind = DRAGON;
    gs.monster_level = 60;
    run_to_end(monster_attack);
    ASSERT_TRUE(gs.player_dead);
    chronicle_death();
    // A first-level character falling into a pit with one hit point left.
    Place pit = find_place(8, 8, [] { return feature_of(gs.neighbourhood[5]) == 2; });
    start_at(pit, "");
    gs.ch.hp = 1;
    gs.ch.stats[DEX] = 0;
    chronicle_begin();
    run_to_end(enter_location);
    ASSERT_TRUE(gs.player_dead);
    chronicle_death();
    // A spectre drains the only level; later, a level lost some other way.
    start_at({1, 11, 39}, "");
    gs.ch.char_level = 1;
    gs.ch.experience = -1;
    gs.monster_kind = SPECTRE;
    gs.monster_level = 2;
    chronicle_begin();
    chronicle_harm(HARM_DRAIN);
    run_to_end(check_level);
    chronicle_death();
    chronicle_begin();
    chronicle_harm(HARM_MONSTER);
    gs.ch.char_level = 1;
    run_to_end(check_level);
    chronicle_death();

    std::vector<ChronicleEntry> all = read_chronicle();
    ASSERT_EQ(all.size(), 4u) << file_text(CHRONICLE_FILE);
    EXPECT_EQ(all[0].how, "killed by a dragon of level 60");
    EXPECT_EQ(all[1].how, "fell into a pit");
    EXPECT_EQ(all[1].depth, 9);  // the fall carries the body a level down
    EXPECT_EQ(all[2].how, "drained to nothing by a spectre of level 2");
    EXPECT_EQ(all[3].how, "lost its last level");
    // Each character in play ends once.
    chronicle_death();
    EXPECT_EQ(read_chronicle().size(), 4u);
}

// Two games ending at the same moment: every line whole, none lost.
TEST_F(Chronicle, GamesWritingAtOnceNeverMix) {
    const std::string first = "# test chronicle";
    const int lines = 400;
    pid_t children[2];
    for (int g = 0; g < 2; g++) {
        children[g] = fork();
        ASSERT_GE(children[g], 0);
        if (children[g] == 0) {
            std::string line = "game " + std::to_string(g) + std::string(300, static_cast<char>('a' + g));
            bool all = true;
            for (int i = 0; i < lines; i++) all = append_line(CHRONICLE_FILE, first, line) && all;
            _exit(all ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::ifstream in(CHRONICLE_FILE);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, first);
    int count[2] = {0, 0};
    while (std::getline(in, line)) {
        int g = line.rfind("game 0", 0) == 0 ? 0 : 1;
        EXPECT_EQ(line, "game " + std::to_string(g) + std::string(300, static_cast<char>('a' + g)));
        count[g]++;
    }
    EXPECT_EQ(count[0], lines);
    EXPECT_EQ(count[1], lines);
}

// A disk that fills up mid-line loses that line alone, and the next starts clean.
TEST_F(Chronicle, ALineCutShortIsTakenBack) {
    const std::string first = "# test chronicle";
    ASSERT_TRUE(append_line(CHRONICLE_FILE, first, "one"));
    std::string before = file_text(CHRONICLE_FILE);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{before.size() + 10, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(append_line(CHRONICLE_FILE, first, std::string(100, 'x')) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(file_text(CHRONICLE_FILE), before);
    ASSERT_TRUE(append_line(CHRONICLE_FILE, first, "two"));
    EXPECT_EQ(file_text(CHRONICLE_FILE), before + "two\n");
}

// A chronicle that is not the game's is left as it is, and the game plays on.
TEST_F(Chronicle, WhatIsNotTheGamesIsLeftAlone) {
    const std::string death = std::string(CREATE) + "key q\nkey y\nkey n\n";
    // A FIFO nobody reads, and one somebody reads: neither holds the game.
    ASSERT_EQ(mkfifo(CHRONICLE_FILE, 0600), 0);
    ASSERT_EQ(run_script_text(death).status, 0);
    int reader = open(CHRONICLE_FILE, O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(run_script_text(death).status, 0);
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0);
    close(reader);
    EXPECT_TRUE(read_chronicle().empty());
    fs::remove(CHRONICLE_FILE);
    // A folder of that name.
    fs::create_directory(CHRONICLE_FILE);
    ASSERT_EQ(run_script_text(death).status, 0);
    EXPECT_TRUE(fs::is_empty(CHRONICLE_FILE));
    fs::remove(CHRONICLE_FILE);
    // 100 MB of something else.
    {
        std::ofstream garbage(CHRONICLE_FILE, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); i++) block[i] = static_cast<char>(i * 7919 % 251);
        for (int i = 0; i < 100; i++) garbage << block;
    }
    auto size = fs::file_size(CHRONICLE_FILE);
    ASSERT_EQ(run_script_text(death).status, 0);
    EXPECT_EQ(fs::file_size(CHRONICLE_FILE), size);
    EXPECT_TRUE(read_chronicle().empty());
    EXPECT_NE(chronicle_table().find("empty"), std::string::npos);
}

// The best characters: by experience, each name once, never the demonstration's.
TEST_F(Chronicle, TheBestCharacters) {
    auto entry = [](const char* name, const char* end, double experience) {
        ChronicleEntry e;
        e.name = name;
        e.end = end;
        e.experience = experience;
        return e;
    };
    std::vector<ChronicleEntry> all = {entry("Ada", "stored", 3000), entry("demo", "demo", 90000),
                                       entry("Bo", "died", 5000), entry("Ada", "died", 7000),
                                       entry("Cy", "died", 100)};
    std::vector<ChronicleEntry> best = best_characters(all, 2);
    ASSERT_EQ(best.size(), 2u);
    EXPECT_EQ(best[0].name, "Ada");
    EXPECT_EQ(best[0].experience, 7000);
    EXPECT_EQ(best[1].name, "Bo");
}

// The side panel tells, out of play, the chronicle at the title menu and the
// characters stored at the read prompt, as they must be typed.
TEST_F(Chronicle, ThePanelTellsItOutOfPlay) {
    ASSERT_EQ(run_script_text(std::string(CREATE) + "key f4\n").status, 0);
    std::ofstream("Junk.plr") << "not a record";
    fs::create_directory("Dir.plr");
    const std::string died = "key s\nkey enter\ntype Wren\nkey enter\nkey s\nkey q\nkey y\nkey y\n";
    DriverResult r = run_script_text(died + "panel\nkey r\npanel\n");
    ASSERT_EQ(r.status, 0) << r.error;
    size_t title = r.output.find("the last ends:\nWren L1: fell on its sword\nBrannocseven L1: stored with F4\n");
    EXPECT_NE(title, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the best:\nBrannocseven L1, 0 experience\nWren L1, 0 experience\n", title), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("stored here (type as shown):\n  Brannocs\n\n"), std::string::npos) << r.output;
}
