/*
 * Supplies the console with the game's random draws, its player drawing and its side-panel notes.
 * In play, the notes are built from gs at each call. Out of play, they are a copy of title_notes,
 * filled when the title menu or the read prompt calls panel_title_notes or panel_read_notes.
 */
#include "game/hooks.h"

#include <cstdio>

#include "combat/encounter.h"
#include "console/game_hooks.h"
#include "dungeon/map_view.h"
#include "game/char_file.h"
#include "game/chronicle.h"
#include "game/damage.h"
#include "game/random.h"
#include "game/state.h"

namespace {

// Out of play: read once a visit to the title menu or the read prompt, not
// at every frame.
std::vector<std::string> title_notes;

void panel_notes(std::vector<std::string>& lines) {
    if (!character_in_play) {
        lines = title_notes;
        return;
    }
    char line[96];
    std::snprintf(line, sizeof line, "next level at %.0f experience (now %.0f)", level_threshold(gs.ch.char_level),
                  static_cast<double>(gs.ch.experience));
    lines.push_back(line);
    // The kind is range-checked before it indexes monster_name, and no line shows once the melee
    // is over.
    if (!gs.melee_over && gs.monster_kind >= 0 && gs.monster_kind < NUM_MONSTERS) {
        std::snprintf(line, sizeof line, "fighting: %s of level %d", monster_name[gs.monster_kind], gs.monster_level);
        lines.push_back(line);
    }
}

}  // namespace

void install_game_hooks() { game_hooks = {rnd_set_seed, rnd_fraction, rnd, draw_player, panel_notes}; }

void panel_title_notes() {
    title_notes.clear();
    std::vector<ChronicleEntry> all = read_chronicle();
    if (all.empty()) return;
    title_notes.push_back("the last ends:");
    // Walks back from the newest end, at most five. The i-- > 0 test stops cleanly on the unsigned
    // index: three entries give 2, 1, 0.
    for (size_t i = all.size(), n = 0; i-- > 0 && n < 5; n++) {
        const ChronicleEntry& e = all[i];
        title_notes.push_back(e.name + " L" + std::to_string(e.level) + ": " + e.how);
    }
    title_notes.push_back("the best:");
    for (const ChronicleEntry& e : best_characters(all, 5)) {
        char line[128];
        std::snprintf(line, sizeof line, "%s L%d, %.0f experience", e.name.c_str(), e.level, e.experience);
        title_notes.push_back(line);
    }
}

void panel_read_notes() {
    title_notes = {"stored here (type as shown):"};
    std::vector<std::string> names = stored_names();
    if (names.empty()) title_notes.push_back("none");
    for (const std::string& name : names) title_notes.push_back("  " + name);
}
