// The built-in picture set: every name the game can ask for has a picture
// that the check tool passes and the game loads, each animates as its use
// needs, and a colour game draws them as the committed screens show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "combat/encounter.h"
#include "console/colour/bitmap.h"
#include "console/effects.h"
#include "console/pictures/picture_common.h"
#include "dungeon/map_view.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/png_file.h"
#include "platform/scratch_dir.h"
#include "png_image.h"

namespace fs = std::filesystem;

namespace {
const std::string set_dir = std::string(KARTH_BIN_DIR) + "/pictures";

// How the game uses a picture: shown until taken away (it animates in 2 to 8
// frames and loops), flown or burst as an effect, or waited on (its sequence ends).
enum Use { SHOWN, EFFECT, WAITED, WIPE };

struct Wanted {
    std::string name;
    Use use;
};

// The names as the game forms them from its own tables.
std::vector<Wanted> wanted_names() {
    std::vector<Wanted> names{{"you", WAITED}, {"invs", WAITED}, {"blank", WIPE}, {"inn", SHOWN}, {"chest", SHOWN}};
    for (const char* m : monster_name) names.push_back({m, SHOWN});
    for (const char* t : treasure_name) names.push_back({t, SHOWN});
    for (const char* item : item_short_name) {
        char name[32];
        std::strcpy(name, item);
        picture_name_from(name);
        names.push_back({name, SHOWN});
    }
    for (int f = 1; f < NUM_FEATURES; f++) names.push_back({feature_name[f], SHOWN});
    names.push_back({"stairs", SHOWN});
    for (int n : {11, 12, 21, 31, 36, 42, 44, 51, 54, 63, 66}) {
        std::string name = "se" + std::to_string(n / 10) + std::to_string(n % 10);
        names.push_back({name, n == 51 ? WAITED : EFFECT});
    }
    return names;
}

int distinct_frames(const PictureSlot& s) {
    std::set<const Frame*> frames(s.frames->frames, s.frames->frames + s.frames->count);
    return static_cast<int>(frames.size());
}

bool all_black(const Frame* f) {
    for (const auto& row : f->rows)
        for (uint8_t b : row)
            if (b) return false;
    return true;
}

void begin_with_set() {
    ASSERT_TRUE(headless_begin("", true));
    picture_folder = set_dir.c_str();
    video_init();
}
}  // namespace

TEST(PictureSet, EveryNameTheGameAsksForHasAPictureThatLoadsAndAnimatesAsItsUseNeeds) {
    std::vector<Wanted> names = wanted_names();
    std::string files;
    std::set<std::string> known;
    for (const Wanted& w : names) {
        known.insert(w.name);
        EXPECT_TRUE(fs::exists(set_dir + "/" + w.name + ".i4n")) << w.name;
        files += " " + set_dir + "/" + w.name + ".i4n";
    }
    EXPECT_EQ(std::system((std::string(KARTH_BIN_DIR) + "/dungeon_i4n check" + files + " >/dev/null").c_str()), 0);
    // No source draws a picture the game never asks for (a misspelt name).
    for (const auto& entry : fs::directory_iterator(fs::path(KARTH_SOURCE_DIR) / "pictures"))
        EXPECT_TRUE(known.count(entry.path().stem().string())) << entry.path();

    ScratchDir scratch{"picture-set"};  // nothing in the current directory: the set is found
    begin_with_set();
    for (const Wanted& w : names) {
        pictures_init();
        int16_t h = load_picture(w.name.c_str());
        ASSERT_GE(h, 0) << w.name;
        const PictureSlot& s = picture_slots[h];
        bool ends = s.loop_to == s.frames->count - 1;
        switch (w.use) {
            case SHOWN:
                EXPECT_GE(distinct_frames(s), 2) << w.name;
                EXPECT_LE(distinct_frames(s), 8) << w.name;
                EXPECT_FALSE(ends) << w.name;
                break;
            case EFFECT: EXPECT_GE(distinct_frames(s), 2) << w.name; break;
            case WAITED: EXPECT_TRUE(ends) << w.name; break;
            case WIPE: EXPECT_TRUE(s.frames->count == 1 && all_black(s.frames->frames[0])) << w.name; break;
        }
    }
}

TEST(PictureSet, PlayersOwnPictureInTheCurrentDirectoryWins) {
    ScratchDir scratch{"picture-own"};
    fs::copy_file(set_dir + "/gold.i4n", "dragon.i4n");
    begin_with_set();
    int16_t own = load_picture("dragon");
    ASSERT_GE(own, 0);
    int16_t set = load_picture("gold");
    ASSERT_GE(set, 0);
    EXPECT_EQ(std::memcmp(picture_slots[own].frames->frames[0], picture_slots[set].frames->frames[0], sizeof(Frame)),
              0);
}

// The committed screens in tests/picture_set/ are accepted by running with
// KARTH_ACCEPT_PICTURES=1.
void expect_committed_screen(const std::string& dump) {
    std::string committed = std::string(KARTH_SOURCE_DIR) + "/tests/picture_set/" + dump + ".png";
    if (std::getenv("KARTH_ACCEPT_PICTURES")) fs::copy_file(dump + ".png", committed, fs::copy_options::overwrite_existing);
    PngImage got = read_png(dump + ".png"), want = read_png(committed);
    ASSERT_TRUE(got.ok && want.ok) << dump;
    EXPECT_EQ(got.pixels, want.pixels) << dump << ": compare " << fs::current_path() / (dump + ".png") << " with "
                                       << committed;
}

// Whole games on the driver with the set: the inn, a stairway, gems and a
// spectre; a ring, a giant, and the sleep spell's cloud lying on it.
TEST(PictureSet, ScriptedColourGamesShowTheCommittedScreens) {
    struct Game {
        const char* keys;
        std::vector<std::string> dumps;
    };
    const Game games[] = {{"inn", {"inn", "stairs", "gems", "spectre"}}, {"giant", {"ring", "giant", "giant_asleep"}}};
    for (const Game& game : games) {
        std::ifstream keys(std::string(KARTH_SOURCE_DIR) + "/tests/picture_set/" + game.keys + ".keys");
        ScratchDir scratch{"picture-script"};
        DriverOptions options;
        options.colour = true;
        options.pictures = set_dir;
        DriverResult result = run_script(keys, options);
        ASSERT_EQ(result.status, 0) << game.keys << ": " << result.error;
        for (const std::string& dump : game.dumps) expect_committed_screen(dump);
    }
}

// The map window as a colour game leaves it after each showing, the game's
// functions called one after another.
TEST(PictureSet, ColourGameDrawsTheCommittedScreens) {
    struct Step {
        const char* dump;
        void (*show)();
    };
    const Step steps[] = {
        {"shown_treasure", [] { show_treasure_picture(2); }},
        {"shown_item", [] { show_item_picture(6); }},
        {"shown_feature", [] { show_feature_picture(FEATURE_FOUNTAIN, 0); }},
        {"shown_inn", [] { show_inn_picture(); }},
        {"shown_fireball", [] {
             show_monster_picture(19);
             play_effect(42);
         }},
        {"shown_lightning", [] {
             show_monster_picture(11);
             play_effect(31);
         }},
        {"shown_holy_symbol", [] {
             show_monster_picture(12);
             play_effect(63);
         }},
        {"shown_teleport", [] {
             show_feature_picture(FEATURE_TELEPORTER, 0);
             play_effect(51);
         }},
    };
    ScratchDir scratch{"picture-game"};
    begin_with_set();
    draw_player();
    for (const Step& step : steps) {
        step.show();
        for (int t = 0; t < 7; t++) animation_step();
        ASSERT_TRUE(write_bitmap_png(std::string(step.dump) + ".png"));
        expect_committed_screen(step.dump);
    }
}
