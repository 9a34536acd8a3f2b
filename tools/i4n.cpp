// Making and looking at picture files.
//   dungeon_i4n build SRC OUT.i4n        compiles a picture source (the format
//                                        is at the top of tools/picture_source.h)
//   dungeon_i4n check FILE...            reads each file with the game's own
//                                        loader and says what it holds
//   dungeon_i4n sheet FILE... --png OUT  draws the frames of every file as a
//                                        contact sheet, in the palette and the
//                                        4:3 shape of the screen
//   dungeon_i4n icon FILE SIZE OUT.png   draws the picture's first frame as a
//                                        square icon of SIZE pixels, in the
//                                        screen's shape, on black
// A picture is named after its file, without the ".i4n". Bad input gets one
// line on standard error and exit status 2.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/colour/bitmap.h"
#include "console/colour/font.h"
#include "console/pictures/picture_common.h"
#include "platform/headless/png_file.h"
#include "tools/picture_source.h"

namespace {
int usage() {
    std::fprintf(stderr, "usage: dungeon_i4n build SRC OUT.i4n | check FILE... | sheet FILE... --png OUT | icon FILE SIZE OUT.png\n");
    return 2;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "dungeon_i4n: %s\n", what.c_str());
    return 2;
}

void warn(const char* file, const std::string& warning) {
    if (!warning.empty()) std::fprintf(stderr, "dungeon_i4n: %s: %s\n", file, warning.c_str());
}

int build(const char* source, const char* out) {
    std::error_code ignored;
    std::ifstream in(source);
    if (!std::filesystem::is_regular_file(source, ignored) || !in) return fail(std::string(source) + ": cannot be read");
    PictureText picture;
    std::string error;
    if (!parse_picture_text(in, &picture, &error)) return fail(std::string(source) + ": " + error);
    std::string fault = picture_text_fault(picture);
    if (!fault.empty()) return fail(std::string(source) + ": " + fault);
    int length = picture.sequence.empty() ? static_cast<int>(picture.frames.size()) : static_cast<int>(picture.sequence.size());
    warn(source, picture_periods_warning(picture.frame_period, picture.move_period, length));
    if (!write_file(out, picture_bytes(picture))) return fail(std::string("cannot write ") + out);
    return 0;
}

std::string picture_name(const char* path) { return std::filesystem::path(path).stem().string(); }

// The loader's verdict on one file: a handle, or "" and the reason.
int16_t load_file(const char* path, std::string* why) {
    std::string name = picture_name(path);
    if (name.empty() || name.size() > PICTURE_NAME_CHARS) {
        *why = "the name \"" + name + "\" is not 1 to 8 characters, so the game never asks for it";
        return -1;
    }
    pictures_init();
    int16_t h = load_picture_file(path, name.c_str());
    switch (h) {
        case -1: *why = "cannot be opened as a plain file"; break;
        case -2:
            *why = "the header is missing, or its counts, loop to or sequence are out of range";
            break;
        case -5: *why = "a frame is missing: the file ends early"; break;
        default:
            if (h < 0) *why = "refused (" + std::to_string(h) + ")";
    }
    return h;
}

// The distinct frames of a slot, in the order the sequence first shows them.
std::vector<const Frame*> distinct_frames(const PictureSlot& s) {
    std::vector<const Frame*> frames;
    for (int k = 0; k < s.frames->count; k++) {
        const Frame* f = s.frames->frames[k];
        bool seen = false;
        for (const Frame* g : frames) seen = seen || g == f;
        if (!seen) frames.push_back(f);
    }
    return frames;
}

int check(int count, char** files) {
    int status = 0;
    for (int i = 0; i < count; i++) {
        std::string why;
        int16_t h = load_file(files[i], &why);
        if (h < 0) {
            status = fail(std::string(files[i]) + ": " + why);
            continue;
        }
        const PictureSlot& s = picture_slots[h];
        warn(files[i], picture_periods_warning(s.frame_period, s.move_period, s.frames->count));
        std::vector<const Frame*> frames = distinct_frames(s);
        std::string sequence;
        for (int k = 0; k < s.frames->count; k++)
            for (size_t j = 0; j < frames.size(); j++)
                if (frames[j] == s.frames->frames[k]) {
                    // Appended in two, for GCC 12 at -O3 misreads " " + std::to_string(j).
                    sequence += ' ';
                    sequence += std::to_string(j);
                }
        bool stops = s.loop_to == s.frames->count - 1;
        std::printf("%s: %s, %zu frames, sequence%s, %s %d, frame period %d, move period %d\n", files[i], s.name,
                    frames.size(), sequence.c_str(), stops ? "stops at" : "loops to", s.loop_to,
                    s.frame_period, s.move_period);
        empty_slot(picture_slots[h]);
    }
    return status;
}

// The sheet is laid out in screen pixels, two pictures a line, each with its
// name above its frames; the PNG then stretches every pixel to 2 x 2.4, the
// shape a 320 x 200 screen has on a 4:3 display.
constexpr int SHEET_COLUMNS = 2, FRAMES_A_LINE = 8, GAP = 4;
constexpr int CELL = PICTURE_SIDE + GAP, BLOCK_WIDTH = FRAMES_A_LINE * CELL + GAP;

struct Sheet {
    int width, height;
    std::vector<uint8_t> pixels;
    void put(int x, int y, int colour) { pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(colour); }
};

void draw_label(Sheet& sheet, int x, int y, const std::string& text) {
    for (size_t i = 0; i < text.size(); i++) {
        auto code = static_cast<unsigned char>(text[i]);
        if (code >= FONT_CODES) continue;
        for (int r = 0; r < 8; r++)
            for (int b = 0; b < 8; b++)
                if (font_glyphs[code * 8 + r] & (0x80 >> b)) sheet.put(x + 8 * static_cast<int>(i) + b, y + r, 3);
    }
}

void draw_frame(Sheet& sheet, int x, int y, const Frame* f) {
    for (int r = 0; r < FRAME_ROWS; r++)
        for (int p = 0; p < PICTURE_SIDE; p++) sheet.put(x + p, y + r, (f->rows[r][p / 4] >> (6 - 2 * (p % 4))) & 3);
}

// Writes the sheet stretched to width x height, each pixel of the PNG the
// sheet's nearest.
int write_scaled(const Sheet& s, const char* out, int width, int height) {
    std::vector<uint8_t> row(static_cast<size_t>(width));
    bool ok = write_png_file(out, {width, height, 8, PALETTE_RGB, 4}, [&](int y) {
        int sy = y * s.height / height;
        for (int x = 0; x < width; x++)
            row[static_cast<size_t>(x)] = s.pixels[static_cast<size_t>(sy) * s.width + x * s.width / width];
        return row.data();
    });
    if (!ok) return fail(std::string("cannot write ") + out);
    return 0;
}

int sheet(int count, char** files, const char* out) {
    std::vector<std::vector<Frame>> pictures;
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
        std::string why;
        int16_t h = load_file(files[i], &why);
        if (h < 0) return fail(std::string(files[i]) + ": " + why);
        std::vector<Frame> frames;
        for (const Frame* f : distinct_frames(picture_slots[h])) frames.push_back(*f);
        pictures.push_back(frames);
        names.push_back(picture_slots[h].name);
        empty_slot(picture_slots[h]);
    }
    // Each picture takes as many lines of frames as it needs; a line of the sheet is as tall as its tallest.
    std::vector<int> line_top{GAP};
    for (size_t i = 0; i < pictures.size(); i += SHEET_COLUMNS) {
        size_t lines = 1;
        for (size_t j = i; j < i + SHEET_COLUMNS && j < pictures.size(); j++)
            lines = std::max(lines, (pictures[j].size() + FRAMES_A_LINE - 1) / FRAMES_A_LINE);
        line_top.push_back(line_top.back() + 10 + static_cast<int>(lines) * CELL);
    }
    Sheet s{SHEET_COLUMNS * BLOCK_WIDTH, line_top.back(), {}};
    s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
    for (size_t i = 0; i < pictures.size(); i++) {
        int left = static_cast<int>(i % SHEET_COLUMNS) * BLOCK_WIDTH + GAP, top = line_top[i / SHEET_COLUMNS];
        draw_label(s, left, top, names[i]);
        for (size_t k = 0; k < pictures[i].size(); k++)
            draw_frame(s, left + static_cast<int>(k % FRAMES_A_LINE) * CELL,
                       top + 10 + static_cast<int>(k / FRAMES_A_LINE) * CELL, &pictures[i][k]);
    }
    return write_scaled(s, out, 2 * s.width, s.height * 12 / 5);
}

// Each pixel of the picture is a block of 5 x 6, as at 1600 x 1200, the
// picture centred in a square of 216.
int icon(const char* file, const char* size_text, const char* out) {
    int size = std::atoi(size_text);
    if (size < 16 || size > 1024) return fail(std::string("icon size ") + size_text + " is not 16 to 1024");
    std::string why;
    int16_t h = load_file(file, &why);
    if (h < 0) return fail(std::string(file) + ": " + why);
    const Frame* f = distinct_frames(picture_slots[h]).front();
    constexpr int SIDE = 6 * PICTURE_SIDE, LEFT = (SIDE - 5 * PICTURE_SIDE) / 2;
    Sheet s{SIDE, SIDE, std::vector<uint8_t>(SIDE * SIDE, 0)};
    for (int y = 0; y < SIDE; y++)
        for (int x = 0; x < 5 * PICTURE_SIDE; x++) {
            int r = y / 6, p = x / 5;
            s.put(LEFT + x, y, (f->rows[r][p / 4] >> (6 - 2 * (p % 4))) & 3);
        }
    empty_slot(picture_slots[h]);
    return write_scaled(s, out, size, size);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string command = argv[1];
    if (command == "build" && argc == 4) return build(argv[2], argv[3]);
    if (command == "check") return check(argc - 2, argv + 2);
    if (command == "sheet" && argc >= 5 && std::strcmp(argv[argc - 2], "--png") == 0)
        return sheet(argc - 4, argv + 2, argv[argc - 1]);
    if (command == "icon" && argc == 5) return icon(argv[2], argv[3], argv[4]);
    return usage();
}
