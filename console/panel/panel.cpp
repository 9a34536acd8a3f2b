#include "console/panel/panel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "console/game_hooks.h"
#include "console/screen.h"
#include "game/state.h"

Panel panel;

namespace {

constexpr int MESSAGE_TOP = 20;

// Where the player stood when each row of the message area was first written
// since it was last blank; unset outside play.
struct Origin {
    bool set;
    int16_t level, y, x;
};
Origin origin[SCREEN_ROWS - MESSAGE_TOP];

// The mark of what the panel shows (see panel_mark). It moves at once for a
// change of the panel's own records; a reset does not set it back, so that
// lines made before a reset are never taken for lines made after it.
uint64_t mark;

// A row of the screen as text, without the blanks at its end.
std::string row_text(int row, int end = SCREEN_COLS) {
    std::string s;
    for (int c = 0; c < end; c++) s += static_cast<char>(screen.cells[row][c].code ? screen.cells[row][c].code : ' ');
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A row of the message area as a message: without the command prompt "->"
// at its start, and nothing for the prompt with only the echo of a command
// word after it ("->NORTH"), which the map shows.
std::string message_text(int row) {
    std::string s = row_text(row);
    if (s.compare(0, 2, "->") != 0) return s;
    s.erase(0, 2);
    for (char c : s)
        if (!std::isupper(static_cast<unsigned char>(c)) && c != '-') return s;
    return "";
}

// The message a row of the message area shows on the panel, after where it
// was written; empty for none.
std::string row_message(int row) {
    const Origin& o = origin[row - MESSAGE_TOP];
    if (!o.set) return "";
    std::string text = message_text(row);
    return text.empty() ? text : panel_message_line({text, o.level, o.y, o.x});
}

void keep(int row) {
    Origin& o = origin[row - MESSAGE_TOP];
    std::string text = message_text(row);
    if (o.set && !text.empty()) {
        panel.messages.push_back({text, o.level, o.y, o.x});
        panel.messages_kept++;
        if (panel.messages.size() > PANEL_MESSAGES) panel.messages.pop_front();
        mark++;
    }
    o.set = false;
}

PlaceSeen* place_at(int16_t level, int y, int x) {
    auto lv = panel.levels.find(level);
    if (lv == panel.levels.end()) return nullptr;
    auto p = lv->second.find({static_cast<int16_t>(y), static_cast<int16_t>(x)});
    return p == lv->second.end() ? nullptr : &p->second;
}

PlaceSeen& place_here(int dy = 0, int dx = 0) {
    return panel.levels[gs.ch.dungeon_level][{static_cast<int16_t>(gs.ch.pos_y + dy),
                                              static_cast<int16_t>(gs.ch.pos_x + dx)}];
}

bool is_letter(const ScreenCell& c) { return std::isalpha(c.code) != 0; }

}  // namespace

void panel_reset() {
    panel = Panel{};
    for (Origin& o : origin) o.set = false;
    mark++;
}

void panel_begin_play() {
    panel.levels.clear();
    panel.in_play = true;
    mark++;
}

void panel_end_play() {
    panel.in_play = false;
    mark++;
}

void panel_set_commands(const char* keys, const char* const* words) {
    panel.command_keys = keys;
    panel.command_words = words;
}

void panel_expect(std::vector<std::string> keys) {
    panel.expected = std::move(keys);
    panel.keys_due = panel.waiting;
}

// The keys are read off the screen only when a host shows them. They change
// when a wait begins and ends, often with nothing new on the screen: the
// hosts are asked to draw again, as for a change of the screen.
void panel_key_wait() {
    if (panel.waiting) return;
    panel.waiting = panel.keys_due = true;
    screen.dirty = true;
}

void panel_key_taken() {
    if (panel.waiting) screen.dirty = true;
    panel.waiting = panel.keys_due = false;
    panel.keys.clear();
}

// "<ret> to walk in:" before the cursor: Enter does it, any other key not.
static bool read_enter_prompt(const std::string& before) {
    size_t at = before.rfind("<ret> to ");
    if (at == std::string::npos) return false;
    std::string what = before.substr(at + 9);
    while (!what.empty() && (what.back() == ':' || what.back() == ' ')) what.pop_back();
    panel.keys = {"Enter " + what, "any other key: no"};
    return true;
}

// A prompt names each key it takes by a highlighted letter that begins a word;
// at the command prompt "->" the keys are those of the command table. The
// prompts that name none: those the game tells of, and "<ret> to ...".
static void read_keys() {
    // The game's word comes first: a menu may still stand above its prompt.
    panel.keys = panel.expected;
    if (!panel.keys.empty()) return;
    for (int r = 0; r < SCREEN_ROWS; r++) {
        const ScreenCell* row = screen.cells[r];
        for (int c = 0; c + 1 < SCREEN_COLS; c++) {
            bool starts = row[c].look == LOOK_HIGHLIGHT && (c == 0 || row[c - 1].look != LOOK_HIGHLIGHT);
            if (!starts || !is_letter(row[c]) || row[c + 1].look != LOOK_NORMAL || !is_letter(row[c + 1])) continue;
            std::string word(1, static_cast<char>(row[c].code));
            word += ' ';
            for (int i = c; i < SCREEN_COLS && is_letter(row[i]) && (i == c || row[i].look == LOOK_NORMAL); i++)
                word += static_cast<char>(row[i].code);
            panel.keys.push_back(word);
        }
    }
    if (!panel.keys.empty() || screen.row < 0 || screen.row >= SCREEN_ROWS) return;
    std::string before = row_text(screen.row, std::min(screen.col, SCREEN_COLS));
    if (read_enter_prompt(before) || !panel.command_keys) return;
    if (before.size() < 2 || before.compare(before.size() - 2, 2, "->") != 0) return;
    for (int i = 0; panel.command_keys[i]; i++)
        if (*panel.command_words[i]) panel.keys.push_back(panel.command_words[i]);
}

const std::vector<std::string>& panel_keys() {
    if (panel.keys_due) read_keys();
    panel.keys_due = false;
    return panel.keys;
}

void panel_row_written(int row) {
    if (row < MESSAGE_TOP || row >= SCREEN_ROWS || !panel.in_play) return;
    Origin& o = origin[row - MESSAGE_TOP];
    if (o.set) return;
    o = {true, gs.ch.dungeon_level, gs.ch.pos_y, gs.ch.pos_x};
}

void panel_messages_leave(int top, int bottom) {
    for (int r = std::max(top, MESSAGE_TOP); r <= bottom && r < SCREEN_ROWS; r++) keep(r);
    // The rows that scrolled out take their places with them.
    if (top == MESSAGE_TOP && bottom == MESSAGE_TOP) {
        for (int r = 0; r + 1 < SCREEN_ROWS - MESSAGE_TOP; r++) origin[r] = origin[r + 1];
        origin[SCREEN_ROWS - MESSAGE_TOP - 1].set = false;
    }
}

// The map view draws the places round the player at every step, mostly as
// the panel has them already: only what is new moves the mark.
void panel_saw_place(const uint8_t side[4]) {
    PlaceSeen& p = place_here();
    if (p.walked && std::equal(side, side + 4, p.side)) return;
    p.walked = true;
    std::copy(side, side + 4, p.side);
    mark++;
}

void panel_saw_feature(char feature) {
    if (feature == ' ') return;
    PlaceSeen& p = place_here();
    if (p.mark == feature) return;
    p.mark = feature;
    mark++;
}

void panel_saw_star(int dy, int dx) {
    PlaceSeen& p = place_here(dy, dx);
    if (p.mark) return;
    p.mark = '*';
    mark++;
}

std::string panel_message_line(const PanelMessage& m) {
    char where[32];
    std::snprintf(where, sizeof where, "L%d %d,%d ", m.level, m.x, m.y);
    return where + m.text;
}

namespace {

void add(std::vector<std::string>& out, int cols, int rows, std::string s) {
    if (static_cast<int>(out.size()) >= rows) return;
    if (static_cast<int>(s.size()) > cols) s.resize(static_cast<size_t>(cols));
    out.push_back(std::move(s));
}

// Words run on into lines of `cols`, at most `most` lines.
void add_wrapped(std::vector<std::string>& out, int cols, int rows, const std::vector<std::string>& words,
                 size_t most) {
    std::string line;
    size_t lines = 0;
    for (const std::string& w : words) {
        if (!line.empty() && static_cast<int>(line.size() + 2 + w.size()) > cols) {
            if (++lines == most) break;
            add(out, cols, rows, line);
            line.clear();
        }
        line += (line.empty() ? "" : "  ") + w;
    }
    if (!line.empty()) add(out, cols, rows, line);
}

uint8_t side_of(int16_t level, int y, int x, int side, int other_dy, int other_dx, int other_side) {
    if (const PlaceSeen* p = place_at(level, y, x); p && p->side[side]) return p->side[side];
    if (const PlaceSeen* p = place_at(level, y + other_dy, x + other_dx)) return p->side[other_side];
    return SIDE_UNSEEN;
}
uint8_t north_of(int16_t level, int y, int x) { return side_of(level, y, x, NORTH_SIDE, -1, 0, SOUTH_SIDE); }
uint8_t west_of(int16_t level, int y, int x) { return side_of(level, y, x, WEST_SIDE, 0, -1, EAST_SIDE); }
bool solid(uint8_t side) { return side == SIDE_DOOR || side == SIDE_WALL; }

// The map of the player's level, a place a cell with its walls and doors
// between the cells, the player in the middle.
void add_map(std::vector<std::string>& out, int cols, int rows) {
    int across = (cols - 1) / 2, down = (rows - 1) / 2;
    if (across < 1 || down < 1) return;
    int16_t level = gs.ch.dungeon_level;
    int top = gs.ch.pos_y - down / 2, left = gs.ch.pos_x - across / 2;
    for (int i = 0; i <= 2 * down; i++) {
        std::string line;
        int y = top + i / 2;
        for (int j = 0; j <= 2 * across; j++) {
            int x = left + j / 2;
            uint8_t code = ' ';
            if (i % 2 == 0 && j % 2 == 0) {
                if (solid(north_of(level, y, x)) || solid(north_of(level, y, x - 1)) || solid(west_of(level, y, x)) ||
                    solid(west_of(level, y - 1, x)))
                    code = static_cast<uint8_t>(GLYPH_WALL);
            } else if (i % 2 == 0) {
                uint8_t s = north_of(level, y, x);
                code = static_cast<uint8_t>(s == SIDE_WALL ? GLYPH_WALL : s == SIDE_DOOR ? GLYPH_DOOR_H : ' ');
            } else if (j % 2 == 0) {
                uint8_t s = west_of(level, y, x);
                code = static_cast<uint8_t>(s == SIDE_WALL ? GLYPH_WALL : s == SIDE_DOOR ? GLYPH_DOOR_V : ' ');
            } else if (y == gs.ch.pos_y && x == gs.ch.pos_x) {
                code = 'X';
            } else if (const PlaceSeen* p = place_at(level, y, x)) {
                code = static_cast<uint8_t>(p->mark ? p->mark : p->walked ? '.' : ' ');
            }
            line += static_cast<char>(code);
        }
        add(out, cols, rows, line);
    }
}

// A text in lines of `cols`, broken at spaces where it can be: a word longer
// than a line is cut. The lines after the first are indented.
std::vector<std::string> wrapped(const std::string& s, int cols) {
    std::vector<std::string> lines;
    size_t indent = cols > 4 ? 2 : 0;
    size_t at = 0;
    while (at < s.size()) {
        size_t width = static_cast<size_t>(cols) - (lines.empty() ? 0 : indent);
        size_t take = std::min(width, s.size() - at);
        if (at + take < s.size()) {
            size_t space = s.rfind(' ', at + take);
            if (space != std::string::npos && space > at) take = space - at;
        }
        lines.push_back(std::string(lines.empty() ? 0 : indent, ' ') + s.substr(at, take));
        at += take;
        while (at < s.size() && s[at] == ' ') at++;
    }
    return lines;
}

// The newest messages that fit in `room` lines, oldest first, wrapped: only
// those shown are wrapped. No message is shown by its tail alone; the newest,
// longer than the room, is shown by its start.
std::vector<std::string> newest_messages(int cols, int room) {
    std::vector<std::string> texts;
    for (int r = SCREEN_ROWS - 1; r >= MESSAGE_TOP; r--)
        if (std::string s = row_message(r); !s.empty()) texts.push_back(s);
    std::vector<std::vector<std::string>> shown;
    int used = 0;
    auto take = [&](const std::string& text) {
        std::vector<std::string> lines = wrapped(text, cols);
        if (used + static_cast<int>(lines.size()) > room) {
            if (shown.empty()) {
                lines.resize(static_cast<size_t>(std::max(0, room)));
                shown.push_back(lines);
            }
            return false;
        }
        used += static_cast<int>(lines.size());
        shown.push_back(std::move(lines));
        return true;
    };
    bool more = true;
    for (size_t i = 0; more && i < texts.size(); i++) more = take(texts[i]);
    for (auto m = panel.messages.rbegin(); more && m != panel.messages.rend(); ++m) more = take(panel_message_line(*m));
    std::vector<std::string> out;
    for (auto lines = shown.rbegin(); lines != shown.rend(); ++lines)
        for (std::string& line : *lines) out.push_back(std::move(line));
    return out;
}

// What the panel reads off the screen and the game's state, as it was when
// the mark last moved: the keys, where the player stands, the messages of
// the message rows.
struct Marked {
    std::vector<std::string> keys;
    int16_t level = 0, y = 0, x = 0;
    std::string rows[SCREEN_ROWS - MESSAGE_TOP];
} marked;

// The lines last made for a size, at a mark. Hosts ask for them at every
// frame they show, mostly unchanged.
struct Kept {
    bool made = false;
    int cols = 0, rows = 0;
    uint64_t mark = 0;
    std::vector<std::string> lines;
};
Kept whole, map_alone;
uint64_t builds;

template <typename Make>
const std::vector<std::string>& kept(Kept& k, int cols, int rows, Make make) {
    uint64_t now = panel_mark();
    if (k.made && k.cols == cols && k.rows == rows && k.mark == now) return k.lines;
    builds++;
    k = {true, cols, rows, now, make(cols, rows)};
    return k.lines;
}

std::vector<std::string> make_map_lines(int cols, int rows) {
    std::vector<std::string> out;
    if (!panel.in_play || rows < 1) return out;
    char head[96];
    std::snprintf(head, sizeof head, "level %d map: this run only, not stored",
                  gs.ch.dungeon_level);
    add(out, cols, rows, head);
    add_map(out, cols, rows - 1);
    return out;
}

}  // namespace

const std::vector<std::string>& panel_lines(int cols, int rows) { return kept(whole, cols, rows, panel_make_lines); }

const std::vector<std::string>& panel_map_lines(int cols, int rows) {
    return kept(map_alone, cols, rows, make_map_lines);
}

uint64_t panel_builds() { return builds; }

const std::vector<std::string>& panel_game_lines() {
    panel_mark();
    return panel.notes;
}

// The panel's records move the mark as they change; what it reads off the
// screen and the game's state is compared here, when a host asks, since the
// game changes those without a word to the panel.
uint64_t panel_mark() {
    std::vector<std::string> notes;
    game_hooks.panel_notes(notes);
    bool moved = panel_keys() != marked.keys || notes != panel.notes || gs.ch.dungeon_level != marked.level ||
                 gs.ch.pos_y != marked.y || gs.ch.pos_x != marked.x;
    std::string rows[SCREEN_ROWS - MESSAGE_TOP];
    for (int r = MESSAGE_TOP; r < SCREEN_ROWS; r++) {
        rows[r - MESSAGE_TOP] = row_message(r);
        moved = moved || rows[r - MESSAGE_TOP] != marked.rows[r - MESSAGE_TOP];
    }
    if (!moved) return mark;
    marked.keys = panel_keys();
    panel.notes = std::move(notes);
    marked.level = gs.ch.dungeon_level;
    marked.y = gs.ch.pos_y;
    marked.x = gs.ch.pos_x;
    std::move(std::begin(rows), std::end(rows), std::begin(marked.rows));
    return ++mark;
}

std::vector<std::string> panel_make_lines(int cols, int rows) {
    std::vector<std::string> out;
    // Before anything was seen (a tool on the console, not the game), nothing.
    if (cols < 1 || rows < 1 || (!panel.in_play && panel.messages.empty() && panel_keys().empty())) return out;
    add(out, cols, rows, "keys now:");
    // Every key the prompt takes, in up to a third of the panel; what the game
    // tells in up to a sixth, or out of play, with no map, a half.
    add_wrapped(out, cols, rows, panel_keys(), static_cast<size_t>(std::max(3, rows / 3)));
    add(out, cols, rows, "");
    std::vector<std::string> notes;
    for (const std::string& note : panel.notes)
        for (std::string& line : wrapped(note, cols)) notes.push_back(std::move(line));
    notes.resize(std::min(notes.size(), static_cast<size_t>(std::max(1, panel.in_play ? rows / 6 : rows / 2))));
    for (std::string& line : notes) add(out, cols, rows, std::move(line));
    if (!notes.empty()) add(out, cols, rows, "");
    // The messages take a third of what is left, the map the rest.
    int map_rows = std::max(0, (rows - static_cast<int>(out.size()) - 2) * 2 / 3);
    int message_rows = rows - static_cast<int>(out.size()) - 2 - map_rows;
    add(out, cols, rows, "messages:");
    for (std::string& line : newest_messages(cols, message_rows)) add(out, cols, rows, std::move(line));
    while (static_cast<int>(out.size()) < rows - map_rows - 1) add(out, cols, rows, "");
    for (std::string& line : make_map_lines(cols, map_rows + 1)) add(out, cols, rows, std::move(line));
    return out;
}

