/*
 * Keeps a log file with one tab-separated line for each character's end, and reads it back as
 * tables. chronicle_begin clears the state for a character. chronicle_harm and
 * chronicle_level_lost record the latest cause of harm during play. chronicle_death or
 * chronicle_store writes the line, and the ended flag keeps any later end from writing until
 * chronicle_begin runs again. read_chronicle parses the lines, and chronicle_table shows the
 * newest twenty and the best ten.
 */
#include "game/chronicle.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "combat/encounter.h"
#include "console/log_file.h"
#include "game/state.h"

namespace {

// Replaced by chronicle_name_build with the program's own name.
std::string build = "karthmoor " KARTH_VERSION;

const char FIRST_LINE[] = "# Karthmoor chronicle: date, build, end, name, level, experience, gold, depth, place, how";
// The size limit given to read_log_tail: 1 << 20 bytes.
constexpr size_t CHRONICLE_MOST = 1 << 20;

// Only the latest cause is kept, because each chronicle_harm overwrites it.
Harm harm;
bool ended;  // the character in play has its line

std::string monster_met() {
    int kind = gs.monster_kind;
    // A kind outside the table falls back to a plain "a monster".
    if (kind < 0 || kind >= NUM_MONSTERS) return "a monster";
    const char* name = monster_name[kind];
    // The article looks only at a lowercase first vowel.
    const char* article = std::string("aeiou").find(name[0]) != std::string::npos ? "an " : "a ";
    return article + std::string(name) + " of level " + std::to_string(gs.monster_level);
}

std::string how_died() {
    switch (harm) {
        case HARM_MONSTER: return "killed by " + monster_met();
        case HARM_DRAIN: return "drained to nothing by " + monster_met();
        case HARM_LEVEL_LOST: return "lost its last level";
        case HARM_PIT: return "fell into a pit";
        case HARM_TRAP: return "killed by a trap";
        case HARM_BOLT: return "struck by the safe's bolt";
        case HARM_POISON: return "poisoned at a fountain";
        case HARM_BACKFIRE: return "killed by its own spell";
        case HARM_SWORD: return "fell on its sword";
        case HARM_NONE: break;
    }
    // HARM_NONE, and any value not listed, ends as plain "died".
    return "died";
}

// Names are the player's own typing: a tab or a line break in one would
// break the line's fields.
std::string plain(const char* s, size_t size) {
    std::string out;
    for (size_t i = 0; i < size && s[i]; i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return out;
}

std::string now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    char text[32] = "?";
    // If localtime_r fails, the date stays "?".
    if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// The fields follow FIRST_LINE. The position goes into one field as "x,y", so every line has
// exactly the ten fields that read_chronicle requires.
void write_end(const char* end, const std::string& how) {
    if (ended) return;
    ended = true;
    const CharacterRecord& ch = gs.ch;
    char numbers[96];
    // %.0f rounds experience and gold to whole numbers.
    std::snprintf(numbers, sizeof numbers, "%d\t%.0f\t%.0f\t%d\t%d,%d", ch.char_level, ch.experience, ch.gold,
                  ch.dungeon_level, ch.pos_x, ch.pos_y);
    std::string line = now() + "\t" + build + "\t" + end + "\t" + plain(ch.char_name, NAME_SIZE) + "\t" +
                       numbers + "\t" + how;
    append_line(CHRONICLE_FILE, FIRST_LINE, line);
}

// getline drops a trailing empty field: "a\tb\t" gives two parts. An empty line gives none.
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

}  // namespace

void chronicle_name_build(const char* program) { build = std::string(program) + " " KARTH_VERSION; }

void chronicle_harm(Harm h) { harm = h; }

void chronicle_level_lost() {
    // A level lost through draining keeps HARM_DRAIN as its cause.
    if (harm != HARM_DRAIN) harm = HARM_LEVEL_LOST;
}

void chronicle_begin() {
    ended = false;
    harm = HARM_NONE;
}

void chronicle_death() {
    // A line counts as the demonstration only while demo_mode is set and the name is still "demo".
    bool demonstration = gs.demo_mode && std::string(gs.ch.char_name) == "demo";
    write_end(demonstration ? "demo" : "died", how_died());
}

void chronicle_store(StoreWay way) {
    static const char* const how[] = {"stored at the inn", "stored with F4", "stored as the game closed"};
    // way indexes the array directly, so it must be 0, 1 or 2.
    write_end("stored", how[way]);
}

std::vector<ChronicleEntry> read_chronicle() {
    std::vector<ChronicleEntry> all;
    std::istringstream in(read_log_tail(CHRONICLE_FILE, FIRST_LINE, CHRONICLE_MOST));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f = split(line, '\t');
        // Header, comment and malformed lines are all skipped, because the field count must be
        // exactly 10.
        if (line.empty() || line[0] == '#' || f.size() != 10) continue;
        ChronicleEntry e;
        e.date = f[0];
        e.build = f[1];
        e.end = f[2];
        e.name = f[3];
        // atoi and atof give 0 for an unreadable field.
        e.level = std::atoi(f[4].c_str());
        e.experience = std::atof(f[5].c_str());
        e.gold = std::atof(f[6].c_str());
        e.depth = std::atoi(f[7].c_str());
        e.place = f[8];
        e.how = f[9];
        all.push_back(e);
    }
    return all;
}

std::vector<ChronicleEntry> best_characters(const std::vector<ChronicleEntry>& all, size_t n) {
    std::vector<ChronicleEntry> sorted;
    for (const ChronicleEntry& e : all)
        if (e.end != "demo") sorted.push_back(e);
    // The stable sort keeps ends of equal experience in file order, oldest first.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ChronicleEntry& a, const ChronicleEntry& b) { return a.experience > b.experience; });
    // A character stored and read in again ends more than once: its best end stands for it.
    std::vector<ChronicleEntry> best;
    for (const ChronicleEntry& e : sorted) {
        if (best.size() == n) break;
        // Names are compared exactly, so "Ann" with ends worth 500 and 900 is listed once, at 900.
        bool listed = std::any_of(best.begin(), best.end(), [&](const ChronicleEntry& b) { return b.name == e.name; });
        if (!listed) best.push_back(e);
    }
    return best;
}

namespace {

void put_rows(std::string& out, const std::vector<ChronicleEntry>& rows) {
    // At least 4 wide, so the "name" heading fits.
    int name_width = 4;
    for (const ChronicleEntry& e : rows) name_width = std::max(name_width, static_cast<int>(e.name.size()));
    // snprintf cuts any row longer than the buffer.
    char row[512];
    std::snprintf(row, sizeof row, "  %-16s  %-*s %5s %11s %9s %5s  %s\n", "date", name_width, "name", "level",
                  "experience", "gold", "depth", "how it ended");
    out += row;
    for (const ChronicleEntry& e : rows) {
        std::snprintf(row, sizeof row, "  %-16s  %-*s %5d %11.0f %9.0f %5d  %s%s\n", e.date.c_str(), name_width,
                      e.name.c_str(), e.level, e.experience, e.gold, e.depth, e.how.c_str(),
                      e.end == "demo" ? " (the demonstration)" : "");
        out += row;
    }
}

}  // namespace

std::string chronicle_table() {
    std::vector<ChronicleEntry> all = read_chronicle();
    if (all.empty()) return std::string("No character has ended yet: the chronicle (") + CHRONICLE_FILE + ") is empty.\n";
    std::string out = "The last ends, newest first:\n";
    // Lines are appended, so reversing puts the newest end first.
    std::vector<ChronicleEntry> last(all.rbegin(), all.rend());
    if (last.size() > 20) last.resize(20);
    put_rows(out, last);
    out += "\nThe best characters:\n";
    put_rows(out, best_characters(all, 10));
    return out;
}
