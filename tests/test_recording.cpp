#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/host.h"
#include "platform/headless/driver.h"
#include "platform/headless/random_keys.h"
#include "platform/headless/recorder.h"
#include "platform/recording.h"
#include "platform/scratch_dir.h"
#include "platform/screen_text.h"
#include "platform/state_text.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Played {
    std::string recording;  // its text
    std::string ending;     // the last screen and the state, as the replay prints them
    std::string files;      // the character files left, each after its name
};

std::string character_files(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".plr") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    std::string all;
    for (const fs::path& f : found) all += "== " + f.filename().string() + "\n" + read_file(f);
    return all;
}

const fs::path TEST_PICTURES = fs::path(KARTH_SOURCE_DIR) / "tests" / "pictures";

// Plays `events` as a real host would, recording; the colour game with the
// test pictures in its folder.
Played play_recorded(std::vector<ScriptEvent> events, bool colour) {
    ScratchDir scratch{"recorded"};
    if (colour)
        for (const auto& e : fs::directory_iterator(TEST_PICTURES))
            if (e.path().extension() == ".i4n") fs::copy_file(e.path(), fs::path(scratch.dir) / e.path().filename());
    EXPECT_TRUE(recording_start(colour));
    load_files = recording_file;
    run_events(std::move(events), headless_recorder(), colour);
    load_files = nullptr;
    Played p;
    p.ending = screen_text() + "--\n" + state_text() + "--\n";
    p.files = character_files(".");
    if (!recording_path().empty()) p.recording = read_file(recording_path());
    return p;
}

struct Replayed {
    DriverResult result;
    std::string files;
};

Replayed replay(const std::string& recording, bool colour) {
    ScratchDir kept{"kept"};
    DriverOptions options;
    if (colour) options.pictures = TEST_PICTURES.string();
    options.keep_files = kept.dir;
    Replayed r{run_script_text(recording, options), character_files(kept.dir)};
    return r;
}

std::vector<ScriptEvent> script_events(const std::string& script, bool colour) {
    std::istringstream in(script);
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(parse_script(in, colour, &events, &error)) << error;
    return events;
}

}  // namespace

// A game recorded as it is played replays to the very same game: the same
// last screen and state (the clock and the random generator among it) and
// the same character files, in the golden games of both builds (stores,
// characters read back in, deaths), in random ones, and in games closed at
// a poll and in a pause.
TEST(Recording, ReplaysToTheSameGame) {
    struct Game {
        std::string name;
        std::vector<ScriptEvent> events;
        bool colour;
    };
    std::vector<Game> games;
    for (bool colour : {false, true})
        for (const auto& e : fs::directory_iterator(fs::path(KARTH_SOURCE_DIR) / "tests" / "golden" /
                                                    (colour ? "colour" : ""))) {
            if (e.path().extension() != ".keys") continue;
            games.push_back({e.path().filename().string(), script_events(read_file(e.path()), colour), colour});
        }
    for (uint64_t game = 0; game < 20; game++)
        games.push_back({"random " + std::to_string(game), random_keys(3, game, 400).events, game % 2 == 1});
    const std::string create = "key s\nkey enter\ntype Brannoc\nkey enter\n";
    games.push_back({"closed at a poll", script_events(create + "key d\npolls 12000\nkey d\nhangup\n", false), false});
    games.push_back({"closed in a pause", script_events(create + "key d\nhangup pause\n", false), false});
    int replayed = 0;
    for (Game& g : games) {
        SCOPED_TRACE(g.name);
        Played played = play_recorded(g.events, g.colour);
        if (played.recording.empty()) continue;  // no character was played
        Replayed r = replay(played.recording, g.colour);
        EXPECT_EQ(r.result.status, 0) << r.result.error;
        EXPECT_EQ(r.result.output, played.ending);
        EXPECT_EQ(r.files, played.files);
        replayed++;
    }
    EXPECT_GT(replayed, 20);
}

// A recording that is not one, another build's, changed since, or played
// with other pictures is refused, saying why; one cut short plays as far as
// it goes and says so; one whose game goes another way stops where it does.
TEST(Recording, RefusedOrStoppedSayingWhy) {
    const std::string create = "key s\nkey enter\ntype Brannoc\nkey enter\nkey d\npolls 3000\nkey d\nkey f4\nkey e\n";
    Played mono = play_recorded(script_events(create, false), false);
    Played colour = play_recorded(script_events("polls 3\nkey s\npolls 37\nkey enter\npolls 1\ntype Odo\nkey enter\n", true), true);
    ASSERT_FALSE(mono.recording.empty());
    ASSERT_FALSE(colour.recording.empty());
    auto changed = [](std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    std::string without_end = mono.recording.substr(0, mono.recording.find("\nend ") + 1);
    // The third key line's polls, one more: the game goes another way there.
    size_t third = mono.recording.find("\nkey ");
    third = mono.recording.find("\nkey ", third + 1);
    third = mono.recording.find("\nkey ", third + 1);
    std::string other_way = mono.recording;
    other_way.insert(third + 5, "1");
    const struct {
        std::string name;
        std::string text;
        int status;
        std::string says;
    } table[] = {
        {"another build", changed(mono.recording, build_digest(), "0123456789abcdef"), 2, "another build"},
        {"a key changed", changed(mono.recording, "key 0 13 28", "key 0 13 29"), 2, "changed since"},
        {"polls added", other_way, 2, "changed since"},
        {"other pictures", colour.recording, 2, "other pictures"},  // replayed without the test pictures
        {"cut short", without_end, 1, "cut short"},
        {"not a recording", "karthmoor recording 9\n", 2, "cannot read"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        DriverResult r = run_script_text(row.text, {});
        EXPECT_EQ(r.status, row.status) << r.error;
        EXPECT_NE(r.error.find(row.says), std::string::npos) << r.error;
    }
    // Without its sum, a recording whose game goes another way plays up to
    // there, and says at which key.
    std::string unsummed = other_way.substr(0, other_way.find("\nend ") + 1);
    DriverResult r = run_script_text(unsummed, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.error.find("stops agreeing with the recording at key 3"), std::string::npos) << r.error;
    // Cut anywhere, even inside a line, a recording plays as far as it goes
    // or is refused, and says so.
    for (size_t cut = std::string(RECORDING_FIRST_LINE).size() + 1; cut < mono.recording.size(); cut += 7) {
        SCOPED_TRACE(cut);
        DriverResult part = run_script_text(mono.recording.substr(0, cut), {});
        EXPECT_NE(part.status, 0);
        EXPECT_FALSE(part.error.empty());
    }
}
