// Picture sources: a readable description turned into the bytes of a ".i4n"
// file. dungeon_i4n builds the picture set with it, make_pictures the test
// pictures, and the tests their own pictures.
//
// A description, one item a line ('#' starts a comment, blank lines are skipped):
//   frame_period N     ticks between two frames (1 if not given)
//   move_period N      ticks between two movement steps (1 if not given)
//   loop_to N          the frame index that follows the last (0 if not given)
//   sequence A B ...   the stored frame shown at each index (each stored frame once if not given)
//   frame              starts the next stored frame; the lines after it are its pixel
//                      rows, top first: . black, c cyan, m magenta, w white. Rows and
//                      pixels not written are black.
#pragma once
#include <cstdint>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "console/pictures/pictures.h"

struct PictureText {
    int frame_period = 1, move_period = 1, loop_to = 0;
    std::vector<int> sequence;
    std::vector<std::vector<std::string>> frames;  // rows of pixel letters
};

constexpr int PICTURE_SIDE = 36;

inline void put_word(std::string& bytes, size_t offset, int value) {
    bytes[offset] = static_cast<char>(value & 0xff);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xff);
}

inline int pixel_value(char letter) {
    switch (letter) {
        case 'c': return 1;
        case 'm': return 2;
        case 'w': return 3;
        default: return 0;
    }
}

// One stored frame: 36 rows of 9 bytes, four pixels a byte, the leftmost in the top bits.
inline std::string frame_bytes(const std::vector<std::string>& rows) {
    std::string bytes(PICTURE_SIDE * PICTURE_SIDE / 4, '\0');
    for (size_t y = 0; y < rows.size() && y < PICTURE_SIDE; y++)
        for (size_t x = 0; x < rows[y].size() && x < PICTURE_SIDE; x++) {
            char& byte = bytes[y * 9 + x / 4];
            byte = static_cast<char>(byte | pixel_value(rows[y][x]) << (6 - 2 * (x % 4)));
        }
    return bytes;
}

inline std::string picture_bytes(const PictureText& p) {
    std::vector<int> sequence = p.sequence;
    if (sequence.empty())
        for (size_t i = 0; i < p.frames.size(); i++) sequence.push_back(static_cast<int>(i));
    std::string bytes(123, '\0');
    put_word(bytes, 2, static_cast<int>(p.frames.size()));
    put_word(bytes, 4, p.loop_to);
    put_word(bytes, 7, p.frame_period);
    put_word(bytes, 9, p.move_period);
    put_word(bytes, 19, static_cast<int>(sequence.size()) - 1);
    for (size_t k = 0; k < sequence.size() && 23 + 2 * k < 123; k++) put_word(bytes, 23 + 2 * k, sequence[k]);
    for (const auto& rows : p.frames) bytes += frame_bytes(rows);
    return bytes;
}

inline bool parse_picture_text(std::istream& in, PictureText* p, std::string* error) {
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        bool ok = true;
        if (word == "frame_period") {
            ok = static_cast<bool>(words >> p->frame_period);
        } else if (word == "move_period") {
            ok = static_cast<bool>(words >> p->move_period);
        } else if (word == "loop_to") {
            ok = static_cast<bool>(words >> p->loop_to);
        } else if (word == "sequence") {
            for (int n; words >> n;) p->sequence.push_back(n);
            ok = words.eof() && !p->sequence.empty();
        } else if (word == "frame") {
            p->frames.emplace_back();
        } else {
            ok = !p->frames.empty() && p->frames.back().size() < PICTURE_SIDE && line.size() <= PICTURE_SIDE &&
                 line.find_first_not_of(".cmw") == std::string::npos;
            if (ok) p->frames.back().push_back(line);
        }
        if (!ok) {
            std::string shown = line.substr(0, 60);
            for (char& ch : shown)
                if (ch < 32 || ch > 126) ch = '?';  // the message stays one printable line
            *error = "line " + std::to_string(number) + ": cannot read \"" + shown + "\"";
            return false;
        }
    }
    if (p->frames.empty()) {
        *error = "no frame";
        return false;
    }
    return true;
}

// What the game's loader would refuse: "" when usable.
inline std::string picture_text_fault(const PictureText& p) {
    int stored = static_cast<int>(p.frames.size());
    int last = p.sequence.empty() ? stored - 1 : static_cast<int>(p.sequence.size()) - 1;
    if (stored > 50) return std::to_string(stored) + " frames: at most 50";
    if (last > 49) return "a sequence of " + std::to_string(last + 1) + " entries: at most 50";
    for (int n : p.sequence)
        if (n < 0 || n >= stored) return "sequence names frame " + std::to_string(n) + " of 0 to " + std::to_string(stored - 1);
    if (p.loop_to < 0 || p.loop_to > last)
        return "loop_to " + std::to_string(p.loop_to) + " is outside the sequence 0 to " + std::to_string(last);
    return "";
}

// Periods the game takes but that do not animate as they say: "" when usual.
inline std::string picture_periods_warning(int frame_period, int move_period, int sequence_length) {
    if (picture_periods_usual(frame_period, move_period, sequence_length)) return "";
    return "warning: periods of 1 to " + std::to_string(PICTURE_PASS_TICKS) + " ticks and a pass of at most " +
           std::to_string(PICTURE_PASS_TICKS) + " animate as they say; a period below 1 steps at every tick, and " +
           "the teleporter waits for a longer pass only " + std::to_string(PICTURE_PASS_TICKS) + " ticks";
}

inline bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}
