#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/devices.h"
#include "game/char_file.h"
#include "game/damage.h"
#include "game/main_loop.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;

// The files a game left in the folder, the chronicle of ends aside.
static int files_left() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(".")) n += entry.path().filename() != "chronicle.txt";
    return n;
}

class Hangup : public testing::Test {
protected:
    ScratchDir scratch{"hangup"};
    void SetUp() override { ASSERT_FALSE(scratch.dir.empty()); }
};

static const char CREATE[] = "key s\nkey enter\ntype Brannocseven\nkey enter\n";

// The terminal closes, or Ctrl-C is pressed, at a key wait: a character in
// the dungeon is kept as it stood, anything else leaves no file.
TEST_F(Hangup, OnlyACharacterInPlayIsKept) {
    const struct {
        std::string script;
        bool kept;
    } table[] = {
        {std::string(CREATE) + "key d\nkey d\n", true},
        {std::string(CREATE), true},
        {"key s\nkey enter\nkey enter\nkey d\n", false},  // the demonstration character
        {"", false},                                       // the title menu
        {"key s\n", false},                                // the roll screen
        {"key s\nkey enter\ntype Bran\n", false},          // still naming
        {std::string(CREATE) + "key s\nkey q\nkey y\n", false},  // dead, asked to play again
    };
    for (const auto& row : table)
        for (const char* end : {"hangup\n", "key ctrl-c\n"}) {
            SCOPED_TRACE(row.script + end);
            DriverResult result = run_script_text(row.script + end, {});
            ASSERT_EQ(result.status, 0) << result.error;
            if (!row.kept) {
                EXPECT_EQ(files_left(), 0);
                continue;
            }
            std::ifstream in("Brannocs.plr", std::ios::binary);
            std::string bytes(std::istreambuf_iterator<char>(in), {});
            EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(&gs.ch), sizeof gs.ch));
            EXPECT_EQ(files_left(), 1);
            fs::remove("Brannocs.plr");
        }
    // The keys run out: the program ends the ordinary way, storing nothing.
    DriverResult result = run_script_text(std::string(CREATE) + "key d\n", {});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(files_left(), 0);
}

// Closed in a melee: the fight ends as an evasion ends it, so the monster is
// kept at the top of the pursuit stack of the stored character.
TEST_F(Hangup, AMeleeInProgressEndsAsAnEvasion) {
    // Bran's first step north meets a spectre, and the game asks him to fight.
    for (const char* end : {"hangup\n", "key ctrl-c\n"}) {
        SCOPED_TRACE(end);
        std::string script =
            std::string("key s\npolls 1134\nkey space\nkey enter\ntype Bran\nkey enter\nkey s\npolls 10\nkey w\n") + end;
        DriverResult result = run_script_text(script, {});
        ASSERT_EQ(result.status, 0) << result.error;
        ASSERT_NE(gs.monster_kind, 0);
        std::ifstream in("Bran.plr", std::ios::binary);
        CharacterRecord stored{};
        ASSERT_TRUE(in.read(reinterpret_cast<char*>(&stored), sizeof stored));
        EXPECT_EQ(stored.pursuer_kind[0], gs.monster_kind);
        EXPECT_EQ(stored.pursuer_level[0], gs.monster_level);
        EXPECT_EQ(stored.pursuer_hp[0], gs.monster_hp);
        EXPECT_EQ(stored.pos_y, gs.ch.pos_y);
        fs::remove("Bran.plr");
    }
}

// A character read in after another died in the same run lives only in
// memory from "character removed from disk" on; a hang-up in the pause after
// that line keeps it.
TEST_F(Hangup, ACharacterReadInAfterADeathIsKept) {
    ASSERT_EQ(run_script_text("key s\nkey enter\ntype Keep\nkey enter\nhangup\n", {}).status, 0);
    ASSERT_TRUE(fs::exists("Keep.plr"));
    // Bran stays at the stairway of the start place and falls on his sword.
    const std::string script = std::string("key s\nkey enter\ntype Bran\nkey enter\nkey s\nkey q\nkey y\nkey y\n") +
                               "key r\ntype Keep\nkey enter\nhangup pause\n";
    DriverResult result = run_script_text(script, {});
    ASSERT_EQ(result.status, 0) << result.error;
    ASSERT_STREQ(gs.ch.char_name, "Keep");
    std::ifstream in("Keep.plr", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(&gs.ch), sizeof gs.ch));
}

// A hang-up in the pause after "you died!" (a spell gone wrong leaves the hit
// points as they were), or in the pause of a level lost down to level 0 on
// the way to it, keeps nothing; a living character is kept in any pause.
TEST_F(Hangup, ADyingCharacterIsNotKept) {
    const struct {
        const char* what;
        double experience;
        void (*action)();
        bool kept;
    } table[] = {
        {"you_died", 0.0, you_died, false},
        {"level lost to 0", -1.0, check_level, false},
        {"heal", 0.0, [] { heal(1); }, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(headless_begin("hangup pause\n"));
        hangup_store = store_on_hangup;
        std::strcpy(gs.ch.char_name, "Bran");
        for (int16_t& stat : gs.ch.stats) stat = 10;
        gs.ch.char_level = gs.ch.dungeon_level = 1;
        gs.ch.hp = gs.ch.hp_max = 20;
        gs.ch.experience = row.experience;
        gs.melee_over = 1;
        character_in_play = true;
        EXPECT_TRUE(run_to_end(row.action));
        EXPECT_EQ(fs::exists("Bran.plr"), row.kept);
        fs::remove("Bran.plr");
    }
}
