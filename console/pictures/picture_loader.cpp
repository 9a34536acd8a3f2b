// Reading pictures from their ".i4n" files into the slots, and the frame
// memory: cached pictures are evicted, least recently used first, when no
// slot is free or a frame buffer cannot be had.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "console/files.h"
#include "console/keyboard.h"
#include "console/pictures/picture_common.h"
#include "console/screen.h"

int picture_frame_budget = -1;
int picture_frames_held;

static_assert(sizeof(Frame) == FRAME_ROWS * FRAME_ROW_BYTES);

static Frame* new_frame() {
    if (picture_frame_budget >= 0 && picture_frames_held >= picture_frame_budget) return nullptr;
    Frame* f = new (std::nothrow) Frame{};
    if (f) picture_frames_held++;
    return f;
}

static void give_back(Frame* const* frames, int n) {
    for (int i = 0; i < n; i++) {
        delete frames[i];
        picture_frames_held--;
    }
}

void empty_slot(PictureSlot& s) {
    FrameList& list = *s.frames;
    for (int k = 0; k < list.count; k++) {
        bool named_before = false;
        for (int j = 0; j < k; j++) named_before = named_before || list.frames[j] == list.frames[k];
        if (!named_before) give_back(&list.frames[k], 1);
    }
    list.count = -1;
    s.name[0] = '\0';
    s.shown = s.animating = s.moving = 0;  // a stale handle may have shown it
    s.is_free = 1;
}

// Empties the cached picture used longest ago (the lowest-numbered of equals).
static bool evict_one() {
    int oldest = -1;
    for (int h = 0; h < PICTURE_SLOTS; h++) {
        const PictureSlot& s = picture_slots[h];
        if (s.in_use || s.is_free || s.locked) continue;
        if (oldest < 0 || s.last_used < picture_slots[oldest].last_used) oldest = h;
    }
    if (oldest < 0) return false;
    empty_slot(picture_slots[oldest]);
    return true;
}

static int16_t lowest_free_slot() {
    for (int16_t h = 0; h < PICTURE_SLOTS; h++)
        if (picture_slots[h].is_free) return h;
    return -1;
}

const char* picture_folder = nullptr;

// The current directory first, so that a player's own file wins; then the set's folder.
static int open_picture(const char* name) {
    if (std::strlen(name) > PICTURE_NAME_CHARS) return -1;
    std::string file = std::string(name) + ".i4n";
    int fd = open_regular_file(file.c_str());
    if (fd < 0 && picture_folder && *picture_folder)
        fd = open_regular_file((std::string(picture_folder) + "/" + file).c_str());
    return fd;
}

struct PictureHeader {
    int16_t stored;  // frames in the file
    int16_t loop_to, frame_period, move_period;
    int16_t last;  // last index of the sequence
    int16_t sequence[MAX_FRAMES];
};

static int16_t word_at(const uint8_t* bytes, int offset) {
    return static_cast<int16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// False for a header whose counts or frame numbers would lead outside the
// frames, or whose periods would hold the game too long.
static bool read_header(const uint8_t* bytes, PictureHeader* h) {
    h->stored = word_at(bytes, 2);
    h->loop_to = word_at(bytes, 4);
    h->frame_period = word_at(bytes, 7);
    h->move_period = word_at(bytes, 9);
    h->last = word_at(bytes, 19);
    if (h->stored < 1 || h->stored > MAX_FRAMES || h->last < 0 || h->last >= MAX_FRAMES) return false;
    if (h->loop_to < 0 || h->loop_to > h->last) return false;
    for (int k = 0; k <= h->last; k++) {
        h->sequence[k] = word_at(bytes, 23 + 2 * k);
        if (h->sequence[k] < 0 || h->sequence[k] >= h->stored) return false;
    }
    return true;
}

static int16_t read_picture_file(int fd, const char* name);

static int16_t read_picture(const char* name) {
    for (int16_t h = 0; h < PICTURE_SLOTS; h++) {
        PictureSlot& s = picture_slots[h];
        if (!s.is_free && std::strcmp(s.name, name) == 0) {
            s.in_use = 1;
            s.last_used = picture_clock();
            return h;
        }
    }
    return read_picture_file(open_picture(name), name);
}

// A free slot, evicting a cached picture if none is; -3 when all are in use.
static int16_t take_slot() {
    int16_t h = lowest_free_slot();
    if (h < 0 && evict_one()) h = lowest_free_slot();
    return h < 0 ? int16_t{-3} : h;
}

// Reads the `count` stored frames that follow the header, each into a frame
// buffer of its own, evicting cached pictures for room; 0, or -4 (no room)
// or -5 (the file ends early) with every buffer given back.
static int16_t read_frames(int fd, int count, Frame** stored) {
    for (int i = 0; i < count; i++) {
        while (!(stored[i] = new_frame())) {
            if (!evict_one()) {
                give_back(stored, i);
                return -4;
            }
        }
        if (read_up_to(fd, stored[i], sizeof(Frame)) == 0) {
            give_back(stored, i + 1);
            return -5;
        }
    }
    return 0;
}

// Puts the frames read into the slot in the order of the sequence, and the
// picture's periods, with nothing of what the slot held before: a move or a
// start of the animation before the picture is placed would go by it.
static void fill_slot(PictureSlot& s, const PictureHeader& header, Frame* const* stored, const char* name) {
    FrameList& list = *s.frames;
    bool named[MAX_FRAMES] = {};
    for (int k = 0; k <= header.last; k++) {
        list.frames[k] = stored[header.sequence[k]];
        named[header.sequence[k]] = true;
    }
    list.count = static_cast<int16_t>(header.last + 1);
    // Frames the sequence never shows are not kept.
    for (int i = 0; i < header.stored; i++)
        if (!named[i]) give_back(&stored[i], 1);
    s.loop_to = header.loop_to;
    s.frame_period = header.frame_period;
    s.move_period = header.move_period;
    s.frame_index = 0;
    s.frame_countdown = s.frame_period;
    s.move_countdown = s.move_period;
    s.shown = s.animating = s.moving = 0;
    s.in_use = 1;
    s.is_free = 0;
    s.locked = 0;
    s.last_used = picture_clock();
    std::strcpy(s.name, name);
}

// The file open on fd, closed before the return; -1 when it could not be opened.
static int16_t read_picture_file(int fd, const char* name) {
    if (fd < 0) return -1;
    uint8_t bytes[PICTURE_HEADER_BYTES] = {};
    PictureHeader header;
    bool readable = read_up_to(fd, bytes, sizeof bytes) != 0 && read_header(bytes, &header);
    int16_t h = readable ? take_slot() : int16_t{-2};
    Frame* stored[MAX_FRAMES];
    int16_t got = h >= 0 ? read_frames(fd, header.stored, stored) : h;
    close(fd);
    if (got < 0) return got;
    fill_slot(picture_slots[h], header, stored, name);
    return h;
}

int16_t load_picture_file(const char* path, const char* name) { return read_picture_file(open_regular_file(path), name); }

int16_t load_picture(const char* name) {
    if (!colour_build) return -1;
    int16_t h = read_picture(name);
    // Keys typed while a picture loads are lost.
    discard_keys();
    return h;
}
